#!/usr/bin/env bash
# Everything after the program name reaches the application's entry point unchanged, in order;
# nothing of it is taken as an option by the host or the toolkit.
# shellcheck source=SCRIPTDIR/lib.sh
source "$(dirname "$0")/lib.sh"
qv_init arguments "$1"
[ -f "${QV_PROBE_APP:-}" ] || qv_fail "QV_PROBE_APP does not name the probe application library"
qv_start_xvfb
export QV_APP_LIBRARY="$QV_PROBE_APP" QV_PROBE_ROOT_DELAY_MS=0

row=0
# check <expected JSON array> [arguments...]
check() {
  local expected=$1
  shift
  row=$((row + 1))
  qv_start_program "row$row" "$@"
  if qv_wait_output "row$row" "args: "; then
    local line
    line=$(grep -m1 '^args: ' "$QV_TMP/row$row.out")
    [ "$line" = "args: $expected" ] || qv_row_fail "arguments ($*): expected 'args: $expected', got '$line'"
  else
    qv_row_fail "arguments ($*): the entry point never ran (process alive: $(qv_alive "$QV_PID" && echo yes || echo no))"
  fi
  qv_stop_program "$QV_PID"
}

check '[]'
check '["a","b"]' a b
check '["a b","--help",""]' "a b" --help ""
check '["--display=:99","ä"]' --display=:99 ä
qv_finish
