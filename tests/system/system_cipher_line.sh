#!/usr/bin/env bash
# Start-up probes the bundled SQLCipher and prints its version on standard output while the
# program runs (a line that only shows up at exit would be lost to a log reader).
# shellcheck source=SCRIPTDIR/lib.sh
source "$(dirname "$0")/lib.sh"
qv_init cipher_line "$1"
qv_start_xvfb
qv_start_shown main
line="[db] SQLCipher: 4.5.5 community"
qv_wait_until "$QV_WAIT_SECONDS" grep -qxF -- "$line" "$QV_TMP/main.out" ||
  qv_fail "standard output has no line '$line' (lines with [db]: '$(grep -F '[db]' "$QV_TMP/main.out" || true)')"
qv_finish
