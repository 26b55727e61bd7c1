#!/usr/bin/env bash
# Side-by-side measurements, each as ratios taken in one run: every case runs
# its tools in turn on fresh copies, BENCH_SIDE_REPEAT times (default 5),
# interleaved, and compares the medians.
#   ext4, tmpfs   the 1000 logs, and the first 50 of them, against unix2dos,
#                 the 1000 logs also against the plain durable program
#                 (razidediz-bench-plain); on tmpfs 20,000 tiny logs against
#                 both
#   exfat         an 8 MiB log, the 1000 logs and 10,000 tiny logs on exFAT
#                 through FUSE (exfat-fuse on an image file), against
#                 unix2dos; skipped where FUSE is missing
#   calls         system calls per MiB converted (strace -c -f), and per small
#                 file (and per small log that changes) beyond its reads and
#                 writes
#   window        the windows' run (offscreen) against the command-line tool,
#                 and the longest that an event waited during it
#   xwindow       the same on a real X server (Xvfb); skipped without Xvfb
#   loaded        20 small logs while another process writes BENCH_LOAD_MIB
#                 (default 4096) MiB without syncing to the same file system:
#                 the run loaded against quiet, the writer with the run
#                 against alone
#   memory        peak RSS on 1,000,000 files on tmpfs against the bound
#                 8 MiB + 1.5 x the bytes of the names
#   quiet         1,000 and 100,000 small logs against BENCH_BASELINE
#   validate      --validate against --check on the 1000 logs (<= 1.50): the
#                 validation's cost over the reading that both make
# BENCH_BASELINE=<build dir of an earlier version> adds that version's tool
# (base) to the quiet and the loaded cases.
# BENCH_SIDE_CASES chooses cases (default: all of the above).
#
# Usage: bench/side-by-side.sh [build-dir]   (after bench/run.sh has built it
# and generated the data; run.sh calls it)
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath -m "${1:-$root/build/release}")
data=$root/bench/data
repeats=${BENCH_SIDE_REPEAT:-5}
cases=${BENCH_SIDE_CASES:-ext4 tmpfs exfat calls window xwindow loaded memory quiet validate}
load_mib=${BENCH_LOAD_MIB:-4096}
baseline=${BENCH_BASELINE:-}
tool=$build/cli/razidediz-convert
plain=$build/bench/razidediz-bench-plain
window=$build/bench/razidediz-bench-window
work=$data/side
shm=/dev/shm/razidediz-bench-$$
mkdir -p "$work"
mounted= loop=
cleanup() {
  if [ -n "$mounted" ]; then
    fusermount -u "$mounted" 2>/dev/null || umount "$mounted" 2>/dev/null || true
  fi
  if [ -n "$loop" ]; then
    losetup -d "$loop" 2>/dev/null || true
  fi
  rm -rf "$shm" "$work"
}
trap cleanup EXIT

# run <tool> <dir>: converts the folder with one tool, printing wall, user and
# system seconds. A failing tool is recorded, and the script fails at its end.
run() {
  local which=$1 dir=$2
  run_tool "$@" || echo "$which failed on $dir" >>"$work/failures"
}
run_tool() {
  local which=$1 dir=$2 names out status=0
  out=$(mktemp)
  # Timed to the millisecond by the shell: /usr/bin/time's hundredths are a
  # tenth of the ratio on runs of a tenth of a second, and all of it on the
  # loaded case's runs of hundredths.
  local TIMEFORMAT='%3R %3U %3S'
  case $which in
    cli) { time "$tool" --quiet -- "$dir"; } 2>"$out" || status=$? ;;
    plain) { time "$plain" "$dir" >/dev/null; } 2>"$out" || status=$? ;;
    base) { time "$baseline/cli/razidediz-convert" --quiet -- "$dir"; } 2>"$out" || status=$? ;;
    # These exit 1 when a file would change or a log has a finding.
    check | validate)
      { time "$tool" "--$which" --quiet -- "$dir"; } 2>"$out" || status=$?
      [ "$status" -le 1 ] && status=0 ;;
    unix2dos)
      mapfile -t names < <(cd "$dir" && find . -maxdepth 1 -type f \( -iname '*.cbr' -o -iname '*.log' \) -printf '%f\n')
      (cd "$dir" && { time unix2dos -q -- "${names[@]}"; } 2>"$out") || status=$? ;;
    window | xwindow)
      local seconds wait platform=offscreen
      [ "$which" = xwindow ] && platform=xcb
      QT_QPA_PLATFORM=$platform "$window" "$dir" >"$out.window" 2>/dev/null || status=$?
      if [ "$status" -eq 0 ]; then
        read -r seconds wait <"$out.window"
        echo "$seconds $wait" >>"$work/window-waits"
        printf '%s 0 0\n' "$seconds" >"$out"
      fi
      rm -f "$out.window" ;;
  esac
  tail -n 1 "$out"
  rm -f "$out"
  return "$status"
}

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2) }'; }

