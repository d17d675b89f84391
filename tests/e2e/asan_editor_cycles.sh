#!/usr/bin/env bash
# Opens and closes the VST2 editors of Veld Arlo, Veld ArloM and Veld CorraM 100 times each while a tone plays,
# in the sanitizer build of the plug-ins and the host (asan_build.sh), on a display of its own. A
# leak, a use after free or any other memory error, undefined behaviour or a crash makes it fail.
#   asan_editor_cycles.sh <source folder> <sub-build folder>
set -uo pipefail
source_dir=$1
build_dir=$2
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"

export ASAN_OPTIONS=detect_leaks=1:fast_unwind_on_malloc=0:halt_on_error=1:detect_stack_use_after_return=1
export LSAN_OPTIONS="suppressions=$here/lsan.supp:print_suppressions=1"
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
export XDG_CONFIG_HOME
XDG_CONFIG_HOME=$(mktemp -d)
output=$(mktemp)
trap 'rm -rf "$XDG_CONFIG_HOME" "$output"' EXIT

# First a full round by hand (both faces, a setting changed and saved), then 100 quick ones, the
# window closing while its first ticks and messages are still pending.
"$source_dir/scripts/with-display.sh" "$build_dir/tools/host/veld_host" editor "$build_dir/formats/VST2/Veld Arlo_x64.so" \
    --rate 48000 --block 512 --script "open; wait 500; click 50 154; click 272 150; wait 300; drag 216 53 0 -30;
        wait 200; click 300 20; wait 200; close; cycle 100 40; open; wait 300; close" >"$output" 2>&1
status=$?
cat "$output"

fail() { echo "FAILED: $1"; exit 1; }
((status == 0)) || fail "the host ended with status $status"
grep -q '^sanitizers: address' "$output" || fail "the host is not a sanitizer build"
grep -q 'opened and closed 100 times' "$output" || fail "the editor did not go through 100 rounds"
grep -q -E 'ERROR: (Address|Leak)Sanitizer|runtime error:' "$output" && fail "a sanitizer reported an error"
echo "PASSED: 100 editor rounds while audio ran, no sanitizer report"

# Veld ArloM, two instances: a round by hand (the settings face left, which reads the store), then
# 50 quick rounds of the first editor while the second is open (the first closing is the poller's,
# whose role the second takes over), and 50 with the second closed (each opening takes the role).
"$source_dir/scripts/with-display.sh" "$build_dir/tools/host/veld_host" editor "$build_dir/formats/VST2/Veld ArloM_x64.so" \
    --rate 48000 --block 512 --instances 2 --script "open; wait 500; click 60 154 1; wait 200; click 137 40 1; wait 200;
        cycle 50 40 1; close 2; cycle 50 40 1; open; wait 300; close" >"$output" 2>&1
status=$?
cat "$output"

((status == 0)) || fail "the host ended with status $status (Veld ArloM)"
grep -q '^sanitizers: address' "$output" || fail "the host is not a sanitizer build"
(($(grep -c 'editor 1: opened and closed 50 times' "$output") == 2)) || fail "the Veld ArloM editor did not go through 100 rounds"
grep -q -E 'ERROR: (Address|Leak)Sanitizer|runtime error:' "$output" && fail "a sanitizer reported an error (Veld ArloM)"
echo "PASSED: 100 Veld ArloM editor rounds while audio ran, the polling editor among them, no sanitizer report"

# Veld CorraM the same way: a round by hand (the settings face left, which reads the store, and a
# click on the meter), then 50 quick rounds of the polling editor while the second is open and 50
# with the second closed.
"$source_dir/scripts/with-display.sh" "$build_dir/tools/host/veld_host" editor "$build_dir/formats/VST2/Veld CorraM_x64.so" \
    --rate 48000 --block 512 --instances 2 --script "open; wait 500; click 60 40 1; click 60 154 1; wait 200; click 137 40 1;
        wait 200; cycle 50 40 1; close 2; cycle 50 40 1; open; wait 300; close" >"$output" 2>&1
status=$?
cat "$output"

((status == 0)) || fail "the host ended with status $status (Veld CorraM)"
grep -q '^sanitizers: address' "$output" || fail "the host is not a sanitizer build"
(($(grep -c 'editor 1: opened and closed 50 times' "$output") == 2)) || fail "the Veld CorraM editor did not go through 100 rounds"
grep -q -E 'ERROR: (Address|Leak)Sanitizer|runtime error:' "$output" && fail "a sanitizer reported an error (Veld CorraM)"
echo "PASSED: 100 Veld CorraM editor rounds while audio ran, the polling editor among them, no sanitizer report"
