#!/usr/bin/env bash
# Sets up a fresh Debian 12 machine (as root), builds and runs every test through
# CTest, then the sanitizer and fuzzing configurations (scripts/checks.sh).
# Fails when any of them failed.
set -euo pipefail
here=$(dirname "$0")
source "$here/scripts/setup.sh"
cd "$here"
source scripts/checks.sh
pelmora_install_packages "${PELMORA_PACKAGES[@]}" "${PELMORA_TEST_PACKAGES[@]}"
pelmora_install_test_locale
# run.sh configures a new folder for the program alone: the tests and
# benchmarks are switched on here.
pelmora_configure -DPELMORA_TESTS=ON -DPELMORA_BENCH=ON
pelmora_build

build_dir=$(pelmora_build_dir)
main_log="$build_dir/main-suite.log"
main_rc=0
(cd "$build_dir" && ctest --output-on-failure -j "${PELMORA_JOBS:-$(nproc)}" --timeout 300) 2>&1 | tee "$main_log" || main_rc=$?

checks_rc=0
pelmora_checks || checks_rc=$?

echo
echo "== Summary"
for result in "${PELMORA_CHECK_RESULTS[@]}"; do
  echo "$result"
done
echo "Main suite:"
sed -n '/tests passed/,$p' "$main_log"
[ "$main_rc" -eq 0 ] && [ "$checks_rc" -eq 0 ]
