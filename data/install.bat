#!/bin/sh
# install.bat DIRECTORY: lays out a door directory: Gabblebox's data set in
# DIRECTORY/data, creating it, for talk (which looks for its files there) and
# for the door, and the console and set-up programs as DIRECTORY/talk and
# DIRECTORY/startup.exe, the names the programs' messages use. Files already
# there are kept, so a sysop's edited talk.dat, names.dat and door.cfg
# survive a reinstall. The door configuration comes as door.cfg.sample:
# startup.exe writes door.cfg from the sysop's answers. talk.regress and
# its .expected come along, so that "talkcheck regress data/talk.regress"
# shows which replies an edit of talk.dat changed.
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
top=$1
dest="$top/data"
mkdir -p "$dest"
for f in talk.dat speeds.dat key.lst chat1.asc chat2.asc names.dat door.cfg.sample local.cfg upload.bat DOOR.SYS \
    talk.regress talk.regress.expected; do
  if [ -e "$dest/$f" ]; then
    echo "kept      $dest/$f"
  else
    cp "$src/$f" "$dest/$f"
    echo "installed $dest/$f"
  fi
done
# The installed programs (PREFIX/bin beside PREFIX/share/gabblebox), else
# the ones on the PATH.
link_program() {
  name=$1 program=$2
  target="$here/../../bin/$program"
  [ -x "$target" ] || target=$(command -v "$program" 2>/dev/null) || target=
  if [ -e "$top/$name" ] || [ -L "$top/$name" ]; then
    echo "kept      $top/$name"
  elif [ -n "$target" ]; then
    ln -s "$(cd "$(dirname "$target")" && pwd)/$(basename "$target")" "$top/$name"
    echo "linked    $top/$name -> $program"
  fi
}
link_program talk gabblebox-talk
link_program startup.exe gabblebox-setup
echo
echo "Next: cd $top && ./startup.exe   (or: gabblebox-setup --dir $dest)"
echo "for the board's and the sysop's names and the emergency page password; then run"
echo "./talk from $top, or natterport door.cfg from $dest for a board."
