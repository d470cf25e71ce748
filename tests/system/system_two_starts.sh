#!/usr/bin/env bash
# Every start is its own instance: a second start while the first runs opens a second window in
# a second process, and the first keeps running.
# shellcheck source=SCRIPTDIR/lib.sh
source "$(dirname "$0")/lib.sh"
qv_init two_starts "$1"
qv_start_xvfb
qv_start_shown first
first_pid=$QV_PID first_window=$QV_WINDOW
qv_start_shown second
second_pid=$QV_PID second_window=$QV_WINDOW

[ "$first_pid" != "$second_pid" ] || qv_fail "both starts ran in one process"
[ "$first_window" != "$second_window" ] || qv_fail "both starts share window $first_window"
qv_alive "$first_pid" || qv_fail "the first instance ended when the second started"
qv_alive "$second_pid" || qv_fail "the second instance ended after showing its window"
qv_expect_eq "first instance's windows on screen" 1 "$(qv_visible_windows_of "$first_pid" | wc -l)"
qv_expect_eq "second instance's windows on screen" 1 "$(qv_visible_windows_of "$second_pid" | wc -l)"
qv_finish
