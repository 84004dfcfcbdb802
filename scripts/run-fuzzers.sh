#!/usr/bin/env bash
# run-fuzzers.sh BUILD_DIR SECONDS: runs every fuzz target in BUILD_DIR/fuzz for SECONDS
# each, starting from its corpus under fuzz/corpus/NAME, with the extra libFuzzer
# options listed in fuzz/corpus/NAME.options when there is one (e.g. -max_len=...).
# The targets run side by side, one per core (KOBLI_JOBS overrides). Any crash,
# sanitizer report or leak fails the run.
set -uo pipefail
dir=$1 seconds=$2
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=${KOBLI_JOBS:-$(nproc)}

# fuzz_one TARGET: one target's run; its exit status. Output goes to its log.
fuzz_one() {
  local target=$1 name corpus status
  name=$(basename "$target")
  corpus=$(mktemp -d)
  [ -d "$root/fuzz/corpus/$name" ] && cp -r "$root/fuzz/corpus/$name/." "$corpus/"
  local options=()
  [ -f "$root/fuzz/corpus/$name.options" ] && read -r -a options <"$root/fuzz/corpus/$name.options"
  "$target" -max_total_time="$seconds" -print_final_stats=0 -artifact_prefix="$dir/fuzz/$name-" \
    "${options[@]}" "$corpus" >"$dir/fuzz/$name.log" 2>&1
  status=$?
  rm -rf "$corpus"
  return $status
}

targets=()
for target in "$dir"/fuzz/fuzz_*; do
  [ -x "$target" ] && [ -f "$target" ] && targets+=("$target")
done
declare -A running=()   # pid -> target
ran=0 failed=0
# reap: waits for one running target to end and counts it.
reap() {
  local pid status
  wait -n -p pid "${!running[@]}"
  status=$?
  local target=${running[$pid]}
  unset "running[$pid]"
  if [ $status -eq 0 ]; then
    ran=$((ran + 1))
    echo "== $(basename "$target"): passed"
  else
    failed=$((failed + 1))
    echo "== $(basename "$target"): FAILED"
    tail -n 60 "$dir/fuzz/$(basename "$target").log"
  fi
}
for target in "${targets[@]}"; do
  while [ ${#running[@]} -ge "$jobs" ]; do reap; done
  echo "== $(basename "$target") for ${seconds}s"
  fuzz_one "$target" &
  running[$!]=$target
done
while [ ${#running[@]} -gt 0 ]; do reap; done
echo "fuzz: $ran passed, $failed failed"
[ $failed -eq 0 ]
