#!/usr/bin/env bash
# Under openbox (default configuration) the window keeps the plain title: openbox draws the
# title bar with "Quorvel" and the window has no header bar of its own.
# shellcheck source=SCRIPTDIR/lib.sh
source "$(dirname "$0")/lib.sh"
qv_init openbox_title "$1"
qv_start_xvfb
qv_start_openbox
qv_start_shown main

qv_expect_eq "WM_NAME" Quorvel "$(qv_wm_name_of "$QV_WINDOW")"
if qv_has_client_side_title_bar "$QV_WINDOW"; then
  qv_fail "window has a header bar (_MOTIF_WM_HINTS: $(qv_prop "$QV_WINDOW" _MOTIF_WM_HINTS))"
fi
# _NET_FRAME_EXTENTS is left, right, top, bottom: a title bar drawn by openbox makes the top
# edge the thick one.
extents=$(qv_prop "$QV_WINDOW" _NET_FRAME_EXTENTS)
top=$(printf '%s' "$extents" | cut -d, -f3 | tr -d ' ')
if [ -z "$top" ] || [ "$top" -le 5 ]; then
  qv_fail "openbox drew no title bar (_NET_FRAME_EXTENTS: '$extents')"
fi
qv_expect_eq "title openbox shows" '"Quorvel"' "$(qv_prop "$QV_WINDOW" _NET_WM_VISIBLE_NAME)"
qv_finish
