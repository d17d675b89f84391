#!/usr/bin/env bash
# Installs what is needed, builds everything and runs the main job: installs the VST2 files into
# the build folder and, for "Veld Arlo" and then "Veld Corra", shows what a host sees, plays a tone
# through both plug-in files, prints the meter's readings over time, and opens the plug-in's editor
# on a virtual display while a tone plays, clicking through it and saving pictures of its window
# to screenshots/; after each stereo product's editor it shows its mono edition ("Veld ArloM",
# "Veld CorraM") taking up the settings the stereo product saved, also while both run in two host
# processes at once. Last, the whole family: the eight files in both formats as a host sees them,
# then all eight in one host process with the four windows side by side.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/install-deps.sh"
build="${VELD_BUILD_DIR:-$root/build}"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$build"

# Into the build folder, never the user's ~/.vst.
export VELD_VST2_INSTALL_DIR="$build/vst"
cmake --build "$build" --target veld_install_vst2
vst2="$VELD_VST2_INSTALL_DIR/Veld Arlo_x64.so"
aax="$build/formats/AAX/Veld Arlo_x64.aaxplugin"
host="$build/tools/host/veld_host"

# The meters keep their settings per user; the main job uses a fresh folder of its own, so it
# neither reads nor changes the user's settings and always shows the same.
export XDG_CONFIG_HOME="$build/run-settings"
rm -rf "$XDG_CONFIG_HOME"
mkdir -p "$XDG_CONFIG_HOME"

section() { printf '\n== %s\n\n' "$1"; }

# show_files <info title> <tone title> <vst2> <aax>: what a host sees of the VST2 file, then a
# 1 kHz tone at -12 dBFS through it and through the AAX file.
show_files() {
    section "$1"
    "$host" info "$3"
    section "$2"
    "$host" play "$3" --rate 48000 --seconds 2
    echo
    "$host" play "$4" --rate 48000 --seconds 2
}

# show_saved_and_mono <title> <what saved them> <store> <mono vst2> <mono aax>: the settings the
# stereo product saved, which its mono edition follows, then a tone through both mono files.
show_saved_and_mono() {
    section "$1"
    echo "$2"
    cat "$XDG_CONFIG_HOME/Veld-works/$3"
    echo
    "$host" play "$4" --rate 48000 --seconds 1 --channels 1:2
    echo
    "$host" play "$5" --rate 48000 --seconds 1
}

# run_editor <plug-in file> <script file>: the editor on a virtual display while a tone plays.
run_editor() {
    "$root/scripts/with-display.sh" "$host" editor "$1" --rate 48000 --block 512 --script-file "$2"
}

# run_two_hosts <stereo file> <stereo script> <mono file> <mono script>: two host processes at
# once, the stereo product's (its output left out) beside the mono edition's.
run_two_hosts() {
    "$root/scripts/with-display.sh" "$host" editor "$1" --rate 48000 --script "$2" >/dev/null &
    local stereo_host=$!
    sleep 1 # two virtual displays coming up at the same moment may pick the same number
    "$root/scripts/with-display.sh" "$host" editor "$3" --rate 48000 --block 512 --script "$4"
    wait "$stereo_host"
}

# Editor script steps: a 150 ms full-scale (0 dBFS) square burst, then the sine at -12 dBFS again.
burst="wave square
level 0
wait 150
wave sine
level -12"

show_files "What a host sees of the VST2 file" "A 1 kHz tone at -12 dBFS through both files" "$vst2" "$aax"

section "The stereo VU meter's readings over time"
"$build/tools/arlo_demo/veld_arlo_demo"

