#!/bin/sh
# Builds the benchmarks optimised (in build-bench, or $FEEDCASTER_BENCH_BUILD) and runs them all.
# Arguments go to every program, e.g. --benchmark_filter=Unscramble or --benchmark_repetitions=5.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${FEEDCASTER_BENCH_BUILD:-$root/build-bench}
programs="scrambler_bench directory_database_bench feed_profile_store_bench http_get_bench
          directory_list_model_bench"

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DFEEDCASTER_BUILD_TESTS=OFF
# shellcheck disable=SC2086
ninja -C "$build" $programs
for program in $programs; do
    "$build/bin/$program" "$@"
done
