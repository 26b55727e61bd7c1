#!/usr/bin/env bash
# Benchmarks the conversion against its floor and against unix2dos on
# identical copies of the same files. Tools:
#   engine    razidediz-bench-convert: the engine's run, no windows
#   cli       razidediz-convert --quiet: the command-line tool
#   floor     razidediz-bench-floor: the plain conversion alone, in the
#             engine's one stream, no check and no flush to disk
#   unix2dos  the peer
#   check, validate, checkval
#             razidediz-convert --check, --validate and both at once, on the
#             1000 logs: the validation against the check pass (<= 1.50)
# Prints wall, user and system time and the peak resident memory per set and
# tool; the command-line tool's wall time against the floor (target <= 1.10)
# and the engine (<= 1.05) on the 1000 logs; its peak memory on 100,000 small
# logs and on a 200 MiB LF-only file (<= 16 MiB); its time per file from
# 1,000 to 100,000 small logs; the read and write calls it makes (strace -c -f)
# against the count that the passes' 64 KiB blocks give. Checks the outputs
# of the engine against an independent model of the conversion, and the
# tool's against the engine's.
#
# Usage: bench/run.sh [build-dir]   (default: build/release)
# Data are generated once into bench/data (git-ignored) and regenerated when
# the generator changes. Times are the least of BENCH_REPEAT runs (default 3).
# BENCH_STRACE_SETS chooses the data sets traced (default "logs big"; "" traces
# none; each traced set takes minutes).
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath -m "${1:-$root/build/release}")
data=$root/bench/data
strace_sets=${BENCH_STRACE_SETS-logs big}
repeats=${BENCH_REPEAT:-3}
rss_limit_kib=$((16 * 1024))

bash "$root/scripts/install-deps.sh" bench

echo "== Building the release preset into $build"
(cd "$root" && cmake --preset release -B "$build" -DRAZIDEDIZ_BENCH=ON >/dev/null)
cmake --build "$build" --target razidediz-bench-convert razidediz-bench-floor razidediz-bench-plain razidediz-convert
driver=$build/bench/razidediz-bench-convert
floor=$build/bench/razidediz-bench-floor
tool=$build/cli/razidediz-convert

stamp=$data/source/.generator-sha256
want=$(sha256sum "$root/bench/generate_logs.py" | cut -d' ' -f1)
if [ "$(cat "$stamp" 2>/dev/null || true)" != "$want" ]; then
  echo "== Generating the data into $data/source (fixed seed)"
  rm -rf "$data/source"
  python3 "$root/bench/generate_logs.py" "$data/source"
  echo "$want" >"$stamp"
fi
work=$data/work
results=$data/results
mkdir -p "$work" "$results"

# The tools measured on each set.
declare -A tools=(
  [logs]="engine cli floor unix2dos check validate checkval"
  [big]="engine cli floor unix2dos"
  [nocr]="engine cli unix2dos"
  [lf200]="engine cli"
  [small1k]="engine cli"
  [small100k]="engine cli"
)
sets=(logs big nocr lf200 small1k small100k)

# fresh <set> <tool>: a pristine copy of a data set for one tool, as a folder.
fresh() {
  local dir=$work/$2/$1
  rm -rf "$dir"
  mkdir -p "$work/$2"
  cp -a "$data/source/$1" "$dir"
  echo "$dir"
}

# The *.cbr / *.log names of a folder, sorted (the engine's programs list the
# same ones themselves).
log_names() {
  (cd "$1" && find . -maxdepth 1 -type f \( -iname '*.cbr' -o -iname '*.log' \) -printf '%f\n' | LC_ALL=C sort)
}

# in_set <dir> <tool> <command prefix...>: runs the tool on the folder, the
# command prefix (time, strace) applying to the tool's process alone.
in_set() {
  local dir=$1 which=$2 names
  shift 2
  case $which in
    engine) "$@" "$driver" "$dir" >/dev/null ;;
    floor) "$@" "$floor" "$dir" >/dev/null ;;
    cli) "$@" "$tool" --quiet -- "$dir" ;;
    # These exit 1 when a file would change or a log has a finding.
    check) "$@" "$tool" --check --quiet -- "$dir" || [ $? -eq 1 ] ;;
    validate) "$@" "$tool" --validate --quiet -- "$dir" || [ $? -eq 1 ] ;;
    checkval) "$@" "$tool" --check --validate --quiet -- "$dir" || [ $? -eq 1 ] ;;
    unix2dos)
      mapfile -t names < <(log_names "$dir")
      (cd "$dir" && "$@" unix2dos -q -- "${names[@]}") ;;
  esac
}

