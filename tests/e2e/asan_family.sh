#!/usr/bin/env bash
# The family's eight plug-in files loaded into one sanitizer-built host process (asan_build.sh) at
# once, the four VST2 editors open while a tone plays through all eight, then unloaded one by one,
# in three different orders. A leak, a use after free or any other memory error, undefined
# behaviour or a crash makes it fail.
#   asan_family.sh <source folder> <sub-build folder>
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
fail() { echo "FAILED: $1"; exit 1; }

vst2="$build_dir/formats/VST2"
aax="$build_dir/formats/AAX"
# Instances 1..4: the VST2 files of Veld Arlo, Veld Corra, Veld ArloM, Veld CorraM; 5..8 their AAX files.
also=(--also "$vst2/Veld Corra_x64.so" --also "$vst2/Veld ArloM_x64.so" --also "$vst2/Veld CorraM_x64.so"
      --also "$aax/Veld Arlo_x64.aaxplugin" --also "$aax/Veld Corra_x64.aaxplugin"
      --also "$aax/Veld ArloM_x64.aaxplugin" --also "$aax/Veld CorraM_x64.aaxplugin")

for order in "1 2 3 4 5 6 7 8" "8 7 6 5 4 3 2 1" "6 3 8 1 5 4 2 7"; do
    script="open; wait 1500; click 60 154 3; click 60 154 4; wait 300; params"
    for instance in $order; do
        script+="; unload $instance; wait 100"
    done
    "$source_dir/scripts/with-display.sh" "$build_dir/tools/host/veld_host" editor "$vst2/Veld Arlo_x64.so" \
        --rate 48000 --block 512 "${also[@]}" --script "$script" >"$output" 2>&1
    status=$?
    cat "$output"

    ((status == 0)) || fail "the host ended with status $status (unloading $order)"
    grep -q '^sanitizers: address' "$output" || fail "the host is not a sanitizer build"
    (($(grep -c ': unloaded (' "$output") == 8)) || fail "not all eight were unloaded ($order)"
    grep -q -E 'ERROR: (Address|Leak)Sanitizer|runtime error:' "$output" && fail "a sanitizer reported an error (unloading $order)"
    echo "PASSED: the eight files loaded at once and unloaded in the order $order, no sanitizer report"
done
