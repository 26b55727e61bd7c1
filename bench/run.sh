#!/usr/bin/env bash
# Benchmarks the conversion engine against unix2dos on identical copies of the
# same files: wall and user CPU time with their ratio, the system calls made
# (strace -c -f) with the reads and writes that the channels' 128-byte buffers
# account for, and the peak resident memory, also for a 200 MiB file without
# any CR or LF (target: at most 16 MiB). Checks the engine's output against an
# independent model of the conversion.
#
# Usage: bench/run.sh [build-dir]   (default: build/release)
# Data are generated once into bench/data (git-ignored) and regenerated when
# the generator changes. Times are the least of BENCH_REPEAT runs (default 3).
# BENCH_STRACE_SETS chooses the data sets traced (default "logs big"; "" traces
# none; "nocr" adds the 200 MiB file; each traced set takes minutes).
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
cmake --build "$build" --target razidediz-bench-convert
driver=$build/bench/razidediz-bench-convert

stamp=$data/source/.generator-sha256
want=$(sha256sum "$root/bench/generate_logs.py" | cut -d' ' -f1)
if [ "$(cat "$stamp" 2>/dev/null || true)" != "$want" ]; then
  echo "== Generating the data into $data/source (fixed seed)"
  rm -rf "$data/source"
  python3 "$root/bench/generate_logs.py" "$data/source"
  echo "$want" >"$stamp"
fi
sets=(logs big nocr)
work=$data/work
results=$data/results
mkdir -p "$work" "$results"

# fresh <set> <tool>: a pristine copy of a data set for one tool, as a folder.
fresh() {
  local dir=$work/$2/$1
  rm -rf "$dir"
  mkdir -p "$work/$2"
  cp -a "$data/source/$1" "$dir"
  echo "$dir"
}

# The *.cbr / *.log names of a folder, sorted (the engine's driver lists the
# same ones itself).
log_names() {
  (cd "$1" && find . -maxdepth 1 -type f \( -iname '*.cbr' -o -iname '*.log' \) -printf '%f\n' | LC_ALL=C sort)
}

# in_set <dir> <tool> <command prefix...>: runs the tool on the folder, the
# command prefix (time, strace) applying to the tool's process alone.
in_set() {
  local dir=$1 tool=$2 names
  shift 2
  if [ "$tool" = engine ]; then
    "$@" "$driver" "$dir" >/dev/null
  else
    mapfile -t names < <(log_names "$dir")
    (cd "$dir" && "$@" unix2dos -q -- "${names[@]}")
  fi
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
    in_set "$dir" "$2" /usr/bin/time -a -f '%e %U %S %M' -o "$out"
  done
  awk 'NR == 1 { w = $1; u = $2; s = $3; m = $4 }
       { if ($1 < w) w = $1; if ($2 < u) u = $2; if ($3 < s) s = $3; if ($4 > m) m = $4 }
       END { print w, u, s, m }' "$out"
}

declare -A wall user sys rss
for set in "${sets[@]}"; do
  for tool in engine unix2dos; do
    read -r w u s m < <(measure "$set" "$tool")
    wall[$set.$tool]=$w user[$set.$tool]=$u sys[$set.$tool]=$s rss[$set.$tool]=$m
  done
done

echo
echo "== Engine output against the model of the conversion"
model_ok=1
for set in "${sets[@]}"; do
  printf '%-5s ' "$set"
  python3 "$root/bench/conversion_model.py" "$data/source/$set" "$work/engine/$set" | tail -1 || model_ok=0
done
# unix2dos leaves the lone LF at the end alone; the engine's line model gives
# the empty last line CR LF, so its output is unix2dos's plus those two bytes.
engine_big=$work/engine/big/SP9BIG.log unix2dos_big=$work/unix2dos/big/SP9BIG.log
if [ "$(stat -c %s "$engine_big")" -eq $(($(stat -c %s "$unix2dos_big") + 2)) ] &&
   cmp -s -n "$(stat -c %s "$unix2dos_big")" "$engine_big" "$unix2dos_big" &&
   [ "$(tail -c 2 "$engine_big" | od -An -tx1 | tr -d ' ')" = 0d0a ]; then
  echo "big   engine output = unix2dos output + CR LF (the empty last line)"
else
  echo "big   engine and unix2dos outputs DIFFER beyond the empty last line"
  model_ok=0
fi
echo
echo "== Time (seconds, least of $repeats runs) and peak resident memory (KiB), /usr/bin/time"
printf '%-5s %-9s %8s %8s %8s %10s\n' set tool wall user system peak-RSS
for set in "${sets[@]}"; do
  for tool in engine unix2dos; do
    printf '%-5s %-9s %8s %8s %8s %10s\n' "$set" "$tool" "${wall[$set.$tool]}" \
      "${user[$set.$tool]}" "${sys[$set.$tool]}" "${rss[$set.$tool]}"
  done
  awk -v s="$set" -v ue="${user[$set.engine]}" -v uu="${user[$set.unix2dos]}" \
      -v we="${wall[$set.engine]}" -v wu="${wall[$set.unix2dos]}" 'BEGIN {
    printf "%-5s ratio engine/unix2dos: user %s, wall %s (user target <= 0.50)\n", s,
      (uu > 0 ? sprintf("%.2f", ue / uu) : "n/a"), (wu > 0 ? sprintf("%.2f", we / wu) : "n/a") }'
done
nocr_rss=${rss[nocr.engine]}
if [ "$nocr_rss" -le "$rss_limit_kib" ]; then
  echo "nocr  engine peak RSS $nocr_rss KiB <= $rss_limit_kib KiB: within the bound"
else
  echo "nocr  engine peak RSS $nocr_rss KiB > $rss_limit_kib KiB: OVER the bound"
fi

# Reads and writes that the 128-byte rule accounts for, per converted file:
# the readability check reads 64 KiB blocks up to an empty read, pass 1 reads
# the original and pass 2 the scratch file in 128-byte fills (one empty read
# each at the end), and each pass writes the converted text in 128-byte drains.
expected_calls() {
  python3 - "$data/source/$1" "$work/engine/$1" <<'EOF'
import math, os, sys
src, out = sys.argv[1], sys.argv[2]
reads = writes = 0
for name in os.listdir(src):
    s = os.path.getsize(os.path.join(src, name))
    o = os.path.getsize(os.path.join(out, name))
    reads += (math.ceil(s / 65536) + 1) + (math.ceil(s / 128) + 1) + (math.ceil(o / 128) + 1)
    writes += 2 * math.ceil(o / 128)
print(reads, writes)
EOF
}

for set in $strace_sets; do
  for tool in engine unix2dos; do
    dir=$(fresh "$set" "$tool")
    trace=$results/strace-$set-$tool.txt
    in_set "$dir" "$tool" strace -c -f -o "$trace"
    echo
    echo "== strace -c -f, $set, $tool"
    head -n 14 "$trace"
    echo "   ..."
    tail -n 2 "$trace"
  done
  read -r want_reads want_writes < <(expected_calls "$set")
  got_reads=$(awk '$NF == "read" { print $4 }' "$results/strace-$set-engine.txt")
  got_writes=$(awk '$NF == "write" { print $4 }' "$results/strace-$set-engine.txt")
  echo "$set  engine read calls: ${got_reads:-0} (128-byte rule: $want_reads);" \
       "write calls: ${got_writes:-0} (128-byte rule: $want_writes)"
  echo "      beyond the rule: the loader's reads of the shared libraries, the driver's one output line"
done

echo
[ "$model_ok" -eq 1 ] && echo "Outputs as expected." || { echo "OUTPUT MISMATCH (see above)."; exit 1; }
