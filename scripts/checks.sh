#!/usr/bin/env bash
# The extra configurations that ./test.sh runs after the main suite, both built
# with clang: the whole program (core, widgets, instruments and shell) with its
# tests and fuzz targets under AddressSanitizer and UndefinedBehaviorSanitizer,
# and the threaded communication tests under ThreadSanitizer. Sourced by test.sh.
#
# PELMORA_FUZZ_SECONDS sets how long each fuzz target runs (CI: 20 s); for a
# longer hunt by hand, e.g.:  PELMORA_FUZZ_SECONDS=600 ./test.sh

# Configures and builds one clang configuration into $1 with the options that follow.
pelmora_build_variant() {
  local dir="$1"
  shift
  mkdir -p "$dir"
  # Line tables are all a sanitizer report needs, and cost far less to build
  # than full debug information.
  CC=clang CXX=clang++ cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -gline-tables-only" \
    -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -gline-tables-only" \
    -DPELMORA_BENCH=OFF "$@" >"$dir/configure.log" 2>&1 ||
    { cat "$dir/configure.log"; return 1; }
  cmake --build "$dir" -j "${PELMORA_JOBS:-$(nproc)}"
}

# Records the outcome of one configuration in PELMORA_CHECK_RESULTS.
pelmora_check() {
  local name="$1"
  shift
  if "$@"; then
    PELMORA_CHECK_RESULTS+=("$name: passed")
  else
    PELMORA_CHECK_RESULTS+=("$name: FAILED")
    return 1
  fi
}

# Every test program of the main suite, the end-to-end tests' program among
# them, and the four fuzz targets, each fuzzed for PELMORA_FUZZ_SECONDS.
pelmora_check_asan() {
  pelmora_build_variant build-asan -DPELMORA_SANITIZE=address,undefined \
    -DPELMORA_FUZZ=ON -DPELMORA_FUZZ_SECONDS="${PELMORA_FUZZ_SECONDS:-20}" &&
    pelmora_run_variant "ASan+UBSan whole program and fuzz targets" build-asan
}

pelmora_check_tsan() {
  pelmora_build_variant build-tsan -DPELMORA_GUI=OFF -DPELMORA_SANITIZE=thread \
    -DPELMORA_CORE_TEST_FOLDERS=comm &&
    pelmora_run_variant "TSan communication tests" build-tsan
}

# Runs the tests of one configuration, printing their output only on failure.
pelmora_run_variant() {
  local name="$1" dir="$2" log="$2/checks.log"
  shift 2
  echo "== $name"
  if (cd "$dir" && ctest --output-on-failure -j "${PELMORA_JOBS:-$(nproc)}" --timeout 300 "$@") >"$log" 2>&1; then
    grep -E 'tests passed' "$log" | sed "s/^/   $name: /"
    return 0
  fi
  cat "$log"
  echo "   $name: FAILED (log: $log)"
  return 1
}

# Builds and runs every extra configuration; records each result in
# PELMORA_CHECK_RESULTS and fails when any of them failed.
pelmora_checks() {
  local rc=0
  PELMORA_CHECK_RESULTS=()
  pelmora_check "ASan+UBSan whole program and fuzz targets" pelmora_check_asan || rc=1
  pelmora_check "TSan communication tests" pelmora_check_tsan || rc=1
  return $rc
}
