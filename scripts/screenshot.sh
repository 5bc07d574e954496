#!/usr/bin/env bash
# Takes the README's screenshot: the editor with an NPC names table open,
# under a virtual X server with a small window manager.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh build
for p in xvfb xauth openbox imagemagick; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" ||
    { [ "$(id -u)" -eq 0 ] && apt-get install -y -qq "$p" || sudo apt-get install -y -qq "$p"; }
done
scripts/build.sh
work=$(mktemp -d)
build/orvanel-dat import docs/sample-npcname.csv "$work/npcname-e.dat" --kind npcname-e.dat
xvfb-run -a -s "-screen 0 1000x660x24" bash -c "
  openbox & sleep 1
  build/orvanel-dat-editor '$work/npcname-e.dat' & sleep 3
  import -window root -crop 700x477+242+125 docs/screenshot.png
  kill %2 %1"
rm -rf "$work"
echo "docs/screenshot.png written"
