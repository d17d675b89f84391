# Sourced by the sanitizer run scripts: the sanitizer settings, a settings store and a work folder of
# the run's own (removed on exit), and the checks every sanitizer-built host run must pass.
#   source asan_common.sh <source folder> <sub-build folder>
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
output="$work/host.log"
fail() { echo "FAILED: $1"; exit 1; }

# run_editor <plug-in file> <host editor options...>: the host's editor command on a display of its
# own; its output lands in $output (and is shown), its exit status in $status.
run_editor() {
    "$source_dir/scripts/with-display.sh" "$host" editor "$@" >"$output" 2>&1
    status=$?
    cat "$output"
}

# expect_clean_run [what]: the last run_editor ended well, in a sanitizer build, with no report.
expect_clean_run() {
    local what=${1:+ ($1)}
    ((status == 0)) || fail "the host ended with status $status$what"
    grep -q '^sanitizers: address' "$output" || fail "the host is not a sanitizer build"
    grep -q -E 'ERROR: (Address|Leak)Sanitizer|runtime error:' "$output" && fail "a sanitizer reported an error$what"
    return 0
}