section "The editor while a tone plays (virtual display; screenshots in screenshots/)"
shots="$root/screenshots"
mkdir -p "$shots"
rm -f "$shots"/arlo-*.png
steps="$(mktemp)"
trap 'rm -f "$steps"' EXIT
cat >"$steps" <<STEPS
# A 1 kHz sine at -12 dBFS, the default reference level: the needles rest just under 0 VU.
open
wait 1500
snap 1 $shots/arlo-1-meter-face.png
# A 150 ms full-scale (0 dBFS) square burst: the over LEDs light and stay lit (latched).
$burst
wait 1200
snap 1 $shots/arlo-2-over-leds-latched.png
# A click on a meter turns the latched LEDs off; the LR/MS switch shows mid and side.
click 60 40
wait 200
click 50 154
wait 1200
snap 1 $shots/arlo-3-mid-side.png
# The host automates both parameters: back to left/right, then hold Infinity (red hold needles).
param 0 0
wait 1500
param 1 0.5
wait 800
snap 1 $shots/arlo-4-hold-by-host.png
# The flip zone below the meters shows the settings face; the backlight knob turned up.
click 272 150
wait 400
drag 216 53 0 -60
wait 400
snap 1 $shots/arlo-5-settings-face.png
# Any click on the settings face returns to the meters, now with the brightest backlight.
click 300 20
wait 800
snap 1 $shots/arlo-6-backlight.png
STEPS
run_editor "$vst2" "$steps"

arlom="$VELD_VST2_INSTALL_DIR/Veld ArloM_x64.so"
show_saved_and_mono "Veld ArloM follows the settings Veld Arlo saved" \
    "Veld Arlo's saved settings (the editor above turned the backlight up and left its settings face):" \
    VELDARLO "$arlom" "$build/formats/AAX/Veld ArloM_x64.aaxplugin"
rm -f "$shots"/arlom-*.png
# Two host processes at once: Veld ArloM opens with the bright backlight Veld Arlo saved above;
# Veld Arlo then turns its backlight down and leaves its settings face (a save); a click through
# Veld ArloM's settings face reads it at once (its poll would, within 30.02 s).
run_two_hosts "$vst2" "open; wait 3000; click 272 150; wait 300; drag 216 53 0 120; wait 300; click 300 20; wait 3000" \
    "$arlom" "open; wait 1500
snap 1 $shots/arlom-1-opened-bright.png
wait 5000
click 60 154
wait 400
snap 1 $shots/arlom-2-settings-face.png
click 137 40
wait 800
snap 1 $shots/arlom-3-after-arlos-save.png"

section "Screenshots"
ls -1 "$shots"/arlo-*.png "$shots"/arlom-*.png

# Veld Corra, the stereo PPM, beside Veld Arlo: the same steps with its own files and editor.
corra_vst2="$VELD_VST2_INSTALL_DIR/Veld Corra_x64.so"
corra_aax="$build/formats/AAX/Veld Corra_x64.aaxplugin"

show_files "What a host sees of Veld Corra's VST2 file" "A 1 kHz tone at -12 dBFS through both Veld Corra files" \
    "$corra_vst2" "$corra_aax"

section "The stereo PPM meter's readings over time (a sine peaking at -12 dBFS reads about 1.0)"
"$build/tools/corra_demo/veld_corra_demo"

section "The Veld Corra editor while a tone plays (virtual display; screenshots in screenshots/)"
rm -f "$shots"/corra-*.png
cat >"$steps" <<STEPS
# A 1 kHz sine peaking at -12 dBFS, the default reference level: both needles at mark 4.
open
wait 1500
snap 1 $shots/corra-1-meter-face.png
# A 150 ms full-scale (0 dBFS) square burst, 12 dB over the reference: the over LEDs latch.
$burst
wait 1200
snap 1 $shots/corra-2-over-leds-latched.png
# Hold On, then another burst: red hold marks stay at mark 7 for the hold time (1 s).
click 505 154
wait 100
$burst
wait 400
snap 1 $shots/corra-3-hold-marks.png
# A click on a meter turns the latched LEDs off and restarts the holds; the LR/MS switch shows
# mid (the sum, 3 dB down) and side (none).
click 60 40
click 50 154
wait 1200
snap 1 $shots/corra-4-mid-side.png
# The flip strip shows the settings face; the mid attenuation switched to -6 dB.
click 272 150
wait 300
click 265 67
wait 300
snap 1 $shots/corra-5-settings-face.png
# Back on the meter face the mid of the two equal channels now reads 0 dB: mark 4.
click 345 130
wait 1200
snap 1 $shots/corra-6-mid-at-6db.png
STEPS
run_editor "$corra_vst2" "$steps"

