#!/usr/bin/env bash
# Builds only what the sanitizer tests need (the framework, the product libraries, the family's eight
# plug-in files and the host tool) with AddressSanitizer and UndefinedBehaviorSanitizer, in a sub-build folder
# that is kept, so a later run rebuilds only what changed.
#   asan_build.sh <source folder> <sub-build folder>
set -euo pipefail
source_dir=$1
build_dir=$2
started=$SECONDS
# Unoptimised with line tables only: the framework's large module files then compile about six
# times faster under the sanitizers than at -O2 -g, and the test runs light code (one tone, one
# window). NDEBUG as in the product build, so the same code is checked.
flags="-O0 -g1 -DNDEBUG"
cmake -S "$source_dir" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELD_SANITIZE=ON \
      -DVELD_BUILD_TESTS=OFF -DVELD_BUILD_BENCHMARKS=OFF \
      "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=$flags" "-DCMAKE_C_FLAGS_RELWITHDEBINFO=$flags" >/dev/null
cmake --build "$build_dir" --target veld_host VeldArloPlugin_VST VeldArloPlugin_AAX VeldCorraPlugin_VST VeldCorraPlugin_AAX \
    VeldArloMPlugin_VST VeldArloMPlugin_AAX VeldCorraMPlugin_VST VeldCorraMPlugin_AAX
echo "sanitizer build ready in $((SECONDS - started)) s: $build_dir"
