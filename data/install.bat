#!/bin/sh
# install.bat DIRECTORY: installs Gabblebox's data set into DIRECTORY/data,
# creating it, for talk (which looks for its files there) and for a door
# directory. Files already there are kept, so a sysop's edited talk.dat,
# names.dat and door.cfg survive a reinstall.
set -eu
if [ $# -ne 1 ]; then
  echo "usage: install.bat DIRECTORY" >&2
  exit 2
fi
here=$(cd "$(dirname "$0")" && pwd)
src=
for candidate in "$here/data" "$here/../share/gabblebox/data" "$here"; do
  if [ -f "$candidate/talk.dat" ]; then src=$candidate; break; fi
done
if [ -z "$src" ]; then
  echo "install.bat: cannot find the data set (talk.dat) next to $here" >&2
  exit 1
fi
dest="$1/data"
mkdir -p "$dest"
for f in talk.dat speeds.dat key.lst chat1.asc chat2.asc names.dat door.cfg local.cfg upload.bat DOOR.SYS; do
  if [ -e "$dest/$f" ]; then
    echo "kept      $dest/$f"
  else
    cp "$src/$f" "$dest/$f"
    echo "installed $dest/$f"
  fi
done
echo
echo "Next: startup.exe --dir $dest   (the board's and the sysop's names, the password),"
echo "then run talk from $1, or natterport door.cfg from $dest for a board."
