#!/usr/bin/env bash
# Builds the fuzz targets with clang and libFuzzer and runs every one for
# SECONDS (default 60), in parallel, each with its own corpus seeded from the
# bundled data and the test fixtures. Prints one line per target: executions,
# corpus size, crashes (their inputs are kept in build/fuzz/crashes/TARGET/).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-60}
"$here/scripts/setup.sh"
command -v clang++ >/dev/null || { echo "fuzz.sh needs clang++ (apt-get install clang)" >&2; exit 1; }
build="$here/build/fuzz"
CXX=clang++ cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGABBLEBOX_FUZZ=ON \
  -DGABBLEBOX_TESTS=OFF -DGABBLEBOX_BENCH=OFF >/dev/null
cmake --build "$build" -j"$(nproc)"
targets=$(cd "$build/fuzz" && ls -1 | grep '_fuzz$' || true)
for target in $targets; do
  corpus="$build/corpus/$target"
  crashes="$build/crashes/$target"
  mkdir -p "$corpus" "$crashes"
  if [ -z "$(ls -A "$corpus")" ]; then
    find "$here/data" "$here/tests/doorio/fixtures" "$here/tests/engine/fixtures" -type f -size -64k \
      -exec cp -t "$corpus" {} + 2>/dev/null || true
  fi
  ( cd "$crashes" && "$build/fuzz/$target" "$corpus" -max_total_time="$seconds" -print_final_stats=1 \
      -rss_limit_mb=2048 -timeout=10 >"$build/$target.log" 2>&1; echo $? >"$build/$target.status" ) &
done
wait
printf '%-32s %14s %8s %8s\n' target executions corpus crashes
for target in $targets; do
  runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$build/$target.log" | grep -o '[0-9]*$' || echo 0)
  printf '%-32s %14s %8s %8s\n' "$target" "${runs:-0}" "$(ls -1 "$build/corpus/$target" | wc -l)" \
    "$(ls -1 "$build/crashes/$target" | grep -c -E '^(crash|leak|timeout|oom)-' || true)"
done
