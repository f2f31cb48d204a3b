#!/usr/bin/env bash
# Sets up, builds, and starts a local session of the door on the bundled data,
# on the terminal this is run from: you are the caller at the menu, and the
# sysop's keys (F4, F10, ESC...) work as on a node. It runs in a scratch copy
# of data/ in the build directory, so the chat log and the index it writes
# stay out of the source tree. The bundled files carry no emergency page
# password; the demo's copy gets DEMO. It builds talk too, for trying the
# console program in the same copy. Not on a terminal, it checks the bundled
# response base instead.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
"$here/scripts/setup.sh"
build="$here/build/release"
cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j"$(nproc)" --target natterport talk talkcheck
demo="$build/demo"
rm -rf "$demo"
cp -r "$here/data" "$demo"
# Line 5 of the door configuration and of names.dat: the emergency password.
sed -i '5s/.*/DEMO\r/' "$demo/local.cfg" "$demo/names.dat"
if [ ! -t 0 ] || [ ! -t 1 ]; then
  echo "Not on a terminal: checking the bundled response base instead of starting a session."
  exec "$build/src/tools/talkcheck" --dir "$demo"
fi
cd "$demo"
exec "$build/src/door/natterport" local.cfg LOCAL
