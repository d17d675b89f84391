#!/usr/bin/env bash
# Veld Corra in the sanitizer build of the plug-ins and the host (asan_build.sh): both plug-in files
# loaded, played and unloaded 100 times each (one host process per round), then the VST2 editor
# opened and closed 100 times while a tone plays, some rounds closing right after a knob was turned
# or a switch clicked (their messages still pending). A leak, a use after free or any other memory
# error, undefined behaviour or a crash makes it fail.
#   asan_corra_cycles.sh <source folder> <sub-build folder>
set -uo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/asan_common.sh" "$@"

vst2="$build_dir/formats/VST2/Veld Corra_x64.so"
aax="$build_dir/formats/AAX/Veld Corra_x64.aaxplugin"

# 1. Load, play and unload: 100 host processes per file, four at a time, each in its own
# channel configuration and block size so every audio path runs.
play_round() {
    local file=$1 round=$2
    local channels=("2:2" "1:2" "1:1")
    local log="$work/play-$(basename "$file" | tr ' ' _)-$round.log"
    "$host" play "$file" --channels "${channels[round % 3]}" --block $((64 + round * 37 % 900)) --seconds 0.05 \
        --set 0=$((round % 3 / 2)) --set 1=$((round % 2)) >"$log" 2>&1 || { cat "$log"; return 1; }
    grep -q 'passes through: yes' "$log" || { cat "$log"; return 1; }
    grep -q -E 'ERROR: (Address|Leak)Sanitizer|runtime error:' "$log" && { cat "$log"; return 1; }
    rm -f "$log"
}
export -f play_round
export host work
for file in "$vst2" "$aax"; do
    seq 1 100 | xargs -P 4 -I{} bash -c 'play_round "$0" {}' "$file" || fail "a load, play and unload round of $(basename "$file")"
    echo "loaded, played and unloaded 100 times: $(basename "$file")"
done

# 2. The editor: a full round by hand (both faces, settings changed and saved), rounds closed
# right after a knob or switch moved, then 100 quick ones, closing while the first ticks and
# messages are still pending.
script="open; wait 500; click 50 154; click 272 150; wait 300; drag 45 54 0 -30; click 235 67; wait 200; click 345 130; wait 200; close"
for round in 1 2 3 4 5; do
    script+="; open; wait 150; click 272 150; wait 60; drag 157 53 0 -$((round * 9)); close"
    script+="; open; wait 100; click 505 154; click 50 154; close"
done
script+="; cycle 100 40; open; wait 300; close"
run_editor "$vst2" --rate 48000 --block 512 --script "$script"
expect_clean_run
grep -q 'opened and closed 100 times' "$output" || fail "the editor did not go through 100 rounds"
echo "PASSED: the Corra files loaded, played and unloaded 100 times each; 112 editor rounds while audio ran; no sanitizer report"
