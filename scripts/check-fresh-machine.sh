#!/usr/bin/env bash
# Tries the README's recipes on a fresh Debian bookworm. debootstrap
# (variant minbase) builds a clean root from this machine's own apt sources
# and apt settings, and nothing else reaches the network. Each recipe gets a
# copy of that root of its own, with a clone of this repository's committed
# HEAD in /root/orvanel, and runs there as root in a chroot:
#   run      ./run.sh: passes when the editor's window appears on an X server
#            (an Xvfb on this machine, its socket shared into the root, so
#            that the root holds only what ./run.sh installs); the editor is
#            then stopped
#   test     ./test.sh with ORVANEL_SKIP_WINDOWS=1: the Windows stage, which
#            cross-builds Qt for an hour or more, is left out for time
#   user     the same ./test.sh run by a user with sudo (the README's other
#            case) in a home folder only that user may enter
#   package  the "As a Debian package" recipe: scripts/install-deps.sh
#            package, scripts/build.sh, cpack -G DEB, apt install of the .deb
# Prints one PASS or FAIL line per recipe (with the log's path) and exits
# non-zero when any failed. Logs and roots stay in the work folder until the
# next run.
# Usage: scripts/check-fresh-machine.sh [run] [test] [user] [package]  (default: all)
# Needs root (debootstrap, chroot, mounts). ORVANEL_FRESH_DIR is the work
# folder (default /var/tmp/orvanel-fresh); ORVANEL_JOBS is handed on.
set -euo pipefail
cd "$(dirname "$0")/.."
repo=$PWD
[ "$(id -u)" -eq 0 ] || { echo "fresh: needs root (debootstrap, chroot, mount)" >&2; exit 1; }
scripts/install-deps.sh fresh

recipes=("$@")
[ ${#recipes[@]} -gt 0 ] || recipes=(run test user package)
for recipe in "${recipes[@]}"; do
  case $recipe in
    run | test | user | package) ;;
    *) echo "fresh: unknown recipe $recipe (run, test, user, package)" >&2; exit 2 ;;
  esac
done
work=${ORVANEL_FRESH_DIR:-/var/tmp/orvanel-fresh}
jobs=${ORVANEL_JOBS:-$(nproc)}

# The mirror for debootstrap: the first bookworm source of this machine, in
# either the one-line or the deb822 form.
sources=()
for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources; do
  [ -f "$file" ] && sources+=("$file")
done
mirror=$(awk '$1 == "deb" { for (i = 2; i <= NF; i++) if ($i ~ /^[a-z]+:\/\//) { if ($(i + 1) == "bookworm") { print $i; exit } } }' \
  "${sources[@]}" /dev/null)
