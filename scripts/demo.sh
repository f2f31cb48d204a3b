#!/usr/bin/env bash
# Sets up, builds, and checks the bundled response base with talkcheck. The
# check runs on a copy of data/ in the build directory, so the index it
# writes (talk.loc) stays out of the source tree.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
"$here/scripts/setup.sh"
build="$here/build/release"
cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j"$(nproc)" --target talkcheck
rm -rf "$build/data"
cp -r "$here/data" "$build/data"
exec "$build/src/tools/talkcheck" --dir "$build/data" "$@"