# side <label> <source folder> <place> <target> <tools...>: the first tool
# against each of the others, medians of interleaved runs on fresh copies
# made in <place>. A tool given as name:target has a target of its own.
side() {
  local label=$1 source=$2 place=$3 default_target=$4 i which target
  shift 4
  local tools=() given
  declare -A targets
  for given in "$@"; do
    tools+=("${given%%:*}")
    targets[${given%%:*}]=$([[ $given == *:* ]] && echo "${given#*:}" || echo "$default_target")
  done
  declare -A walls users syss
  for ((i = 0; i < repeats; i++)); do
    for which in "${tools[@]}"; do
      rm -rf "$place/copy"
      cp -a "$source" "$place/copy"
      sync
      read -r w u s < <(run "$which" "$place/copy")
      walls[$which]+="$w "
      users[$which]+="$u "
      syss[$which]+="$s "
    done
  done
  rm -rf "$place/copy"
  local first=${tools[0]}
  for which in "${tools[@]:1}"; do
    target=${targets[$which]}
    awk -v l="$label" -v a="${tools[0]}" -v b="$which" -v t="$target" \
      -v wa="$(tr ' ' '\n' <<<"${walls[$first]}" | grep . | median)" \
      -v wb="$(tr ' ' '\n' <<<"${walls[$which]}" | grep . | median)" \
      -v ua="$(tr ' ' '\n' <<<"${users[$first]}" | grep . | median)" \
      -v ub="$(tr ' ' '\n' <<<"${users[$which]}" | grep . | median)" \
      -v sa="$(tr ' ' '\n' <<<"${syss[$first]}" | grep . | median)" \
      -v sb="$(tr ' ' '\n' <<<"${syss[$which]}" | grep . | median)" 'BEGIN {
      r = wb > 0 ? wa / wb : 0
      printf "%-26s %s/%s wall %.3f (target <= %s)%s  [%s %.3f s, %s %.3f s; user %.2f, sys %.2f]\n",
        l, a, b, r, t, (t == "-" || r <= t ? "" : "  OVER"), a, wa, b, wb,
        (ub > 0 ? ua / ub : 0), (sb > 0 ? sa / sb : 0) }'
  done
}

# sed, not head: head leaving early ends sort with SIGPIPE, which pipefail
# makes the script's end.
# first_files <source> <count> <destination>: the first names of the source
# in byte order, copied.
first_files() {
  mkdir -p "$3"
  find "$1" -maxdepth 1 -type f -printf '%f\n' | LC_ALL=C sort | sed -n "1,$2p" |
    (cd "$1" && xargs -d '\n' cp -a -t "$3")
}

case_ext4() {
  echo "== ext4 (or whatever holds bench/data): medians of $repeats interleaved runs"
  side "1000 logs" "$data/source/logs" "$work" 0.8 cli unix2dos plain:1.5
  first_files "$data/source/logs" 50 "$work/logs50"
  side "50 logs" "$work/logs50" "$work" 1.0 cli unix2dos
}

case_quiet() {
  echo "== Quiet disk: this version against BENCH_BASELINE"
  if [ -z "$baseline" ]; then
    echo "skipped: no BENCH_BASELINE given"
    return
  fi
  side "1,000 small logs" "$data/source/small1k" "$work" 1.05 cli base
  side "100,000 small logs" "$data/source/small100k" "$work" 1.05 cli base
}

case_validate() {
  echo "== Validation: --validate against --check, medians of $repeats interleaved runs"
  side "1000 logs" "$data/source/logs" "$work" 1.50 validate check
}

case_tmpfs() {
  echo "== tmpfs ($shm)"
  mkdir -p "$shm"
  side "1000 logs" "$data/source/logs" "$shm" 0.8 cli unix2dos plain:1.5
  first_files "$data/source/logs" 50 "$shm/logs50"
  side "50 logs" "$shm/logs50" "$shm" 1.0 cli unix2dos
  first_files "$data/source/small100k" 20000 "$shm/tiny20k"
  side "20,000 tiny logs" "$shm/tiny20k" "$shm" 1.0 cli unix2dos plain:2.0
  rm -rf "$shm"
}

