#!/usr/bin/env bash
# Runs the real tallo on a game folder under a private X server and saves a
# picture of its window.
#
#   tallo_under_xvfb.sh TALLO GAME_FOLDER OUTPUT_PNG [TALLO_REPORT]
#
# Starts Xvfb on a display number it picks itself, waits (bounded) for the
# window, checks that its caption is "<document title> - Tallo" (with
# TALLO_REPORT: exactly the title tallo-report prints, less "Quests for"),
# saves the window to OUTPUT_PNG, then stops tallo and the Xvfb it started,
# each by its process id. With TALLO_DESKTOP_ENTRY naming the desktop entry,
# also checks that the window's class is the entry's StartupWMClass, by
# which a desktop ties the window to its menu entry and icon. Exits 77
# (skipped) when Xvfb or the X tools are missing. TALLO_XVFB_SETTINGS, when
# set, is the settings file the run starts with (what is shown, say).
set -euo pipefail

if (($# < 3)); then
  echo "usage: $0 TALLO GAME_FOLDER OUTPUT_PNG [TALLO_REPORT]" >&2
  exit 2
fi
tallo=$1
folder=$2
output=$3
report=${4:-}

for tool in Xvfb xwininfo xprop import identify; do
  if ! command -v "$tool" >/dev/null; then
    echo "SKIP: $tool is not installed"
    exit 77
  fi
done

work=$(mktemp -d)
# Settings of the run's own, so that the picture is the same whatever the
# user's settings show (the quest map, Follow Saves).
export XDG_CONFIG_HOME=$work/config
if [[ -n ${TALLO_XVFB_SETTINGS:-} ]]; then
  mkdir -p "$XDG_CONFIG_HOME/Tallo"
  printf '%s\n' "$TALLO_XVFB_SETTINGS" >"$XDG_CONFIG_HOME/Tallo/Tallo.conf"
fi
xvfb_pid=
tallo_pid=
cleanup() {
  if [[ -n $tallo_pid ]]; then
    kill "$tallo_pid" 2>/dev/null || true
    wait "$tallo_pid" 2>/dev/null || true
  fi
  if [[ -n $xvfb_pid ]]; then
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT
# A step that fails on its own (a tool that ends in an error) says which.
trap 'echo "FAIL: line $LINENO: $BASH_COMMAND" >&2' ERR

# shellcheck source=xvfb_server.sh
source "$(dirname "${BASH_SOURCE[0]}")/xvfb_server.sh"
start_xvfb "$work" || exit 1

env -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb "$tallo" "$folder" >"$work/tallo.log" 2>&1 &
tallo_pid=$!

window=
for _ in $(seq 150); do
  window=$(xwininfo -root -tree 2>/dev/null | grep -F -- ' - Tallo"' | head -n 1 | awk '{print $1}' || true)
  [[ -n $window ]] && break
  if ! kill -0 "$tallo_pid" 2>/dev/null; then
    echo "FAIL: tallo ended before its window appeared" >&2
    cat "$work/tallo.log" >&2
    exit 1
  fi
  sleep 0.1
done
if [[ -z $window ]]; then
  echo "FAIL: no tallo window appeared" >&2
  exit 1
fi

# The caption as the window manager reads it. The report is loaded before
# the window is shown, so the first caption the window has is already the
# report's, never "Untitled - Tallo": it is read again only while the
# window has none yet, and then checked once.
expected=
if [[ -n $report ]]; then
  title=$("$report" "$folder" | head -n 1)
  expected="${title:11} - Tallo"
fi
caption=
for _ in $(seq 50); do
  caption=$(xprop -id "$window" _NET_WM_NAME | sed -n 's/^_NET_WM_NAME([A-Z0-9_]*) = "\(.*\)"$/\1/p')
  [[ -n $caption ]] && break
  sleep 0.1
done
echo "window $window, caption: '$caption'"
if [[ -n $expected && $caption != "$expected" ]]; then
  echo "FAIL: caption '$caption', expected '$expected'" >&2
  exit 1
elif [[ -z $expected && $caption != "DKSAVE"*" - Tallo" ]]; then
  echo "FAIL: caption '$caption' is not a report's" >&2
  exit 1
fi

if [[ -n ${TALLO_DESKTOP_ENTRY:-} ]]; then
  wanted_class=$(sed -n 's/^StartupWMClass=//p' "$TALLO_DESKTOP_ENTRY")
  # WM_CLASS(STRING) = "instance", "class"
  class=$(xprop -id "$window" WM_CLASS | sed -n 's/^WM_CLASS([A-Z]*) = "[^"]*", "\(.*\)"$/\1/p')
  echo "window class '$class', the desktop entry's '$wanted_class'"
  if [[ -z $wanted_class || $class != "$wanted_class" ]]; then
    echo "FAIL: the window's class '$class' is not the desktop entry's StartupWMClass '$wanted_class'" >&2
    exit 1
  fi
fi

# The first paint may come a little after the window is mapped: take the
# picture again until the window shows more than its background.
mkdir -p "$(dirname "$output")"
for _ in $(seq 50); do
  import -window "$window" "$output"
  colours=$(identify -format '%k' "$output")
  ((colours > 16)) && break
  sleep 0.1
done
echo "saved $output ($colours colours)"
