#!/usr/bin/env bash
# "always_on_top": true in app_state.json keeps the window above others from the start:
# _NET_WM_STATE holds _NET_WM_STATE_ABOVE, without a window manager and under openbox.
# shellcheck source=SCRIPTDIR/lib.sh
source "$(dirname "$0")/lib.sh"
qv_init always_on_top "$1"
qv_start_xvfb

# check <row name>: a fresh user with keep-on-top stored, then the window's state.
check() {
  local name=$1
  qv_use_fresh_home "$QV_TMP/user-$name"
  mkdir -p "$(qv_support_dir)"
  printf '{"always_on_top": true}\n' >"$(qv_support_dir)/app_state.json"
  qv_start_shown "$name"
  qv_wait_until "$QV_WAIT_SECONDS" qv_has_state_above "$QV_WINDOW" ||
    qv_row_fail "$name: _NET_WM_STATE is '$(qv_net_wm_state "$QV_WINDOW")', expected _NET_WM_STATE_ABOVE"
  qv_stop_program "$QV_PID"
}

check no_window_manager
qv_start_openbox
check openbox
qv_finish
