#!/usr/bin/env bash
# The local screen on a real terminal: runs screen_demo inside tmux and
# checks glyphs, colours, the cursor, PC key codes, a resize, and that the
# terminal is given back when the program ends.
set -euo pipefail
demo=$1
command -v tmux >/dev/null || { echo "tmux is not installed"; exit 77; }

socket="gabblebox-e2e-$$-$RANDOM"
t() { tmux -L "$socket" -f /dev/null "$@"; }
trap 't kill-server 2>/dev/null || true' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# Polls the pane until its text matches, for at most about 5 seconds.
wait_for() {
  local target=$1 pattern=$2
  for _ in $(seq 100); do
    t capture-pane -p -t "$target" | grep -qF -- "$pattern" && return 0
    sleep 0.05
  done
  fail "$target never showed: $pattern"
  t capture-pane -p -t "$target" | sed 's/^/  | /'
  return 1
}
row() { t capture-pane -p -t "$1" | sed -n "$2p"; }
row_e() { t capture-pane -p -e -t "$1" | sed -n "$2p"; }

# The demo runs from a shell that reports, once it ends, its exit status and
# the terminal's mode. No locale is set, as under a board.
t new-session -d -s colour -x 100 -y 30 \
  "env TERM=tmux-256color LANG= LC_ALL= $demo; echo exit=\$?;
   echo modes: \$(stty -a | tr ' ;' '\n\n' | grep -xE -- '-?icanon|-?echo'); sleep 600"
wait_for colour "keys:"

# Glyphs: CP437 box drawing, the symbol glyphs of 01h-06h and 7Fh, shades.
[[ $(row colour 1) == "╔══╗" ]] || fail "row 1: $(row colour 1)"
[[ $(row colour 2) == "☺♥♦♣♠ ⌂ ░▒▓█" ]] || fail "row 2: $(row colour 2)"
[[ $(row colour 23) == " status" ]] || fail "row 23: $(row colour 23)"
# Colours: yellow on blue, light red, blinking white on red, black on grey.
row_e colour 1 | grep -qF $'\e[93m\e[44m╔' || fail "row 1 colours: $(row_e colour 1 | cat -v)"
row_e colour 2 | grep -qF $'\e[91m☺' || fail "row 2 colours: $(row_e colour 2 | cat -v)"
row_e colour 3 | grep -qF $'\e[5m\e[97m\e[41mBLINK' || fail "row 3 colours: $(row_e colour 3 | cat -v)"
row_e colour 23 | grep -qF $'\e[30m\e[47m status' || fail "row 23 colours: $(row_e colour 23 | cat -v)"
[[ $(row colour 4) == "colour" ]] || fail "colour terminal taken for monochrome"
# The cursor is the main window's, at row 10 column 20 (tmux counts from 0).
[[ $(t display -p -t colour '#{cursor_x},#{cursor_y}') == "19,9" ]] ||
  fail "cursor at $(t display -p -t colour '#{cursor_x},#{cursor_y}')"

# Keys as the PC gives them: F1, Up, Escape alone, Alt-X, Delete, a UTF-8
# letter in CP437, Enter, Backspace.
t send-keys -t colour F1 Up
sleep 0.1
t send-keys -t colour Escape
sleep 0.1
t send-keys -t colour M-x DC é Enter BSpace
wait_for colour "keys: 00 3B 00 48 1B 00 2D 00 53 82 0D 08"

# A smaller terminal clips the screen, a larger one shows it all again.
t resize-window -t colour -x 60 -y 20
wait_for colour "╔══╗"
t resize-window -t colour -x 100 -y 30
wait_for colour " status"
[[ $(row colour 2) == "☺♥♦♣♠ ⌂ ░▒▓█" ]] || fail "row 2 after resize: $(row colour 2)"

# Ending gives the terminal back: its own mode again (line editing, echo),
# no alternate screen, the cursor shown.
t send-keys -t colour q
wait_for colour "exit=" || true
[[ $(t capture-pane -p -t colour | grep -F "exit=") == "exit=0" ]] || fail "demo did not end cleanly"
t capture-pane -p -t colour | grep -qx "modes: icanon echo" || fail "terminal mode not restored"
[[ $(t display -p -t colour '#{alternate_on}:#{cursor_flag}') == "0:1" ]] ||
  fail "screen not restored: $(t display -p -t colour '#{alternate_on}:#{cursor_flag}')"

# A terminal without colours is a monochrome screen; bright shows as bold.
t new-session -d -s mono -x 80 -y 25 "env TERM=vt100 $demo"
wait_for mono "keys:"
[[ $(row mono 4) == "mono" ]] || fail "vt100 not taken for monochrome: $(row mono 4)"
row_e mono 23 | grep -qF $'\e[7m status' || fail "mono row 23 not inverse: $(row_e mono 23 | cat -v)"

# Eight colours: bright foregrounds by bold.
t new-session -d -s eight -x 80 -y 25 "env TERM=screen $demo"
wait_for eight "keys:"
row_e eight 1 | grep -qF $'\e[1m\e[33m\e[44m╔' || fail "8-colour row 1: $(row_e eight 1 | cat -v)"

if ((failures)); then
  echo "$failures failure(s)"
  exit 1
fi
echo "all screen checks passed"
