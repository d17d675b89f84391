#!/usr/bin/env bash
# Veld Corra in the sanitizer build of the plug-ins and the host (asan_build.sh): both plug-in files
# loaded, played and unloaded 100 times each (one host process per round), then the VST2 editor
# opened and closed 100 times while a tone plays, some rounds closing right after a knob was turned
# or a switch clicked (their messages still pending). A leak, a use after free or any other memory
# error, undefined behaviour or a crash makes it fail.
#   asan_corra_cycles.sh <source folder> <sub-build folder>
set -uo pipefail
source_dir=$1
build_dir=$2
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"

export ASAN_OPTIONS=detect_leaks=1:fast_unwind_on_malloc=0:halt_on_error=1:detect_stack_use_after_return=1
export LSAN_OPTIONS="suppressions=$here/lsan.supp:print_suppressions=1"
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
export XDG_CONFIG_HOME
XDG_CONFIG_HOME=$(mktemp -d)
work=$(mktemp -d)
trap 'rm -rf "$XDG_CONFIG_HOME" "$work"' EXIT

host="$build_dir/tools/host/veld_host"
vst2="$build_dir/formats/VST2/Veld Corra_x64.so"
aax="$build_dir/formats/AAX/Veld Corra_x64.aaxplugin"
fail() { echo "FAILED: $1"; exit 1; }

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
output="$work/editor.log"
script="open; wait 500; click 50 154; click 272 150; wait 300; drag 45 54 0 -30; click 235 67; wait 200; click 345 130; wait 200; close"
for round in 1 2 3 4 5; do
    script+="; open; wait 150; click 272 150; wait 60; drag 157 53 0 -$((round * 9)); close"
    script+="; open; wait 100; click 505 154; click 50 154; close"
done
script+="; cycle 100 40; open; wait 300; close"
"$source_dir/scripts/with-display.sh" "$host" editor "$vst2" --rate 48000 --block 512 --script "$script" >"$output" 2>&1
status=$?
cat "$output"
((status == 0)) || fail "the host ended with status $status"
grep -q '^sanitizers: address' "$output" || fail "the host is not a sanitizer build"
grep -q 'opened and closed 100 times' "$output" || fail "the editor did not go through 100 rounds"
grep -q -E 'ERROR: (Address|Leak)Sanitizer|runtime error:' "$output" && fail "a sanitizer reported an error"
echo "PASSED: the Corra files loaded, played and unloaded 100 times each; 112 editor rounds while audio ran; no sanitizer report"
