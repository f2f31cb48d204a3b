#!/usr/bin/env bash
# Sets up, builds, and checks the bundled response base with talkcheck.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
"$here/scripts/setup.sh"
build="$here/build/release"
cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j"$(nproc)" --target talkcheck
cd "$here/data"
exec "$build/src/tools/talkcheck" "$@"
