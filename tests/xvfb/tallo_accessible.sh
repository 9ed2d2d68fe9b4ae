#!/usr/bin/env bash
# Reads the real tallo's window as a screen reader does: under a private X
# server and a D-Bus session of its own, with the accessibility bus of
# at-spi2-core, through pyatspi (tallo_accessible.py says what it checks).
#
#   tallo_accessible.sh TALLO TALLO_MAKE_DEMO TALLO_REPORT
#
# The demo folder is written afresh into a folder of the run's own, and the
# run's settings show the quest map. Exits 77 (skipped), saying why, when
# Xvfb, D-Bus, at-spi2-core, pyatspi or xdotool are missing.
set -euo pipefail

if (($# != 3)); then
  echo "usage: $0 TALLO TALLO_MAKE_DEMO TALLO_REPORT" >&2
  exit 2
fi
tallo=$1
make_demo=$2
report=$3
here=$(dirname "${BASH_SOURCE[0]}")

# Debian's own python, which the python3-pyatspi package installs for.
python=/usr/bin/python3
[[ -x $python ]] || python=$(command -v python3 || true)
for tool in Xvfb dbus-run-session dbus-daemon xdotool; do
  if ! command -v "$tool" >/dev/null; then
    echo "SKIP: $tool is not installed"
    exit 77
  fi
done
if [[ ! -x /usr/libexec/at-spi-bus-launcher ]]; then
  echo "SKIP: at-spi2-core is not installed (no /usr/libexec/at-spi-bus-launcher)"
  exit 77
fi
if [[ -z $python ]] || ! "$python" -c 'import pyatspi' 2>/dev/null; then
  echo "SKIP: python3-pyatspi is not installed"
  exit 77
fi

work=$(mktemp -d)
xvfb_pid=
cleanup() {
  if [[ -n $xvfb_pid ]]; then
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT

"$make_demo" "$work/demo"
mkdir "$work/empty"
# Settings of the run's own: the quest map shown beside the report, whose
# lines are those of tallo-report (without the days left).
export XDG_CONFIG_HOME=$work/config
mkdir -p "$XDG_CONFIG_HOME/Tallo"
printf '[Settings]\nQuestMap=true\nView=report\nDaysLeft=false\n' >"$XDG_CONFIG_HOME/Tallo/Tallo.conf"
# Nothing of the user's session: the run's own bus, found by nobody else.
unset DBUS_SESSION_BUS_ADDRESS AT_SPI_BUS_ADDRESS WAYLAND_DISPLAY
export XDG_RUNTIME_DIR=$work/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"

# shellcheck source=xvfb_server.sh
source "$here/xvfb_server.sh"
start_xvfb "$work" || exit 1

# The session bus and the accessibility bus it starts end with the script.
dbus-run-session -- "$python" "$here/tallo_accessible.py" \
  --tallo "$tallo" --report "$report" --demo "$work/demo" --empty "$work/empty"