section "Veld Corra screenshots"
ls -1 "$shots"/corra-*.png

corram="$VELD_VST2_INSTALL_DIR/Veld CorraM_x64.so"
show_saved_and_mono "Veld CorraM follows the settings Veld Corra saved" \
    "Veld Corra's saved settings (the editor above switched the mid attenuation and left its settings face):" \
    VELDCORRA "$corram" "$build/formats/AAX/Veld CorraM_x64.aaxplugin"
rm -f "$shots"/corram-*.png
cat >"$steps" <<STEPS
# The sine peaking at -12 dBFS, Veld Corra's saved reference level: the needle at mark 4.
open
wait 1500
snap 1 $shots/corram-1-meter-face.png
# Hold On, then a 150 ms full-scale square burst, 12 dB over the reference: the over LED latches
# and the red hold mark stays at mark 7 for the hold time.
click 239 154
wait 100
$burst
wait 400
snap 1 $shots/corram-2-over-led-and-hold-mark.png
# The flip strip shows the settings face: no controls, the settings follow Veld Corra.
click 60 154
wait 400
snap 1 $shots/corram-3-settings-face.png
STEPS
run_editor "$corram" "$steps"

# Two host processes at once: Veld Corra turns its reference level down to -24 dBFS and leaves its
# settings face (a save); leaving its own settings face, Veld CorraM reads it at once (its poll
# would, within 45.03 s): the same sine now reads 12 dB higher, at mark 7.
run_two_hosts "$corra_vst2" \
    "open; wait 3000; click 272 150; wait 300; drag 45 54 0 300; wait 200; drag 45 54 0 300; wait 300; click 300 20; wait 3000" \
    "$corram" "open; wait 1000
click 60 154
wait 6000
click 137 40
wait 1200
snap 1 $shots/corram-4-after-corras-save.png"

section "Veld ArloM and Veld CorraM screenshots"
ls -1 "$shots"/corram-*.png

section "The whole family: eight plug-in files, two formats"
rm -f "$XDG_CONFIG_HOME/Veld-works/VELDARLO" "$XDG_CONFIG_HOME/Veld-works/VELDCORRA" # back to the default settings
for product in "Veld Arlo" "Veld Corra" "Veld ArloM" "Veld CorraM"; do
    for file in "$VELD_VST2_INSTALL_DIR/${product}_x64.so" "$build/formats/AAX/${product}_x64.aaxplugin"; do
        echo "$(basename "$file"):"
        "$host" info "$file" | grep -E '^(format|name|unique id|effect version|package version|component|parameter [0-9]): ' |
            sed 's/^/    /'
    done
done

section "All eight in one host process: the four windows side by side, the four AAX files playing"
rm -f "$shots"/family-*.png
"$root/scripts/with-display.sh" "$host" editor "$vst2" --rate 48000 --block 512 \
    --also "$corra_vst2" --also "$arlom" --also "$corram" --also "$aax" --also "$corra_aax" \
    --also "$build/formats/AAX/Veld ArloM_x64.aaxplugin" --also "$build/formats/AAX/Veld CorraM_x64.aaxplugin" \
    --script "open; wait 2000; shot $shots/family-1-side-by-side.png; unload 6; unload 3; unload 8; unload 1; unload 5; unload 4; unload 2; unload 7"

section "Family screenshot"
ls -1 "$shots"/family-*.png
