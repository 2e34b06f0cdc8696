#!/usr/bin/env bash
# Soak: 20,000 runner levels in one headless run, with resident memory
# sampled as it plays. After the warm-up (the first quarter of the run) the
# memory must stay flat: it may not grow by more than SOAK_SLACK_KB (2 MiB).
# Skipped (exit 77) unless STROVA_SOAK=1, so the default test run leaves it
# out:  STROVA_SOAK=1 ctest --test-dir build -R Soak --output-on-failure
set -euo pipefail
[[ "${STROVA_SOAK:-}" == 1 ]] || { echo "soak skipped: set STROVA_SOAK=1 to run it"; exit 77; }
strova="$1"
levels="${SOAK_LEVELS:-20000}"
slack="${SOAK_SLACK_KB:-2048}"
home="$(mktemp -d)"
trap 'rm -rf "$home"' EXIT

# The app's own data folder, so that its outboxes and preferences are files as in a real run.
XDG_DATA_HOME="$home" "$strova" play runner --headless --levels "$levels" >"$home/out.txt" 2>"$home/err.txt" &
pid=$!
samples=()
while kill -0 "$pid" 2>/dev/null; do
  rss=$(awk '/^VmRSS:/ {print $2}' "/proc/$pid/status" 2>/dev/null || true)
  [[ -n "$rss" ]] && samples+=("$rss")
  sleep 1
done
status=0
wait "$pid" || status=$?
cat "$home/out.txt"
if [[ $status -gt 1 ]]; then
  echo "soak: strova play ended with status $status"; tail -5 "$home/err.txt"; exit 1
fi
n=${#samples[@]}
if [[ $n -lt 8 ]]; then echo "soak: only $n memory samples; the run was too short to judge"; exit 1; fi
warm=${samples[$((n / 4))]}
peak=$warm
for ((i = n / 4; i < n; i++)); do (( samples[i] > peak )) && peak=${samples[i]}; done
echo "soak: $levels levels, $n samples; RSS after warm-up ${warm} kB, highest later ${peak} kB, at the end ${samples[$((n - 1))]} kB"
if (( peak - warm > slack )); then
  echo "soak: memory grew by $((peak - warm)) kB after the warm-up (allowed $slack kB)"; exit 1
fi