# measure <set> <tool>: wall, user, system seconds and peak RSS in KiB, each
# the least of $repeats runs on fresh copies (the least is the least disturbed
# by whatever else the machine does; the peak RSS is the largest).
measure() {
  local dir out i
  out=$results/time-$1-$2.txt
  : >"$out"
  for ((i = 0; i < repeats; i++)); do
    dir=$(fresh "$1" "$2")
    sync
    in_set "$dir" "$2" /usr/bin/time -a -f '%e %U %S %M' -o "$out"
  done
  # time writes "Command exited with non-zero status 1" before the figures
  # of a tool that exits 1.
  awk '$1 !~ /^[0-9.]+$/ { next }
       !seen { w = $1; u = $2; s = $3; m = $4; seen = 1 }
       { if ($1 < w) w = $1; if ($2 < u) u = $2; if ($3 < s) s = $3; if ($4 > m) m = $4 }
       END { print w, u, s, m }' "$out"
}

declare -A wall user sys rss
for set in "${sets[@]}"; do
  for which in ${tools[$set]}; do
    read -r w u s m < <(measure "$set" "$which")
    wall[$set.$which]=$w user[$set.$which]=$u sys[$set.$which]=$s rss[$set.$which]=$m
  done
done

echo
echo "== Outputs: the engine's against the model of the conversion, the others' against the engine's"
model_ok=1
for set in "${sets[@]}"; do
  printf '%-9s ' "$set"
  python3 "$root/bench/conversion_model.py" "$data/source/$set" "$work/engine/$set" | tail -1 || model_ok=0
  for which in cli floor; do
    case " ${tools[$set]} " in *" $which "*) ;; *) continue ;; esac
    if diff -rq "$work/engine/$set" "$work/$which/$set" >/dev/null; then
      echo "$(printf '%-9s' "$set") $which output = engine output"
    else
      echo "$(printf '%-9s' "$set") $which output DIFFERS from the engine's"
      model_ok=0
    fi
  done
done
# unix2dos leaves the lone LF at the end alone; the engine's line model gives
# the empty last line CR LF, so its output is unix2dos's plus those two bytes.
engine_big=$work/engine/big/SP9BIG.log unix2dos_big=$work/unix2dos/big/SP9BIG.log
if [ "$(stat -c %s "$engine_big")" -eq $(($(stat -c %s "$unix2dos_big") + 2)) ] &&
   cmp -s -n "$(stat -c %s "$unix2dos_big")" "$engine_big" "$unix2dos_big" &&
   [ "$(tail -c 2 "$engine_big" | od -An -tx1 | tr -d ' ')" = 0d0a ]; then
  echo "big       engine output = unix2dos output + CR LF (the empty last line)"
else
  echo "big       engine and unix2dos outputs DIFFER beyond the empty last line"
  model_ok=0
fi

echo
echo "== Time (seconds, least of $repeats runs) and peak resident memory (KiB), /usr/bin/time"
printf '%-9s %-9s %8s %8s %8s %10s\n' set tool wall user system peak-RSS
for set in "${sets[@]}"; do
  for which in ${tools[$set]}; do
    printf '%-9s %-9s %8s %8s %8s %10s\n' "$set" "$which" "${wall[$set.$which]}" \
      "${user[$set.$which]}" "${sys[$set.$which]}" "${rss[$set.$which]}"
  done
done

# ratio <label> <numerator> <denominator> <target>
ratio() {
  awk -v l="$1" -v a="$2" -v b="$3" -v t="$4" 'BEGIN {
    if (b <= 0) { printf "%s: n/a\n", l; exit }
    r = a / b
    printf "%s: %.3f (target <= %s)%s\n", l, r, t, (r <= t ? "" : "  OVER") }'
}
echo
echo "== Ratios"
ratio "logs  wall cli/floor " "${wall[logs.cli]}" "${wall[logs.floor]}" 1.10
ratio "logs  wall cli/engine" "${wall[logs.cli]}" "${wall[logs.engine]}" 1.05
ratio "logs  wall validate/check" "${wall[logs.validate]}" "${wall[logs.check]}" 1.50
# Both in one pass: the check, and the validation on top of it (no target).
awk -v a="${wall[logs.checkval]}" -v b="${wall[logs.check]}" 'BEGIN {
  if (b > 0) printf "logs  wall check+validate/check: %.3f (the two together)\n", a / b }'
