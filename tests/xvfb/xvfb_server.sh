# Sourced by the tests that run the real tallo under a private X server.
#
#   start_xvfb WORK_FOLDER
#
# Starts Xvfb on a display number it picks itself (it writes the number to a
# descriptor), exports DISPLAY and sets xvfb_pid, so that the caller stops
# it by its process id. Returns 1, with Xvfb's log on standard error, when it
# does not start.
start_xvfb() {
  local work=$1 display=
  # The file is made first: the loop below may read it before the shell
  # that starts Xvfb has opened it for Xvfb's descriptor.
  : >"$work/display"
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
  xvfb_pid=$!
  for _ in $(seq 100); do
    display=$(tr -d '[:space:]' <"$work/display")
    [[ -n $display ]] && break
    kill -0 "$xvfb_pid" 2>/dev/null || break
    sleep 0.1
  done
  if [[ -z $display ]]; then
    echo "FAIL: Xvfb did not start" >&2
    cat "$work/xvfb.log" >&2
    return 1
  fi
  export DISPLAY=:$display
  echo "Xvfb (pid $xvfb_pid) on $DISPLAY"
}
