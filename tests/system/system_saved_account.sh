#!/usr/bin/env bash
# A start with an account saved in the desktop keyring opens on the signed-in shell, never on the
# login screen; with the entry taken out again the next start is signed out. The keyring is one of
# the test's own, so the other tests running meanwhile still start signed out.
# shellcheck source=SCRIPTDIR/lib.sh
source "$(dirname "$0")/lib.sh"
qv_own_keyring "$@"
qv_init saved_account "$1"
qv_unlock_keyring
qv_start_server
qv_store_account "$QV_SERVER_PORT"
support=$(qv_support_dir)
mkdir -p "$support"
printf '{"device_id":"desk-0123456789abcdef0123456789abcdef","language":"vi"}' >"$support/app_state.json"

qv_start_xvfb
export QV_STARTUP_TRACE=1
start_and_wait_for() {  # <log name> <home kind>
  qv_start_program "$1"
  qv_wait_until "$QV_WAIT_SECONDS" grep -qF "app: first frame of the $2" "$QV_TMP/$1.err" ||
    qv_fail "the $1 start never drew the $2"
  if grep -qF "app: first frame of the login" "$QV_TMP/$1.err" && [ "$2" != login ]; then
    qv_fail "the $1 start drew the login screen before the $2"
  fi
  qv_stop_program "$QV_PID"
}
start_and_wait_for signed_in shell
secret-tool clear xdg:schema com.maravanesoft.quorvel.SecureStorage key "$QV_ACCOUNTS_ENTRY"
start_and_wait_for signed_out login
qv_finish
