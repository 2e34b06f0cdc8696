#!/usr/bin/env bash
# ./run fuzz TARGET [SECONDS] | ./run fuzz all SECONDS
# Builds the libFuzzer programs with clang (address and undefined-behaviour
# sanitizers) in build-fuzz/, seeds each corpus from fuzz/seeds.txt and
# tests/data/fuzz/TARGET, runs, and reports executions per target. A crash
# leaves its input in build-fuzz/crashes/TARGET/; copy it to
# tests/data/fuzz/TARGET/ so that the regression test keeps it.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$ROOT"
DIR="$ROOT/build-fuzz"
JOBS="${STROVA_JOBS:-$(nproc 2>/dev/null || echo 2)}"
TARGETS=($(awk '!/^#/ && NF {print $1}' fuzz/seeds.txt | awk '!seen[$0]++'))

usage() {
  echo "Usage: ./run fuzz TARGET [SECONDS]   (default 60 seconds)"
  echo "       ./run fuzz all SECONDS        every target, up to STROVA_JOBS at once"
  echo "Targets: ${TARGETS[*]}"
}

[[ $# -ge 1 ]] || { usage >&2; exit 2; }
what="$1"
seconds="${2:-60}"
[[ "$seconds" =~ ^[0-9]+$ ]] || { usage >&2; exit 2; }
if [[ "$what" == all ]]; then
  run=("${TARGETS[@]}")
elif [[ " ${TARGETS[*]} " == *" $what "* ]]; then
  run=("$what")
else
  echo "unknown fuzz target: $what" >&2; usage >&2; exit 2
fi

if [[ ! -f "$DIR/build.ninja" ]]; then
  CC=clang CXX=clang++ cmake -S "$ROOT" -B "$DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSTROVA_FUZZ=ON \
    -DSTROVA_BUILD_TESTS=OFF -DSTROVA_BUILD_BENCH=OFF >/dev/null
fi
cmake --build "$DIR" -j "$JOBS" $(printf -- '--target fuzz-%s ' "${run[@]}")

seed() {  # seed TARGET CORPUS
  local target="$1" corpus="$2" path
  mkdir -p "$corpus"
  while read -r name path; do
    [[ "$name" == "$target" ]] || continue
    if [[ -f "$path" ]]; then cp -n "$path" "$corpus/"; else find "$path" -maxdepth 1 -type f -exec cp -n {} "$corpus/" \;; fi
  done < <(awk '!/^#/ && NF' fuzz/seeds.txt)
  [[ -d "tests/data/fuzz/$target" ]] && find "tests/data/fuzz/$target" -type f -exec cp -n {} "$corpus/" \;
  return 0
}

one() {  # one TARGET: runs it, leaves its log in build-fuzz/logs/TARGET.log
  local target="$1" corpus="$DIR/corpus/$1" crashes="$DIR/crashes/$1"
  seed "$target" "$corpus"
  mkdir -p "$crashes" "$DIR/logs"
  # Whole levels run for frames each time: smaller inputs keep the rate up.
  local extra=()
  [[ "$target" == scene || "$target" == project ]] && extra=(-max_len=8192)
  STROVA_SOURCE_DIR="$ROOT" "$DIR/fuzz/fuzz-$target" -max_total_time="$seconds" -print_final_stats=1 \
    -rss_limit_mb=4096 -artifact_prefix="$crashes/" ${extra[@]+"${extra[@]}"} "$corpus" >"$DIR/logs/$target.log" 2>&1
}

pids=()
for t in "${run[@]}"; do
  while [[ $(jobs -rp | wc -l) -ge $JOBS ]]; do sleep 1; done
  one "$t" &
  pids+=($!)
done
failed=0
for i in "${!run[@]}"; do
  t="${run[$i]}"
  status=0
  wait "${pids[$i]}" || status=$?
  runs=$(awk '/stat::number_of_executed_units/ {print $2}' "$DIR/logs/$t.log" | tail -1)
  if [[ $status -eq 0 ]]; then
    echo "fuzz $t: ${runs:-?} executions in ${seconds} s, no crash"
  else
    failed=1
    echo "fuzz $t: FAILED after ${runs:-?} executions (exit $status); input in $DIR/crashes/$t/, log $DIR/logs/$t.log"
    grep -m3 -E "ERROR: |SUMMARY: " "$DIR/logs/$t.log" | sed 's/^/  /' || true
  fi
done
exit $failed
