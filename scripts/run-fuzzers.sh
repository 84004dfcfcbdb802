#!/usr/bin/env bash
# run-fuzzers.sh BUILD_DIR SECONDS: runs every fuzz target in BUILD_DIR/fuzz for SECONDS
# each, starting from its corpus under fuzz/corpus/NAME, with the extra libFuzzer
# options listed in fuzz/corpus/NAME.options when there is one (e.g. -max_len=...).
# Any crash, sanitizer report or leak fails the run.
set -uo pipefail
dir=$1 seconds=$2
root=$(cd "$(dirname "$0")/.." && pwd)
status=0 ran=0 failed=0
for target in "$dir"/fuzz/fuzz_*; do
  [ -x "$target" ] || continue
  name=$(basename "$target")
  corpus=$(mktemp -d)
  [ -d "$root/fuzz/corpus/$name" ] && cp -r "$root/fuzz/corpus/$name/." "$corpus/"
  options=()
  [ -f "$root/fuzz/corpus/$name.options" ] && read -r -a options <"$root/fuzz/corpus/$name.options"
  echo "== $name for ${seconds}s"
  if "$target" -max_total_time="$seconds" -print_final_stats=0 -artifact_prefix="$dir/fuzz/$name-" \
       "${options[@]}" "$corpus" >"$dir/fuzz/$name.log" 2>&1; then
    ran=$((ran + 1))
  else
    failed=$((failed + 1)); status=1
    tail -n 60 "$dir/fuzz/$name.log"
  fi
  rm -rf "$corpus"
done
echo "fuzz: $ran passed, $failed failed"
exit $status
