#!/usr/bin/env bash
# GTK starts without loading the GL stack (the client draws with cairo), and the application and
# the programs it starts see GDK_GL as the user's environment had it.
# shellcheck source=SCRIPTDIR/lib.sh
source "$(dirname "$0")/lib.sh"
qv_init gl_stack "$1"
[ -f "${QV_PROBE_APP:-}" ] || qv_fail "QV_PROBE_APP does not name the probe application library"
qv_start_xvfb
unset GDK_GL

qv_start_shown main
gl_libraries=$(grep -oE '/[^ ]*lib(GL|GLX|EGL|LLVM)[^ /]*\.so[^ ]*' "/proc/$QV_PID/maps" | sort -u || true)
[ -z "$gl_libraries" ] || qv_row_fail "GL libraries loaded at start: $gl_libraries"
qv_stop_program "$QV_PID"

export QV_APP_LIBRARY="$QV_PROBE_APP" QV_PROBE_ROOT_DELAY_MS=0
row=0
# check <GDK_GL the application must see> [GDK_GL of the environment]
check() {
  row=$((row + 1))
  unset GDK_GL
  [ $# -lt 2 ] || export GDK_GL=$2
  qv_start_program "row$row"
  unset GDK_GL
  local line=""
  if qv_wait_output "row$row" "GDK_GL: "; then
    line=$(grep -m1 '^GDK_GL: ' "$QV_TMP/row$row.out")
  fi
  [ "$line" = "GDK_GL: $1" ] || qv_row_fail "row $row: expected 'GDK_GL: $1', got '$line'"
  qv_stop_program "$QV_PID"
}
check "(unset)"
check always always
qv_finish
