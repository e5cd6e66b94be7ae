#!/usr/bin/env bash
# Builds Morvane and runs every test in four builds, then the fuzz targets in a fifth:
#  - release (g++): full perft suites, end-to-end tests against both executables;
#  - assert (g++, -O1 -g, assertions on, AddressSanitizer and
#    UndefinedBehaviorSanitizer): make and unmake recompute every incremental
#    field, node entries check their windows, the picker checks each move;
#  - ThreadSanitizer (g++): the engine thread driven with go, stop, ponderhit
#    and quit sequences;
#  - release (clang++), warnings as errors like the others;
#  - fuzz (clang++, libFuzzer, AddressSanitizer and UndefinedBehaviorSanitizer,
#    assertions on): each target of tests/fuzz a few seconds from a copy of
#    its seed corpus, so that the repository's seeds stay as they are.
# Installs the build and test tools when missing.
set -euo pipefail
cd "$(dirname "$0")/.."

need=()
command -v cmake >/dev/null || need+=(cmake)
command -v g++ >/dev/null || need+=(g++)
command -v clang++ >/dev/null || need+=(clang)
[ -f /usr/include/gtest/gtest.h ] || need+=(libgtest-dev)
[ -f /usr/include/benchmark/benchmark.h ] || need+=(libbenchmark-dev)
# The install check renders the manual page with groff and wants no warning.
command -v groff >/dev/null || need+=(groff-base)
# The tablebase library and its 3-man files: the tablebase tests probe them for real.
[ -n "$(ls /usr/lib/libgaviotatb.so.1 /usr/lib/*/libgaviotatb.so.1 2>/dev/null)" ] || need+=(libgaviotatb1)
[ -d /usr/share/gaviotatb/gtb4 ] || need+=(gaviotatb)
if [ ${#need[@]} -gt 0 ]; then
  if [ "$(id -u)" = 0 ]; then SUDO=""; else SUDO="sudo"; fi
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq "${need[@]}"
fi

jobs=$(nproc 2>/dev/null || echo 2)

run_suite() {
  local dir=$1; shift
  local started=$SECONDS
  cmake -S . -B "$dir" -DMORVANE_WERROR=ON "$@" >/dev/null
  cmake --build "$dir" -j "$jobs"
  (cd "$dir" && ctest --output-on-failure -j "$jobs")
  echo "== $dir: $((SECONDS - started)) s"
}

echo "== release build"
run_suite build/release -DCMAKE_BUILD_TYPE=Release
echo "== assert build (AddressSanitizer + UndefinedBehaviorSanitizer)"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  run_suite build/assert -DCMAKE_BUILD_TYPE=Debug -DMORVANE_SANITIZE=address -DMORVANE_BENCH=OFF
echo "== ThreadSanitizer build"
TSAN_OPTIONS="halt_on_error=1 exitcode=66" \
  run_suite build/tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMORVANE_SANITIZE=thread -DMORVANE_BENCH=OFF
echo "== clang build"
CXX=clang++ run_suite build/clang -DCMAKE_BUILD_TYPE=Release
echo "== fuzz (clang, libFuzzer)"
run_fuzz_targets() {
  local dir=build/fuzz started=$SECONDS work name
  CXX=clang++ cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=Debug -DMORVANE_WERROR=ON -DMORVANE_FUZZ=ON \
    -DMORVANE_TESTS=OFF -DMORVANE_BENCH=OFF >/dev/null
  cmake --build "$dir" -j "$jobs" --target fuzz_targets
  work=$(mktemp -d)
  for source in tests/fuzz/*_fuzz.cpp; do
    name=$(basename "$source" _fuzz.cpp)
    cp -r "tests/fuzz/corpus/$name" "$work/$name"
    if ! "$dir/tests/fuzz/${name}_fuzz" -max_total_time=5 -rss_limit_mb=2048 -artifact_prefix="$work/$name-" \
      "$work/$name" 2>"$work/$name.log"; then
      tail -40 "$work/$name.log"
      echo "fuzz target $name failed; its log and the input are in $work"
      exit 1
    fi
    echo "$name: $(grep -E '^#[0-9]+' "$work/$name.log" | tail -1)"
  done
  rm -rf "$work"
  echo "== $dir: $((SECONDS - started)) s"
}
run_fuzz_targets
echo "== all tests passed"