case_exfat() {
  echo "== exFAT through FUSE (a loop device, as a USB stick would be)"
  local image=$work/exfat.img mnt=$work/exfat
  if [ ! -e /dev/fuse ] || ! command -v mount.exfat-fuse >/dev/null || ! command -v mkfs.exfat >/dev/null; then
    echo "skipped: no /dev/fuse or no exfat-fuse / exfatprogs on this machine"
    return
  fi
  truncate -s 2G "$image"
  mkfs.exfat "$image" >/dev/null
  # exfat-fuse mounts block devices only.
  if ! loop=$(losetup -f --show "$image" 2>/dev/null); then
    loop=
    echo "skipped: no loop device here (losetup needs root and /dev/loop-control)"
    return
  fi
  mkdir -p "$mnt"
  if ! mount.exfat-fuse "$loop" "$mnt" >/dev/null 2>&1; then
    echo "skipped: the exFAT image cannot be mounted through FUSE here"
    return
  fi
  mounted=$mnt
  mkdir -p "$work/exfat-source"
  # The first 8 MiB of the big log, cut after a line.
  head -c $((8 * 1024 * 1024)) "$data/source/big/SP9BIG.log" | sed '$d' >"$work/exfat-source/SP9EIGHT.log"
  side "8 MiB log" "$work/exfat-source" "$mnt" 1.5 cli unix2dos
  side "1000 logs" "$data/source/logs" "$mnt" 0.8 cli unix2dos
  first_files "$data/source/small100k" 10000 "$work/exfat-tiny"
  side "10,000 tiny logs" "$work/exfat-tiny" "$mnt" 1.0 cli unix2dos
  rm -rf "$work/exfat-tiny"
  fusermount -u "$mnt" 2>/dev/null || umount "$mnt"
  mounted=
  losetup -d "$loop"
  loop=
}

case_calls() {
  echo "== System calls (strace -c -f)"
  local trace=$work/strace.txt bytes total reads writes
  rm -rf "$work/copy" && cp -a "$data/source/logs" "$work/copy"
  bytes=$(du -sb "$data/source/logs" | cut -f1)
  strace -c -f -o "$trace" "$tool" --quiet -- "$work/copy"
  total=$(awk '$NF == "total" { print $4 }' "$trace")
  awk -v t="$total" -v b="$bytes" 'BEGIN {
    r = t / (b / 1048576)
    printf "1000 logs: %d calls for %.1f MiB: %.1f per MiB (target <= 200)%s\n", t, b / 1048576, r, (r <= 200 ? "" : "  OVER") }'
  rm -rf "$work/copy" && cp -a "$data/source/small1k" "$work/copy"
  strace -c -f -o "$trace" "$tool" --quiet -- "$work/copy"
  # Start-up's share: the same tool on an empty folder.
  mkdir -p "$work/empty"
  strace -c -f -o "$trace.empty" "$tool" --quiet -- "$work/empty"
  awk -v files=1000 'FNR == 1 { f++ }
    $NF == "total" { all[f] = $4 }
    $NF == "read" || $NF == "write" { rw[f] += $4 }
    END {
      r = ((all[1] - rw[1]) - (all[2] - rw[2])) / files
      printf "1,000 small logs: %.1f calls per file beyond its reads and writes (target <= 12)%s\n", r, (r <= 12 ? "" : "  OVER") }' \
    "$trace" "$trace.empty"
  # The same on the logs among them that change, alone.
  local name changed
  mkdir -p "$work/changed"
  (cd "$work/copy" && for name in *; do
    cmp -s "$name" "$data/source/small1k/$name" || cp -a "$data/source/small1k/$name" "$work/changed/"
  done)
  changed=$(find "$work/changed" -type f | wc -l)
  strace -c -f -o "$trace.changed" "$tool" --quiet -- "$work/changed"
  awk -v files="$changed" 'FNR == 1 { f++ }
    $NF == "total" { all[f] = $4 }
    $NF == "read" || $NF == "write" { rw[f] += $4 }
    END {
      r = ((all[1] - rw[1]) - (all[2] - rw[2])) / files
      printf "%d small logs that change: %.1f calls per log beyond its reads and writes (target <= 28)%s\n", files, r, (r <= 28 ? "" : "  OVER") }' \
    "$trace.changed" "$trace.empty"
  rm -rf "$work/changed"
  echo "   per call, 1,000 small logs:"
  head -n 22 "$trace" | sed 's/^/   /'
}

case_window() {
  echo "== The windows' run (offscreen) against the command-line tool"
  if [ ! -x "$window" ]; then
    echo "skipped: no Qt front end in this build"
    return
  fi
  : >"$work/window-waits"
  side "1000 logs" "$data/source/logs" "$work" 1.1 window cli
  awk '{ if ($2 > m) m = $2 } END {
    printf "longest event wait in the windows'"'"' runs: %.1f ms (target <= 100)%s\n", m, (m <= 100 ? "" : "  OVER") }' \
    "$work/window-waits"
}

