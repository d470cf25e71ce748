#!/usr/bin/env bash
# A start with an account saved in the desktop keyring opens on the signed-in shell, never on the
# login screen; with the entry taken out again the next start is signed out. The keyring is one of
# the test's own, so the other tests running meanwhile still start signed out.
# shellcheck source=SCRIPTDIR/lib.sh
source "$(dirname "$0")/lib.sh"
if [ -z "${QV_OWN_KEYRING:-}" ]; then
  # Without a session bus qv_init starts a private one.
  export QV_OWN_KEYRING=1
  exec env -u DBUS_SESSION_BUS_ADDRESS -u QV_IN_SESSION_BUS bash "$0" "$@"
fi
qv_init saved_account "$1"
root=$(cd "$(dirname "$0")/../.." && pwd)

# An unlocked keyring under the test's fresh data folder; it ends with the test's session bus.
eval "$(printf 'qv-system\n' | gnome-keyring-daemon --unlock --components=secrets 2>/dev/null)"

node "$root/tests/server/server.js" --port 0 >"$QV_TMP/server.out" 2>"$QV_TMP/server.err" &
QV_PIDS+=("$!")
qv_wait_output server "listening " 30 || qv_fail "the scripted server never listened"
port=$(awk '/^listening /{print $2; exit}' "$QV_TMP/server.out")

entry=quorvel_app.accounts
store_account() {
  printf '%s' "{\"active\":\"127.0.0.1|sys-user\",\"accounts\":[{\"base_url\":\"http://127.0.0.1:$port/\",\
\"user_id\":\"sys-user\",\"name\":\"Người thử\",\"email\":\"sys@example.test\",\"avatar\":null,\
\"legacy_token\":\"\",\"access_token\":\"acc-sys\",\"refresh_token\":\"ref-sys\",\
\"access_expires_at\":4102444800000,\"session_id\":\"sess-sys\"}]}" |
    secret-tool store --label="$entry" xdg:schema com.maravanesoft.quorvel.SecureStorage key "$entry"
}
store_account || qv_fail "the account could not be stored in the keyring"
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
secret-tool clear xdg:schema com.maravanesoft.quorvel.SecureStorage key "$entry"
start_and_wait_for signed_out login
qv_finish
