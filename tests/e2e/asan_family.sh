#!/usr/bin/env bash
# The family's eight plug-in files loaded into one sanitizer-built host process (asan_build.sh) at
# once, the four VST2 editors open while a tone plays through all eight, then unloaded one by one,
# in three different orders. A leak, a use after free or any other memory error, undefined
# behaviour or a crash makes it fail.
#   asan_family.sh <source folder> <sub-build folder>
set -uo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/asan_common.sh" "$@"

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
    run_editor "$vst2/Veld Arlo_x64.so" --rate 48000 --block 512 "${also[@]}" --script "$script"
    expect_clean_run "unloading $order"
    (($(grep -c ': unloaded (' "$output") == 8)) || fail "not all eight were unloaded ($order)"
    echo "PASSED: the eight files loaded at once and unloaded in the order $order, no sanitizer report"
done
