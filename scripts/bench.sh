#!/usr/bin/env bash
# Sets up, builds in Release and runs every benchmark, printing the figures as
# they come and then one table of them all.
# The idle measurements take a few minutes; pass --quick to skip them.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
"$here/scripts/setup.sh"
build="$here/build/release"
cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j"$(nproc)"
log=$(mktemp)
trap 'rm -f "$log"' EXIT
{
for bench in "$build"/bench/*_bench; do
  [ -x "$bench" ] || continue
  name=$(basename "$bench")
  [ "$name" = doorio_idle_wait_bench ] && continue  # a minute of idling; run doorio_idle_cpu.sh for it
  echo "== $name"
  "$bench" --benchmark_repetitions=3 --benchmark_report_aggregates_only=true 2>/dev/null | grep -E 'median|^-|Benchmark' || true
done
if [ "${1:-}" != --quick ]; then
  echo "== door at a prompt on a pty"
  python3 "$here/bench/doorio_prompt_on_pty.py" "$build" 60 2000
  echo "== natterport on a pty"
  python3 -u "$here/bench/door_natterport_on_pty.py" "$build" 60 300 20
  echo "== a sysop attached to a headless natterport"
  python3 -u "$here/bench/door_attach_on_pty.py" "$build" 60 300
  echo "== natterport on DOOR32.SYS telnet sockets"
  python3 -u "$here/bench/door_telnet_nodes.py" "$build" 300 200 60
  echo "== natterport-web with doors and a headless browser"
  # Debian's Python: python3-selenium drives Chromium.
  /usr/bin/python3 -u "$here/bench/web_gateway_browsers.py" "$build" 200 20 30 30 || true
  echo "== talk on a pty"
  python3 -u "$here/bench/console_talk_on_pty.py" "$build" 60 300
fi
} 2>&1 | tee "$log"
echo
echo "== summary (machine: $(lscpu | sed -n 's/^Model name: *//p' | head -1), $(nproc) cores)"
python3 "$here/bench/summary_table.py" < "$log"
