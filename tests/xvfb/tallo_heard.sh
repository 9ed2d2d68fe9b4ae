#!/usr/bin/env bash
# Hears what Orca, the GNOME screen reader, says of the real tallo: under a
# private X server with openbox, in a D-Bus session of its own with the
# accessibility bus, Orca with speech off in its own settings (it still logs
# every utterance, and starts no speech server, which hangs on a machine
# without sound). tallo_heard.py says what each check does.
#
#   tallo_heard.sh TALLO TALLO_MAKE_DEMO CHECK   CHECK: follow, find, page, late or nogame
#
# The demo folder is written afresh into a folder of the run's own, with
# settings of the run's own. Exits 0 when Orca said what it should, 1 when
# not, and 77 (skipped), saying why, when Orca or another tool is missing.
#
# Everything but the X server runs in a PID namespace of its own: when it
# ends, the kernel ends whatever it started that still runs (the
# accessibility bus, its registry daemon, dconf), and nothing else; and
# Orca's check for another Orca of the same user sees only this namespace,
# so that runs at the same time, or a user's own Orca, neither stop it nor
# are stopped. The X server is stopped by its process id.
set -euo pipefail

if (($# != 3)); then
  echo "usage: $0 TALLO TALLO_MAKE_DEMO CHECK" >&2
  exit 2
fi
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# Debian's own python, which python3-pyatspi and Orca are installed for.
python=/usr/bin/python3

for tool in orca openbox Xvfb dbus-run-session dbus-daemon dbus-send xdotool unshare; do
  if ! command -v "$tool" >/dev/null; then
    echo "SKIP: $tool is not installed"
    exit 77
  fi
done
if [[ ! -x /usr/libexec/at-spi-bus-launcher ]]; then
  echo "SKIP: at-spi2-core is not installed (no /usr/libexec/at-spi-bus-launcher)"
  exit 77
fi
if [[ ! -x $python ]] || ! "$python" -c 'import pyatspi' 2>/dev/null; then
  echo "SKIP: python3-pyatspi is not installed"
  exit 77
fi

tallo=$1
make_demo=$2
check=$3

if [[ ${TALLO_HEARD_NAMESPACE:-} == "$$" ]]; then
  # Inside the namespace (its first process, which is how the script knows):
  # the session bus ends with the script it runs.
  exec dbus-run-session -- "$python" "$here/tallo_heard.py" --work "$TALLO_HEARD_WORK" --tallo "$tallo" \
    --demo "$TALLO_HEARD_WORK/demo" --check "$check"
fi

# --kill-child: a run that is killed takes the namespace with it.
namespace=(--pid --fork --mount-proc --kill-child)
((EUID == 0)) || namespace+=(--map-root-user)
if ! unshare "${namespace[@]}" true 2>/dev/null; then
  echo "SKIP: this system makes no PID namespace here (unshare --pid)"
  exit 77
fi

work=$(mktemp -d)
xvfb_pid=
cleanup() {
  if [[ -n $xvfb_pid ]]; then
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
  fi
  if [[ -n ${TALLO_HEARD_KEEP:-} ]]; then
    echo "kept: $work"
  else
    rm -rf "$work"
  fi
}
trap cleanup EXIT

"$make_demo" "$work/demo" >/dev/null

# Nothing of the user's session: the run's own folders, buses and settings.
unset DBUS_SESSION_BUS_ADDRESS AT_SPI_BUS_ADDRESS WAYLAND_DISPLAY DISPLAY SESSION_MANAGER \
  SPEECHD_ADDRESS SPEECHD_SOCKET SPEECHD_PORT GTK_MODULES NO_AT_BRIDGE QT_ACCESSIBILITY
for sub in runtime config data cache home; do mkdir -m 700 "$work/$sub"; done
export XDG_RUNTIME_DIR=$work/runtime XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data \
  XDG_CACHE_HOME=$work/cache HOME=$work/home
# Orca's words and tallo's in English, whatever the machine's language.
export LANG=C.UTF-8 LC_ALL=C.UTF-8 LANGUAGE=en
# A save is read a tenth of a second after it is written.
mkdir -p "$XDG_CONFIG_HOME/Tallo"
printf '[Settings]\nFollowSettleMilliseconds=100\n' >"$XDG_CONFIG_HOME/Tallo/Tallo.conf"

# The X server is started out here, beside the other tests' own: its lock
# file names it by the process id that they see.
# shellcheck source=xvfb_server.sh
source "$here/xvfb_server.sh"
start_xvfb "$work" || exit 1

status=0
TALLO_HEARD_NAMESPACE=1 TALLO_HEARD_WORK=$work unshare "${namespace[@]}" "$BASH" "${BASH_SOURCE[0]}" "$@" || status=$?
exit "$status"
