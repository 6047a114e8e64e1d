#!/bin/bash
# The project's naming rules (.clang-tidy) on every source of the game, the tools and the tests
# that the build in BUILD (build) compiles; fails on the first name that breaks them.
# Usage: tools/checks/naming.sh [BUILD]
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build}
command -v run-clang-tidy >/dev/null || { echo "naming.sh needs clang-tidy (apt-get install clang-tidy)"; exit 1; }
[ -f "$build/compile_commands.json" ] || { echo "no $build/compile_commands.json: configure $build first"; exit 1; }
log=$(mktemp)
trap 'rm -f "$log"' EXIT
if ! run-clang-tidy -quiet -p "$build" -j "$(nproc)" "$PWD/(platform|catalogue|shell|stages|assets|tools|runner|tests)/" \
    >"$log" 2>&1; then
  sed "s/\x1b\[[0-9;]*m//g" "$log" | grep -E "(warning|error):" | sort -u
  echo "naming: the names above break the rules in .clang-tidy"
  exit 1
fi
echo "naming: every name follows .clang-tidy"
