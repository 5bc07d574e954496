#!/usr/bin/env bash
# Takes the README's screenshot: the editor with an NPC names table open,
# its colour swatches, row numbers and status bar shown and a cell of the
# third row current, under a virtual X server with a small window manager;
# the picture is cropped to the window and its frame.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh screenshot
scripts/build.sh
work=$(mktemp -d)
build/orvanel-dat import docs/sample-npcname.csv "$work/npcname-e.dat" --kind npcname-e.dat
# Settings of this run only, so that remembered widths and sizes play no part.
XDG_CONFIG_HOME="$work/config" xvfb-run -a -s "-screen 0 1000x660x24" bash -c "
  openbox & sleep 1
  build/orvanel-dat-editor '$work/npcname-e.dat' & sleep 3
  window=\$(xdotool search --name 'Orvanel Dat Editor' | head -1)
  xdotool windowactivate --sync \$window; sleep 0.5
  # The third row's colour cell: Down twice and Right twice from the first cell.
  xdotool key Down Down Right Right; sleep 0.5
  import -window \$window -frame '$work/window.png'
  kill %2 %1"
cp "$work/window.png" docs/screenshot.png
rm -rf "$work"
echo "docs/screenshot.png written"
