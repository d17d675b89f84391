#!/usr/bin/env bash
# The install target copies the family's four VST2 files, and only those, into the folder that
# VELD_VST2_INSTALL_DIR names at build time, each byte for byte the built file.
#   install_vst2_test.sh <build folder>
set -uo pipefail
build=$1
dest=$(mktemp -d)
trap 'rm -rf "$dest"' EXIT
fail() { echo "FAILED: $1"; exit 1; }

VELD_VST2_INSTALL_DIR="$dest" cmake --build "$build" --target veld_install_vst2 >/dev/null || fail "the install target failed"
expected=$'Veld ArloM_x64.so\nVeld Arlo_x64.so\nVeld CorraM_x64.so\nVeld Corra_x64.so'
[[ $(ls -1 "$dest" | LC_ALL=C sort) == "$(LC_ALL=C sort <<<"$expected")" ]] || fail "installed: $(ls -1 "$dest" | tr '\n' ',')"
while read -r name; do
    cmp -s "$dest/$name" "$build/formats/VST2/$name" || fail "$name differs from the built file"
done <<<"$expected"
echo "PASSED: the four VST2 files installed into $dest"
