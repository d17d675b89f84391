#!/usr/bin/env bash
# Opens and closes the VST2 editors of Veld Arlo, Veld ArloM and Veld CorraM 100 times each while a tone plays,
# in the sanitizer build of the plug-ins and the host (asan_build.sh), on a display of its own. A
# leak, a use after free or any other memory error, undefined behaviour or a crash makes it fail.
#   asan_editor_cycles.sh <source folder> <sub-build folder>
set -uo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/asan_common.sh" "$@"

# First a full round by hand (both faces, a setting changed and saved), then 100 quick ones, the
# window closing while its first ticks and messages are still pending.
run_editor "$build_dir/formats/VST2/Veld Arlo_x64.so" \
    --rate 48000 --block 512 --script "open; wait 500; click 50 154; click 272 150; wait 300; drag 216 53 0 -30;
        wait 200; click 300 20; wait 200; close; cycle 100 40; open; wait 300; close"
expect_clean_run
grep -q 'opened and closed 100 times' "$output" || fail "the editor did not go through 100 rounds"
echo "PASSED: 100 editor rounds while audio ran, no sanitizer report"

# Veld ArloM, two instances: a round by hand (the settings face left, which reads the store), then
# 50 quick rounds of the first editor while the second is open (the first closing is the poller's,
# whose role the second takes over), and 50 with the second closed (each opening takes the role).
run_editor "$build_dir/formats/VST2/Veld ArloM_x64.so" \
    --rate 48000 --block 512 --instances 2 --script "open; wait 500; click 60 154 1; wait 200; click 137 40 1; wait 200;
        cycle 50 40 1; close 2; cycle 50 40 1; open; wait 300; close"
expect_clean_run "Veld ArloM"
(($(grep -c 'editor 1: opened and closed 50 times' "$output") == 2)) || fail "the Veld ArloM editor did not go through 100 rounds"
echo "PASSED: 100 Veld ArloM editor rounds while audio ran, the polling editor among them, no sanitizer report"

# Veld CorraM the same way: a round by hand (the settings face left, which reads the store, and a
# click on the meter), then 50 quick rounds of the polling editor while the second is open and 50
# with the second closed.
run_editor "$build_dir/formats/VST2/Veld CorraM_x64.so" \
    --rate 48000 --block 512 --instances 2 --script "open; wait 500; click 60 40 1; click 60 154 1; wait 200; click 137 40 1;
        wait 200; cycle 50 40 1; close 2; cycle 50 40 1; open; wait 300; close"
expect_clean_run "Veld CorraM"
(($(grep -c 'editor 1: opened and closed 50 times' "$output") == 2)) || fail "the Veld CorraM editor did not go through 100 rounds"
echo "PASSED: 100 Veld CorraM editor rounds while audio ran, the polling editor among them, no sanitizer report"
