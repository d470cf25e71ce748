#!/usr/bin/env bash
# The title bar follows the name the window manager announces: a header bar under exactly
# "GNOME Shell", the plain title under any other name or none.
# shellcheck source=SCRIPTDIR/lib.sh
source "$(dirname "$0")/lib.sh"
qv_init title_by_wm_name "$1"
qv_start_xvfb

row=0
# check <expected: header|plain> <stand-in window manager arguments...>
check() {
  local expected=$1
  shift
  row=$((row + 1))
  local what="window manager $*"
  qv_start_fake_wm "$@"
  qv_start_shown "row$row"
  local actual=plain
  qv_has_client_side_title_bar "$QV_WINDOW" && actual=header
  [ "$actual" = "$expected" ] ||
    qv_row_fail "$what: expected a $expected title, got $actual (_MOTIF_WM_HINTS: '$(qv_prop "$QV_WINDOW" _MOTIF_WM_HINTS)')"
  local title
  title=$(qv_wm_name_of "$QV_WINDOW")
  [ "$title" = Quorvel ] || qv_row_fail "$what: WM_NAME '$title', expected 'Quorvel'"
  qv_stop_program "$QV_PID"
  qv_stop_fake_wm
}

check header --name "GNOME Shell"
check plain --name "gnome shell"
check plain --name "GNOME Shell 2"
check plain --name "Stand-in Manager"
check plain --no-name
qv_finish