# The same on a real X server (Xvfb), where every paint and every pump is X
# traffic.
case_xwindow() {
  echo "== The windows' run on Xvfb against the command-line tool"
  if [ ! -x "$window" ] || ! command -v Xvfb >/dev/null; then
    echo "skipped: no Qt front end in this build, or no Xvfb"
    return
  fi
  local number=$((90 + $$ % 100)) xvfb i
  Xvfb ":$number" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
  xvfb=$!
  for ((i = 0; i < 50; i++)); do
    [ -S "/tmp/.X11-unix/X$number" ] && break
    sleep 0.1
  done
  local display=:$number
  : >"$work/window-waits"
  DISPLAY=$display side "1000 logs" "$data/source/logs" "$work" 1.1 xwindow cli
  kill "$xvfb"
  wait "$xvfb" 2>/dev/null || true
  awk '{ if ($2 > m) m = $2 } END {
    printf "longest event wait in the windows'"'"' runs on Xvfb: %.1f ms (target <= 100)%s\n", m, (m <= 100 ? "" : "  OVER") }' \
    "$work/window-waits"
}

case_loaded() {
  echo "== 20 small logs while another process writes $load_mib MiB without syncing"
  local i which source=$work/small20 load=$work/load.bin
  first_files "$data/source/small1k" 20 "$source"
  local tools=(cli)
  [ -n "$baseline" ] && tools+=(base)
  writer() { dd if=/dev/zero of="$load" bs=1M count="$load_mib" status=none; }
  declare -A quiet loaded alone withrun
  for ((i = 0; i < repeats; i++)); do
    rm -f "$load" && sync
    local start=$(date +%s%N)
    writer
    alone[w]+="$((($(date +%s%N) - start) / 1000000)) "
    rm -f "$load" && sync
    for which in "${tools[@]}"; do
      rm -rf "$work/copy" && cp -a "$source" "$work/copy" && sync
      read -r w _ < <(run "$which" "$work/copy")
      quiet[$which]+="$w "
      rm -rf "$work/copy" && cp -a "$source" "$work/copy" && sync
      start=$(date +%s%N)
      writer &
      local pid=$!
      sleep 1
      read -r w _ < <(run "$which" "$work/copy")
      loaded[$which]+="$w "
      wait "$pid"
      withrun[$which]+="$((($(date +%s%N) - start) / 1000000)) "
      rm -f "$load" && sync
    done
  done
  local walone
  walone=$(tr ' ' '\n' <<<"${alone[w]}" | grep . | median)
  for which in "${tools[@]}"; do
    awk -v w="$which" -v q="$(tr ' ' '\n' <<<"${quiet[$which]}" | grep . | median)" \
      -v l="$(tr ' ' '\n' <<<"${loaded[$which]}" | grep . | median)" \
      -v a="$walone" -v o="$(tr ' ' '\n' <<<"${withrun[$which]}" | grep . | median)" 'BEGIN {
      r1 = l / q; r2 = o / a
      printf "%-5s run loaded/quiet %.2f (target <= 2.5)%s [%.3f s / %.3f s]; writer with the run/alone %.2f (target <= 1.2)%s [%.2f s / %.2f s]\n",
        w, r1, (r1 <= 2.5 ? "" : "  OVER"), l, q, r2, (r2 <= 1.2 ? "" : "  OVER"), o / 1000, a / 1000 }'
  done
  rm -f "$load"
}

case_memory() {
  echo "== Peak RSS at 1,000,000 files on tmpfs"
  local folder=$shm/million out=$work/rss.txt names
  mkdir -p "$folder"
  # 13-byte names, files already right (so none is rewritten).
  python3 - "$folder" <<'EOF'
import os, sys
folder = sys.argv[1]
for i in range(1000000):
    with open(os.path.join(folder, "SP%07d.log" % i), "wb") as f:
        f.write(b"QSO: 1\r\n")
EOF
  names=$((1000000 * 13))
  /usr/bin/time -f '%M' -o "$out" "$tool" --quiet -- "$folder"
  awk -v m="$(tail -n 1 "$out")" -v n="$names" 'BEGIN {
    bound = 8 * 1024 + 1.5 * n / 1024
    printf "peak RSS %d KiB; bound 8 MiB + 1.5 x %d name bytes = %d KiB: %.2f of the bound%s\n",
      m, n, bound, m / bound, (m <= bound ? "" : "  OVER") }'
  rm -rf "$folder"
}

for c in $cases; do
  "case_$c"
  echo
done
if [ -s "$work/failures" ]; then
  echo "FAILED RUNS (their figures mean nothing):"
  sort -u "$work/failures"
  exit 1
fi
