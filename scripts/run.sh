#!/usr/bin/env bash
# Installs what is needed, builds everything and runs the main job: installs the VST2 file into
# the build folder, shows what a host sees of "Veld Arlo", plays a tone through both plug-in files,
# prints the stereo VU meter's readings over time, and opens the plug-in's editor on a virtual
# display while a tone plays, clicking through it and saving pictures of its window to screenshots/.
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

section "What a host sees of the VST2 file"
"$host" info "$vst2"

section "A 1 kHz tone at -12 dBFS through both files"
"$host" play "$vst2" --rate 48000 --seconds 2
echo
"$host" play "$aax" --rate 48000 --seconds 2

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
wave square
level 0
wait 150
wave sine
level -12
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
"$root/scripts/with-display.sh" "$host" editor "$vst2" --rate 48000 --block 512 --script-file "$steps"

section "Screenshots"
ls -1 "$shots"/arlo-*.png
