#!/usr/bin/env bash
# Starts the client as a new user would and saves its window to screenshots/startup.png in the
# build folder, for people to look at; checks that the picture shows something.
# shellcheck source=SCRIPTDIR/lib.sh
source "$(dirname "$0")/lib.sh"
qv_init screenshot "$1"
[ -n "${QV_SCREENSHOT_DIR:-}" ] || qv_fail "QV_SCREENSHOT_DIR is not set"
qv_start_xvfb
qv_start_shown main
# The start-up's last printed line, then a moment for the root view to draw; neither is checked.
qv_wait_output main "[db] SQLCipher:" 10 || true
sleep 1

picture="$QV_SCREENSHOT_DIR/startup.png"
qv_screenshot "$QV_WINDOW" "$picture"
read -r width height colours < <(identify -format '%w %h %k\n' "$picture")
qv_expect_eq "picture size" "$(qv_window_size "$QV_WINDOW")" "${width}x${height}"
[ "$colours" -gt 1 ] || qv_fail "the picture is a single colour: the window shows nothing"
qv_log "saved $picture (${width}x${height})"
qv_finish
