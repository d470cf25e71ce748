#!/usr/bin/env bash
# The window stays unmapped until the application has handed over its root and the first frame
# is drawn. The probe application holds its root back for 1.5 s and until the test has seen the
# window unmapped (SIGUSR1), and the window must not appear on screen before the root is set.
# shellcheck source=SCRIPTDIR/lib.sh
source "$(dirname "$0")/lib.sh"
qv_init first_frame "$1"
[ -f "${QV_PROBE_APP:-}" ] || qv_fail "QV_PROBE_APP does not name the probe application library"
qv_start_xvfb
export QV_APP_LIBRARY="$QV_PROBE_APP" QV_PROBE_ROOT_ON_SIGNAL=1
qv_start_program main
window=$(qv_wait_main_window "$QV_PID")
# Past this line the probe's signal handler is in place.
qv_wait_output main "args: " || qv_fail "the probe application never started"

root_set() { grep -qx 'root: set' "$QV_TMP/main.out"; }
# The window's state is read before the marker: a mapped window seen while the marker is still
# missing was certainly mapped before the root was set.
check_not_shown() {
  local state visible
  state=$(qv_map_state "$window")
  visible=$(qv_visible_windows_of "$QV_PID")
  root_set && return 1
  [ "$state" = IsUnMapped ] || qv_fail "window $window is $state before the application set its root"
  [ -z "$visible" ] || qv_fail "windows on screen before the application set its root: $visible"
}

check_not_shown || qv_fail "the root was set before the test let it"
kill -USR1 "$QV_PID"
deadline=$(($(qv_now_us) + QV_WAIT_SECONDS * 1000000))
while [ "$(qv_now_us)" -lt "$deadline" ] && check_not_shown; do sleep 0.1; done
root_set || qv_fail "the probe application never set its root"

qv_wait_viewable "$window"
qv_expect_eq "windows on screen after the first frame" 1 "$(qv_visible_windows_of "$QV_PID" | wc -l)"
qv_finish
