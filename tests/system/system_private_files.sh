#!/usr/bin/env bash
# Nothing the client writes under its data and cache folders can be read by other users: not at
# the first screen of a new machine, and not after a signed-in start that synced conversations.
# shellcheck source=SCRIPTDIR/lib.sh
source "$(dirname "$0")/lib.sh"
qv_own_keyring "$@"
qv_init private_files "$1"
qv_unlock_keyring
qv_start_server
port=$QV_SERVER_PORT

data="$XDG_DATA_HOME/$QV_APPLICATION_ID"
cache="$XDG_CACHE_HOME/$QV_APPLICATION_ID"
# Entries that a group member or anyone else could read or enter.
open_to_others() { find "$data" "$cache" -perm /077 -printf '%m %p\n' 2>/dev/null || true; }
check_private() {  # <moment>
  local open
  open=$(open_to_others)
  [ -z "$open" ] || qv_row_fail "$1: open to others:"$'\n'"$open"
}

qv_start_xvfb
export QV_STARTUP_TRACE=1
qv_start_program first_start
qv_wait_until "$QV_WAIT_SECONDS" grep -qF "app: first frame of the login" "$QV_TMP/first_start.err" ||
  qv_fail "the first start never drew the login screen"
[ -d "$data" ] || qv_fail "the first start made no data folder"
check_private "first screen"
qv_stop_program "$QV_PID"

qv_store_account "$port"
qv_start_program signed_in
qv_wait_until "$QV_WAIT_SECONDS" grep -qF "app: first frame of the shell" "$QV_TMP/signed_in.err" ||
  qv_fail "the signed-in start never drew the shell"
asked_conversations() {
  node -e "require('http').get('http://127.0.0.1:$port/__control/requests', (r) => {
    let b = ''; r.on('data', (c) => (b += c)); r.on('end', () => process.exit(b.includes('get_conversations') ? 0 : 1));
  }).on('error', () => process.exit(1))"
}
qv_wait_until "$QV_WAIT_SECONDS" asked_conversations || qv_fail "the signed-in start never synced"
# The store writes what the first page brought a moment after the answer.
sleep 2
check_private "signed in"
qv_stop_program "$QV_PID"
qv_finish
