#!/bin/bash
# The whole suite again under AddressSanitizer and UndefinedBehaviorSanitizer, and each
# libFuzzer target briefly from its seed inputs: builds with clang in build-checks/
# (-DPELLORAN_FUZZ=ON), checks the names of every source it compiled (tools/checks/naming.sh),
# runs every fuzz target for FUZZ_SECONDS (30) and then ctest.
# A fuzz failure leaves its input in build-checks/fuzz-artifacts/; keep it in
# tests/fixtures/fuzz/TARGET/ once mended, and the suite replays it.
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${CHECKS_BUILD:-build-checks}
seconds=${FUZZ_SECONDS:-30}
# A fixed seed makes CI's short runs repeat the same inputs; set FUZZ_SEED=0 for a fresh one.
seed=${FUZZ_SEED:-1}

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS=suppressions=$PWD/tests/sanitizer/lsan.supp:print_suppressions=0

CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DPELLORAN_FUZZ=ON >/dev/null
cmake --build "$build"
tools/checks/naming.sh "$build"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$build/fuzz-artifacts"
for target in hiscore wave ogg; do
  seeds=(tests/fixtures/fuzz/$target)
  [ "$target" = hiscore ] && seeds+=(tests/fixtures/hiscores)
  mkdir -p "$work/$target"
  if ! "$build/tests/fuzz/fuzz_$target" -max_total_time="$seconds" -seed="$seed" -timeout=10 \
      -print_final_stats=1 -artifact_prefix="$build/fuzz-artifacts/$target-" \
      "$work/$target" "${seeds[@]}" >"$work/$target.log" 2>&1; then
    tail -60 "$work/$target.log"
    echo "fuzz_$target failed; its input is in $build/fuzz-artifacts/"
    exit 1
  fi
  echo "fuzz_$target: $(grep -E '^#[0-9]+[[:space:]]+DONE' "$work/$target.log" | tail -1)"
done

ctest --test-dir "$build" --output-on-failure -j"$(nproc)"
