#!/usr/bin/env bash
# The window icon comes from data/assets/branding/quorvel-icon.png beside the program, set once the
# window's first frame is on screen; a bundle without that file still opens its window, only
# without an icon.
# shellcheck source=SCRIPTDIR/lib.sh
source "$(dirname "$0")/lib.sh"
qv_init icon "$1"
qv_start_xvfb

icon_file="$QV_BUNDLE/data/assets/branding/quorvel-icon.png"
[ -f "$icon_file" ] || qv_fail "the bundle has no icon at $icon_file"
qv_has_icon() { [[ "$(qv_icon_size "$1")" =~ ^[1-9][0-9]*,\ [1-9][0-9]*$ ]]; }
qv_start_shown with_icon
qv_wait_until "$QV_WAIT_SECONDS" qv_has_icon "$QV_WINDOW" ||
  qv_row_fail "with the icon file: _NET_WM_ICON is '$(qv_icon_size "$QV_WINDOW")'"
qv_stop_program "$QV_PID"

# A copy of the bundle: the program itself copied (the host finds its folder from
# /proc/self/exe), the libraries shared, the assets linked one by one minus the icon.
copy="$QV_TMP/bundle-without-icon"
mkdir -p "$copy"
cp "$QV_PROGRAM" "$copy/"
ln -s "$QV_BUNDLE/lib" "$copy/lib"
cp -rs "$(realpath "$QV_BUNDLE/data")" "$copy/data"
# Only ever the link in the copy goes, never the bundle's own file.
[ -L "$copy/data/assets/branding/quorvel-icon.png" ] || qv_fail "the copy's icon is not a link"
rm "$copy/data/assets/branding/quorvel-icon.png"
# The start-up trace says when the icon would have been set.
QV_STARTUP_TRACE=1 QV_PROGRAM_OVERRIDE="$copy/$(basename "$QV_PROGRAM")" qv_start_shown without_icon
qv_told_no_icon() { grep -q "host: no window icon" "$QV_TMP/without_icon.err"; }
qv_wait_until "$QV_WAIT_SECONDS" qv_told_no_icon || qv_row_fail "without the icon file: the program never gave up the icon"
size=$(qv_icon_size "$QV_WINDOW")
[ -z "$size" ] || qv_row_fail "without the icon file: _NET_WM_ICON is '$size', expected none"
qv_expect_eq "program that ran" "$copy/$(basename "$QV_PROGRAM")" "$(readlink "/proc/$QV_PID/exe")"
qv_finish
