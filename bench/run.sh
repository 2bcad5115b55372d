#!/bin/sh
# Builds the benchmarks optimised (in build-bench, or $FEEDCASTER_BENCH_BUILD) and runs them all.
# Arguments go to every program, e.g. --benchmark_filter=Unscramble or --benchmark_repetitions=5.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${FEEDCASTER_BENCH_BUILD:-$root/build-bench}
programs="scrambler_bench directory_database_bench feed_profile_store_bench http_get_bench
          directory_list_model_bench feed_reader_bench tool_startup_bench"
# These open windows: they run under xvfb-run, with a home of their own.
window_programs="window_startup_bench directory_view_bench autofill_bench"

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DFEEDCASTER_BUILD_TESTS=OFF
# shellcheck disable=SC2086
ninja -C "$build" $programs $window_programs
for program in $programs; do
    "$build/bin/$program" "$@"
done
if ! command -v xvfb-run >/dev/null 2>&1; then
    echo "xvfb-run is missing: skipping $window_programs" >&2
    exit 0
fi
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
mkdir -m 700 "$home/runtime"
for program in $window_programs; do
    HOME=$home XDG_CONFIG_HOME=$home/config XDG_DATA_HOME=$home/data XDG_CACHE_HOME=$home/cache \
        XDG_STATE_HOME=$home/state XDG_RUNTIME_DIR=$home/runtime \
        xvfb-run -a -s "-screen 0 1280x1024x24" "$build/bin/$program" "$@"
done
