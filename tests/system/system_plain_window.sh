#!/usr/bin/env bash
# Without a window manager: one main window titled "Quorvel", with a plain title (no header bar),
# at 1320x840 once start-up has run, with a program-specified minimum size of 420 by 560.
# shellcheck source=SCRIPTDIR/lib.sh
source "$(dirname "$0")/lib.sh"
qv_init plain_window "$1"
qv_start_xvfb
qv_start_shown main

qv_expect_eq "WM_NAME" Quorvel "$(qv_wm_name_of "$QV_WINDOW")"
if qv_has_client_side_title_bar "$QV_WINDOW"; then
  qv_fail "window has a header bar (_MOTIF_WM_HINTS: $(qv_prop "$QV_WINDOW" _MOTIF_WM_HINTS))"
fi

size_is() { [ "$(qv_window_size "$QV_WINDOW")" = "$1" ]; }
min_size_is() { [ "$(qv_min_size "$QV_WINDOW")" = "$1" ]; }
qv_wait_until "$QV_WAIT_SECONDS" size_is 1320x840 ||
  qv_fail "size after start-up: expected 1320x840, got $(qv_window_size "$QV_WINDOW")"
qv_wait_until "$QV_WAIT_SECONDS" min_size_is "420 by 560" ||
  qv_fail "minimum size: expected '420 by 560', got '$(qv_min_size "$QV_WINDOW")'"

# Counted after start-up, so a window opened by a later step is caught too.
qv_expect_eq "windows on screen" 1 "$(qv_visible_windows_of "$QV_PID" | wc -l)"
qv_finish
