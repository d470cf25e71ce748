#!/usr/bin/env bash
# Signs the real client in against the scripted server's demo data and reads what it shows
# through the accessibility tree (demo_screen.py): every conversation of the demo with its
# preview, the texts of the open conversation, a message sent with Enter that gets its sent
# mark, and the message of another person that arrives after the socket connected.
# shellcheck source=SCRIPTDIR/../system/lib.sh
source "$(dirname "$0")/../system/lib.sh"
if [ -z "${QV_OWN_SESSION:-}" ]; then
  # A session bus of its own, so its accessibility bus is its own too: one shared by the tests
  # running meanwhile would see their windows and their bus launchers.
  export QV_OWN_SESSION=1
  exec env -u DBUS_SESSION_BUS_ADDRESS -u QV_IN_SESSION_BUS bash "$0" "$@"
fi
qv_init demo_sign_in "$1"
root=$(cd "$(dirname "$0")/../.." && pwd)
# This test reads the screen through the accessibility bus, whose socket goes under the runtime
# folder of the bus launcher's environment: the test's own.
export NO_AT_BRIDGE=0
export XDG_RUNTIME_DIR="$QV_TMP/runtime"
mkdir -m 700 -p "$XDG_RUNTIME_DIR"
dbus-update-activation-environment HOME XDG_RUNTIME_DIR XDG_DATA_HOME XDG_CONFIG_HOME XDG_CACHE_HOME ||
  qv_fail "the session bus did not take the test's folders"
# An unlocked keyring of the test's own, where the signed-in account is saved.
eval "$(printf 'qv-demo\n' | gnome-keyring-daemon --unlock --components=secrets 2>/dev/null)"
# A real account saved on this desktop, active: the demo keeps to entries of its own, so it
# neither opens this one nor changes it.
desktop_accounts='{"active":"real.quorvel.test|u-real","accounts":[{"base_url":"https://real.quorvel.test/","user_id":"u-real","name":"Người thật","email":"real@quorvel.test","avatar":null,"legacy_token":"","access_token":"a","refresh_token":"r","access_expires_at":0,"session_id":"s"}]}'
desktop_entry() {
  /usr/bin/python3 - "$@" <<'PY'
import sys
import gi
gi.require_version('Secret', '1')
from gi.repository import Secret
schema = Secret.Schema.new('com.maravanesoft.quorvel.SecureStorage', Secret.SchemaFlags.NONE,
                           {'key': Secret.SchemaAttributeType.STRING})
if sys.argv[1] == 'store':
    Secret.password_store_sync(schema, {'key': 'quorvel_app.accounts'}, Secret.COLLECTION_DEFAULT,
                               'Quorvel: quorvel_app.accounts', sys.argv[2], None)
else:
    print(Secret.password_lookup_sync(schema, {'key': sys.argv[2]}, None) or '')
PY
}
desktop_entry store "$desktop_accounts" || qv_fail "the desktop's account could not be saved in the keyring"
export QUORVEL_KEYRING_SPACE=demo

node "$root/tests/server/server.js" --port 0 --demo --stay >"$QV_TMP/server.out" 2>"$QV_TMP/server.err" &
QV_PIDS+=("$!")
qv_wait_output server "listening " 60 || qv_fail "the demo server never listened"
port=$(awk '/^listening /{print $2; exit}' "$QV_TMP/server.out")
url="http://127.0.0.1:$port/"

support=$(qv_support_dir)
mkdir -p "$support"
printf '{"device_id":"desk-0123456789abcdef0123456789abcdef","language":"vi","current_server":"%s","servers":["%s"]}' \
  "$url" "$url" >"$support/app_state.json"

qv_start_xvfb
# The accessibility bus starts on the first call for it; on a loaded machine that can outlast a
# client's first try, so the test waits for it before anything looks for it.
a11y_bus() { dbus-send --session --print-reply --reply-timeout=10000 --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress >/dev/null 2>&1; }
qv_wait_until 120 a11y_bus || qv_fail "the accessibility bus never started"
qv_start_shown client
/usr/bin/python3 "$(dirname "$0")/demo_screen.py" "$QV_PID" "$url" "$QV_WINDOW" 2>"$QV_TMP/screen.err" || {
  cat "$QV_TMP/screen.err" >&2
  [ -n "${QV_SCREENSHOT_DIR:-}" ] && qv_screenshot "$QV_WINDOW" "$QV_SCREENSHOT_DIR/demo-sign-in-failed.png"
  qv_fail "the demo did not show what it should"
}
cat "$QV_TMP/screen.err" >&2
[ -n "${QV_SCREENSHOT_DIR:-}" ] && qv_screenshot "$QV_WINDOW" "$QV_SCREENSHOT_DIR/demo-sign-in.png"
[ "$(desktop_entry lookup quorvel_app.accounts)" = "$desktop_accounts" ] ||
  qv_fail "the demo changed the desktop's saved accounts"
demo_account_saved() { [ -n "$(desktop_entry lookup demo:quorvel_app.accounts)" ]; }
qv_wait_until 30 demo_account_saved || qv_fail "the demo's signed-in account was not saved in its own entry"
qv_finish
