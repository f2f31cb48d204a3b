#!/bin/sh
# Processor time of a door idling at DoorInput for a key, measured two ways:
# the benchmark's own getrusage counter and /usr/bin/time around it.
# Usage: bench/doorio_idle_cpu.sh [build dir] [seconds]
set -eu
build=${1:-build/release}
seconds=${2:-60}
bench="$build/bench/doorio_idle_wait_bench"
[ -x "$bench" ] || { echo "build $bench first" >&2; exit 1; }
export GABBLEBOX_IDLE_SECONDS="$seconds"
if [ -x /usr/bin/time ]; then
  /usr/bin/time -f "whole process: user %U s, system %S s, elapsed %e s" "$bench"
else
  "$bench"
fi