if [ -z "$mirror" ]; then
  mirror=$(awk 'BEGIN { RS = ""; FS = "\n" }
    { uri = ""; suite = 0
      for (i = 1; i <= NF; i++) {
        if ($i ~ /^URIs:/) { split($i, f, " "); uri = f[2] }
        if ($i ~ /^Suites:/ && $i ~ /[ \t]bookworm([ \t]|$)/) suite = 1
      }
      if (uri != "" && suite) { print uri; exit } }' "${sources[@]}" /dev/null)
fi
[ -n "$mirror" ] || { echo "fresh: no bookworm source in /etc/apt/sources.list*" >&2; exit 1; }

mounted=()
xvfb_pid=""
cleanup() {
  local i
  for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do umount -R -l "${mounted[i]}" 2>/dev/null || true; done
  [ -z "$xvfb_pid" ] || kill "$xvfb_pid" 2>/dev/null || true
}
trap cleanup EXIT

# The clean root, made once per run of this script.
base=$work/base
# The mounts of a run that was killed before its clean-up, deepest first, so
# that removing the old roots never reaches into this machine's /dev or /proc;
# and the removal stays on the folder's own file system besides.
awk -v work="$work/" 'index($2, work) == 1 { print $2 }' /proc/mounts | sort -r |
  while IFS= read -r mount; do umount -R -l "$mount" 2>/dev/null || true; done
rm -rf --one-file-system "$work"
mkdir -p "$work"
echo "fresh: debootstrap bookworm (minbase) from $mirror"
debootstrap --variant=minbase bookworm "$base" "$mirror" >"$work/debootstrap.log" 2>&1 ||
  { echo "fresh: debootstrap failed, see $work/debootstrap.log" >&2; exit 1; }
# This machine's sources and apt settings, so that the root reaches the same
# archives the same way.
rm -f "$base/etc/apt/sources.list"
for file in "${sources[@]}"; do
  cp "$file" "$base$file"
done
for file in /etc/apt/apt.conf /etc/apt/apt.conf.d/*; do
  [ -f "$file" ] && grep -q '^[[:space:]]*Acquire' "$file" && cp "$file" "$base$file"
done
cp -L /etc/resolv.conf "$base/etc/resolv.conf"

# enter ROOT COMMAND...: runs COMMAND in ROOT's repository clone with a
# clean environment.
enter() {
  local root=$1
  shift
  chroot "$root" /usr/bin/env -i HOME=/root PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
    LANG=C.UTF-8 TERM=dumb ORVANEL_JOBS="$jobs" ${DISPLAY:+DISPLAY=$DISPLAY} ${ORVANEL_SKIP_WINDOWS:+ORVANEL_SKIP_WINDOWS=1} \
    /bin/bash -c "cd /root/orvanel && $*"
}

# prepare NAME: a copy of the clean root with the clone and the kernel's
# file systems, in $root (not printed: the mounts are recorded here).
prepare() {
  root=$work/$1
  cp -a "$base" "$root"
  git clone -q "$repo" "$root/root/orvanel"
  mount -t proc proc "$root/proc"
  mounted+=("$root/proc")
  mount --rbind /dev "$root/dev"
  mount --make-rslave "$root/dev"
  mounted+=("$root/dev")
  mount -t sysfs sysfs "$root/sys"
  mounted+=("$root/sys")
}

# The editor's window: the X server's tree names it by its title.
editor_window_shown() {
  xwininfo -display "$DISPLAY" -root -tree 2>/dev/null | grep -q '"Orvanel Dat Editor'
}

recipe_run() {
  local root=$1 log=$2 display pid waited=0
  for display in $(seq 90 140); do
    [ -e "/tmp/.X11-unix/X$display" ] || [ -e "/tmp/.X$display-lock" ] || break
  done
  Xvfb ":$display" -screen 0 1024x768x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
  xvfb_pid=$!
  export DISPLAY=:$display
  while [ ! -e "/tmp/.X11-unix/X$display" ]; do sleep 1; done
  mkdir -p "$root/tmp/.X11-unix"
  mount --bind /tmp/.X11-unix "$root/tmp/.X11-unix"
  mounted+=("$root/tmp/.X11-unix")
  # A process group of its own, so that stopping it stops the build or the
  # editor and whatever they started.
  setsid bash -c "$(declare -f enter); jobs=$jobs; enter '$root' ./run.sh" >"$log" 2>&1 &
  pid=$!
  # The build comes first: allow an hour for the window.
  while ! editor_window_shown; do
    if ! kill -0 "$pid" 2>/dev/null; then
      wait "$pid" || true
      echo "./run.sh ended before the editor's window appeared" >>"$log"
      unset DISPLAY
      return 1
    fi
    ((waited += 5)) && [ $waited -lt 3600 ] || { kill -- -"$pid"; echo "no window within an hour" >>"$log"; return 1; }
    sleep 5
  done
  echo "the editor's window appeared after about $waited s; stopping it" >>"$log"
  xwininfo -display "$DISPLAY" -root -tree | grep '"Orvanel Dat Editor' >>"$log"
  sleep 2
  kill -- -"$pid"
  wait "$pid" 2>/dev/null || true
  kill "$xvfb_pid" && wait "$xvfb_pid" 2>/dev/null || true
  xvfb_pid=""
  unset DISPLAY
}

recipe_test() {
  ORVANEL_SKIP_WINDOWS=1 enter "$1" ./test.sh >"$2" 2>&1
}

# The user dev with sudo, as a desktop's installer makes one; the clone in
# its home, which Debian 12 makes for the user alone (mode 0700).
recipe_user() {
  local root=$1 log=$2
  chroot "$root" /bin/bash -c 'apt-get install -y -qq sudo && useradd -m -s /bin/bash dev &&
    chmod 0700 /home/dev && echo "dev ALL=(ALL) NOPASSWD: ALL" >/etc/sudoers.d/dev' >"$log" 2>&1 || return 1
  mv "$root/root/orvanel" "$root/home/dev/orvanel"
  chroot "$root" chown -R dev:dev /home/dev/orvanel
  chroot "$root" /usr/bin/env -i PATH=/usr/local/bin:/usr/bin:/bin LANG=C.UTF-8 \
    /usr/bin/sudo -u dev -H /usr/bin/env ORVANEL_JOBS="$jobs" ORVANEL_SKIP_WINDOWS=1 TERM=dumb \
    /bin/bash -c 'cd ~/orvanel && ./test.sh' >>"$log" 2>&1
}

recipe_package() {
  enter "$1" 'scripts/install-deps.sh package && scripts/build.sh && (cd build && cpack -G DEB) &&
    apt-get install -y -qq ./build/orvanel-dat-editor_*.deb && orvanel-dat --version && QT_QPA_PLATFORM=offscreen orvanel-dat-editor --version' \
    >"$2" 2>&1
}

status=0
for recipe in "${recipes[@]}"; do
  prepare "$recipe"
  log=$work/$recipe.log
  start=$SECONDS
  if "recipe_$recipe" "$root" "$log"; then
    result=PASS
  else
    result=FAIL
    status=1
  fi
  case $recipe in
    run) what="./run.sh starts the editor" ;;
    test) what="./test.sh (Windows stage left out for time: ORVANEL_SKIP_WINDOWS=1)" ;;
    user) what="./test.sh as a user with sudo (Windows stage left out as above)" ;;
    package) what="install-deps.sh package && build.sh, cpack, apt install" ;;
  esac
  echo "$result $recipe: $what ($(((SECONDS - start) / 60)) min, log $log)"
  [ $result = PASS ] || tail -n 15 "$log" | sed 's/^/    /'
done
exit $status
