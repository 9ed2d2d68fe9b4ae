#!/usr/bin/env bash
# tallo without a window as a desktop launcher starts it (the desktop
# entry's Print the Newest Report), under a private X server:
#
#   tallo_launched.sh TALLO GAME_FOLDER
#
# A run that succeeds ends the launcher's startup notice itself (the
# _NET_STARTUP_INFO_BEGIN message on the root window, which xev sees) and
# a run without a launcher sends none; a run that fails shows its failure in
# a message box ("Tallo"), having no terminal to say it on. Stops what it
# started by process id. Exits 77 (skipped) when Xvfb or the X tools are
# missing.
set -euo pipefail

if (($# < 2)); then
  echo "usage: $0 TALLO GAME_FOLDER" >&2
  exit 2
fi
tallo=$1
folder=$2

for tool in Xvfb xev xwininfo; do
  if ! command -v "$tool" >/dev/null; then
    echo "SKIP: $tool is not installed"
    exit 77
  fi
done

work=$(mktemp -d)
export XDG_CONFIG_HOME=$work/config
export CUPS_SERVER=/nonexistent/tallo-no-cups.sock
xvfb_pid=
xev_pid=
tallo_pid=
cleanup() {
  for pid in "$tallo_pid" "$xev_pid" "$xvfb_pid"; do
    if [[ -n $pid ]]; then
      kill "$pid" 2>/dev/null || true
      wait "$pid" 2>/dev/null || true
    fi
  done
  rm -rf "$work"
}
trap cleanup EXIT
trap 'echo "FAIL: line $LINENO: $BASH_COMMAND" >&2' ERR

# shellcheck source=xvfb_server.sh
source "$(dirname "${BASH_SOURCE[0]}")/xvfb_server.sh"
start_xvfb "$work" || exit 1

# What reaches the root window, where startup notices go.
watch_root() {
  xev -root -event property >"$work/xev.log" 2>&1 &
  xev_pid=$!
  sleep 0.5
}
stop_watching() {
  sleep 0.5
  kill "$xev_pid" 2>/dev/null || true
  wait "$xev_pid" 2>/dev/null || true
  xev_pid=
}
run() {
  env -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb "$@" </dev/null >"$work/tallo.log" 2>&1
}

watch_root
run env -u DESKTOP_STARTUP_ID "$tallo" --map "$work/quests.svg" "$folder"
stop_watching
if grep -q _NET_STARTUP_INFO "$work/xev.log"; then
  echo "FAIL: a run without a launcher sent a startup notice" >&2
  exit 1
fi

watch_root
run env DESKTOP_STARTUP_ID="tallo-test-$$_TIME0" "$tallo" --map "$work/quests.svg" "$folder"
stop_watching
if ! grep -q _NET_STARTUP_INFO_BEGIN "$work/xev.log"; then
  echo "FAIL: a launched run that succeeded did not end the launcher's startup notice" >&2
  cat "$work/xev.log" "$work/tallo.log" >&2
  exit 1
fi
echo "a launched run ends its startup notice; one without a launcher sends none"

mkdir -p "$work/empty"
env -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb DESKTOP_STARTUP_ID="tallo-test-$$_TIME1" \
  "$tallo" --print "$work/empty" </dev/null >"$work/tallo.log" 2>&1 &
tallo_pid=$!
box=
for _ in $(seq 100); do
  box=$(xwininfo -root -tree 2>/dev/null | grep -F -- '"Tallo"' | head -n 1 | awk '{print $1}' || true)
  [[ -n $box ]] && break
  if ! kill -0 "$tallo_pid" 2>/dev/null; then
    echo "FAIL: a launched run that failed ended without a message box" >&2
    cat "$work/tallo.log" >&2
    exit 1
  fi
  sleep 0.1
done
if [[ -z $box ]]; then
  echo "FAIL: no message box appeared for a launched run that failed" >&2
  exit 1
fi
if ! grep -q "no Darklands game here" "$work/tallo.log"; then
  echo "FAIL: the failure was not said on standard error too" >&2
  cat "$work/tallo.log" >&2
  exit 1
fi
echo "a launched run that failed shows it in a message box (window $box)"