ratio "logs  user engine/unix2dos" "${user[logs.engine]}" "${user[logs.unix2dos]}" 0.50
ratio "big   user engine/unix2dos" "${user[big.engine]}" "${user[big.unix2dos]}" 0.50
awk -v a="${wall[small1k.cli]}" -v b="${wall[small100k.cli]}" 'BEGIN {
  printf "time per file, cli: %.1f us (1,000 small logs), %.1f us (100,000 small logs)\n",
    a * 1e6 / 1000, b * 1e6 / 100000 }'
for set in small100k lf200 nocr; do
  for which in engine cli; do
    m=${rss[$set.$which]}
    if [ "$m" -le "$rss_limit_kib" ]; then verdict="within the bound"; else verdict="OVER the bound"; fi
    printf '%-9s %-6s peak RSS %6s KiB (bound %s KiB): %s\n' "$set" "$which" "$m" "$rss_limit_kib" "$verdict"
  done
done

# The read and write calls that the passes' 64 KiB blocks give: per file,
# the readability check reads 64 KiB blocks up to the size that the read
# lease keeps (an empty file: one empty read); unless the check read it in
# one block, the counting pass reads the original again in 64 KiB fills (one
# empty read at the end), up to the first line that changes; for the files
# whose bytes change (a file whose bytes are already right is not
# rewritten), the one stream of both passes reads it once more in the same
# way and writes the converted text into the new file in 64 KiB drains.
expected_calls() {
  python3 - "$data/source/$1" "$work/cli/$1" <<'EOF'
import math, os, sys
src, out = sys.argv[1], sys.argv[2]
reads = writes = 0
for name in os.listdir(src):
    s = os.path.getsize(os.path.join(src, name))
    o = os.path.getsize(os.path.join(out, name))
    blocks = math.ceil(s / 65536)
    again = 0 if blocks <= 1 else blocks + 1
    reads += max(blocks, 1)
    with open(os.path.join(src, name), "rb") as a, open(os.path.join(out, name), "rb") as b:
        changed = a.read() != b.read()
    if changed:
        # The counting pass stops in the fill that shows the first change
        # (taken to be the first); the stream reads it all.
        reads += (1 if again else 0) + again
        writes += math.ceil(o / 65536)
    else:
        reads += again
print(reads, writes)
EOF
}

for set in $strace_sets; do
  for which in cli unix2dos; do
    dir=$(fresh "$set" "$which")
    trace=$results/strace-$set-$which.txt
    in_set "$dir" "$which" strace -c -f -o "$trace"
    echo
    echo "== strace -c -f, $set, $which"
    head -n 14 "$trace"
    echo "   ..."
    tail -n 2 "$trace"
  done
  read -r want_reads want_writes < <(expected_calls "$set")
  got_reads=$(awk '$NF == "read" { print $4 }' "$results/strace-$set-cli.txt")
  got_writes=$(awk '$NF == "write" { print $4 }' "$results/strace-$set-cli.txt")
  awk -v s="$set" -v gr="${got_reads:-0}" -v wr="$want_reads" -v gw="${got_writes:-0}" -v ww="$want_writes" 'BEGIN {
    printf "%s  cli read calls: %d (expected: %d, %+.2f %%); write calls: %d (expected: %d, %+.2f %%)\n",
      s, gr, wr, (gr - wr) * 100 / wr, gw, ww, (gw - ww) * 100 / ww }'
  echo "      beyond the expected: the loader's reads of the shared libraries and Qt's start-up"
done

echo
[ "$model_ok" -eq 1 ] && echo "Outputs as expected." || { echo "OUTPUT MISMATCH (see above)."; exit 1; }

# The side-by-side ratios (medians of interleaved runs); BENCH_SIDE_CASES=""
# leaves them out.
if [ -n "${BENCH_SIDE_CASES-all}" ]; then
  [ "${BENCH_SIDE_CASES-all}" = all ] && unset BENCH_SIDE_CASES
  cmake --build "$build" --target razidediz-bench-window 2>/dev/null || true
  echo
  bash "$root/bench/side-by-side.sh" "$build"
fi
