# shellcheck shell=bash
# Shared helpers of the system tests: a private Xvfb per test, window managers, starting the
# program with private XDG folders, finding and inspecting its windows from outside, and cleanup
# of everything the test started. Every wait is bounded; nothing here waits forever.
#
# A test script sources this file, then calls qv_init with its name and the program's path:
#   source "$(dirname "$0")/lib.sh"; qv_init plain_window "$1"; qv_start_xvfb

set -Eeuo pipefail

# How long any single wait may take before the test gives up, in seconds.
QV_WAIT_SECONDS="${QV_WAIT_SECONDS:-30}"
QV_APPLICATION_ID="com.maravanesoft.quorvel"

QV_PIDS=()      # started processes, stopped last-started first
QV_XVFB_PID=""  # stopped after every client

qv_log() { printf '[system] %s\n' "$*" >&2; }

# Prints what the started programs wrote, so a failure explains itself.
qv_dump_logs() {
  local file
  for file in "$QV_TMP"/*.out "$QV_TMP"/*.err; do
    [ -s "$file" ] || continue
    printf -- '----- %s (last 40 lines)\n' "$(basename "$file")" >&2
    tail -n 40 "$file" >&2
  done
}

qv_fail() {
  printf 'FAIL: %s\n' "$*" >&2
  # Inside $(...) the calling shell reports the failure again and shows the logs once.
  [ "$BASH_SUBSHELL" -eq 0 ] && qv_dump_logs
  exit 1
}

# Table tests note a failed row and go on, so one run reports every row; qv_finish then fails.
QV_FAILURES=()
qv_row_fail() {
  printf 'FAIL: %s\n' "$*" >&2
  QV_FAILURES+=("$*")
}

qv_finish() {
  if [ "${#QV_FAILURES[@]}" -gt 0 ]; then
    qv_dump_logs
    printf 'FAILED ROWS (%d):\n' "${#QV_FAILURES[@]}" >&2
    printf '  %s\n' "${QV_FAILURES[@]}" >&2
    exit 1
  fi
  qv_log "$QV_TEST_NAME: passed"
}

qv_expect_eq() {  # description expected actual
  [ "$2" = "$3" ] || qv_fail "$1: expected '$2', got '$3'"
}

qv_stop_pid() {
  local pid=$1
  kill -0 "$pid" 2>/dev/null || return 0
  kill -TERM "$pid" 2>/dev/null || true
  local _
  for _ in $(seq 30); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -KILL "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
}

qv_cleanup() {
  local status=$?
  trap - EXIT INT TERM ERR
  set +e
  local i
  for ((i = ${#QV_PIDS[@]} - 1; i >= 0; i--)); do qv_stop_pid "${QV_PIDS[$i]}"; done
  [ -n "$QV_XVFB_PID" ] && qv_stop_pid "$QV_XVFB_PID"
  if [ -n "${QV_KEEP_TMP:-}" ]; then
    qv_log "kept $QV_TMP"
  else
    rm -rf "$QV_TMP"
  fi
  exit "$status"
}

# qv_init <test name> <path of the program>
qv_init() {
  QV_TEST_NAME=$1
  QV_PROGRAM=$(realpath "$2")
  # shellcheck disable=SC2034  # read by the test scripts
  QV_BUNDLE=$(dirname "$QV_PROGRAM")
  [ -x "$QV_PROGRAM" ] || { echo "FAIL: no program at $2" >&2; exit 1; }
  # Without a session bus GLib would start one per process; give the test a private one instead.
  if [ -z "${DBUS_SESSION_BUS_ADDRESS:-}" ] && [ -z "${QV_IN_SESSION_BUS:-}" ] &&
    command -v dbus-run-session >/dev/null; then
    export QV_IN_SESSION_BUS=1
    exec dbus-run-session -- bash "$0" "$2"
  fi
  QV_TMP=$(mktemp -d "/tmp/qv-system-$QV_TEST_NAME.XXXXXX")
  trap qv_cleanup EXIT
  trap 'exit 130' INT
  trap 'exit 143' TERM
  trap 'qv_fail "command failed at ${BASH_SOURCE[0]##*/}:$LINENO: $BASH_COMMAND"' ERR
  qv_use_fresh_home "$QV_TMP/user"
  export GDK_BACKEND=x11
  # The accessibility bus is not under test and only adds start-up noise.
  export NO_AT_BRIDGE=1
  unset QV_APP_LIBRARY
}

# Points HOME and the XDG folders at a new, empty folder: the program starts as on a new machine.
qv_use_fresh_home() {
  local home=$1
  mkdir -p "$home/data" "$home/config" "$home/cache"
  export HOME="$home" XDG_DATA_HOME="$home/data" XDG_CONFIG_HOME="$home/config"
  export XDG_CACHE_HOME="$home/cache"
}

# The application support folder the program reads "app_state.json" from.
qv_support_dir() { printf '%s/%s\n' "$XDG_DATA_HOME" "$QV_APPLICATION_ID"; }

# Microseconds since the epoch, from the shell itself (no process per call).
qv_now_us() { local now=${EPOCHREALTIME/[.,]/}; printf '%s\n' "$((10#$now))"; }

# qv_wait_until <seconds> <command...>: runs the command every 0.1 s until it succeeds; fails
# (status 1) once the seconds have passed, by the wall clock.
qv_wait_until() {
  local seconds=$1
  shift
  local deadline=$(($(qv_now_us) + seconds * 1000000))
  while :; do
    if "$@"; then return 0; fi
    [ "$(qv_now_us)" -lt "$deadline" ] || return 1
    sleep 0.1
  done
}

qv_start_xvfb() {
  local display_file="$QV_TMP/xvfb.display"
  exec {qv_display_fd}>"$display_file"
  Xvfb -displayfd "$qv_display_fd" -screen 0 1920x1080x24 -nolisten tcp -noreset \
    >"$QV_TMP/xvfb.log" 2>&1 &
  QV_XVFB_PID=$!
  exec {qv_display_fd}>&-
  qv_wait_until 10 test -s "$display_file" || qv_fail "Xvfb did not report a display"
  DISPLAY=":$(head -n1 "$display_file")"
  export DISPLAY
  qv_wait_until 10 xdpyinfo >/dev/null 2>&1 || qv_fail "Xvfb on $DISPLAY does not answer"
}

# The name the running window manager announces, or nothing.
qv_wm_name() {
  local check
  check=$(xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | sed -n 's/.*window id # \(0x[0-9a-f]*\).*/\1/p')
  [ -n "$check" ] || return 0
  xprop -id "$check" _NET_WM_NAME 2>/dev/null | sed -n 's/^_NET_WM_NAME(UTF8_STRING) = "\(.*\)"$/\1/p'
}

qv_wm_named() { [ "$(qv_wm_name)" = "$1" ]; }

# Openbox with its default configuration, HOME in the test's folder.
qv_start_openbox() {
  openbox --sm-disable >"$QV_TMP/openbox.out" 2>"$QV_TMP/openbox.err" &
  QV_PIDS+=($!)
  qv_wait_until "$QV_WAIT_SECONDS" qv_wm_named Openbox || qv_fail "openbox did not start"
}

# qv_start_fake_wm [--name NAME | --no-name]; sets QV_WM_PID.
qv_start_fake_wm() {
  [ -x "${QV_FAKE_WM:-}" ] || qv_fail "QV_FAKE_WM does not name the stand-in window manager"
  "$QV_FAKE_WM" "$@" >"$QV_TMP/fake_wm.out" 2>"$QV_TMP/fake_wm.err" &
  QV_WM_PID=$!
  QV_PIDS+=("$QV_WM_PID")
  qv_wait_until "$QV_WAIT_SECONDS" grep -qx ready "$QV_TMP/fake_wm.out" ||
    qv_fail "the stand-in window manager did not start"
}

# Stops the window manager started last with qv_start_fake_wm and waits until it is gone.
qv_stop_fake_wm() {
  qv_stop_pid "$QV_WM_PID"
  qv_wait_until 5 bash -c '! xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id #"' ||
    qv_fail "the stand-in window manager left its check window behind"
}

# qv_start_program <log name> [arguments...]: starts the program (or $QV_PROGRAM_OVERRIDE) with
# the current environment; standard output and error go to $QV_TMP/<log name>.out / .err.
# Sets QV_PID.
qv_start_program() {
  local name=$1
  shift
  "${QV_PROGRAM_OVERRIDE:-$QV_PROGRAM}" "$@" >"$QV_TMP/$name.out" 2>"$QV_TMP/$name.err" &
  QV_PID=$!
  QV_PIDS+=("$QV_PID")
}

qv_stop_program() { qv_stop_pid "$1"; }

# qv_start_shown <log name> [arguments...]: starts the program and waits until its main window is
# on screen. Sets QV_PID and QV_WINDOW.
qv_start_shown() {
  qv_start_program "$@"
  QV_WINDOW=$(qv_wait_main_window "$QV_PID")
  qv_wait_viewable "$QV_WINDOW"
}

qv_alive() { kill -0 "$1" 2>/dev/null; }

# The main window of a process: its normal top-level. The client-leader window GTK also makes for
# each process, menus and tooltips are not.
qv_main_windows() {
  local pid=$1 window
  for window in $(xdotool search --all --pid "$pid" 2>/dev/null || true); do
    if qv_prop "$window" _NET_WM_WINDOW_TYPE | grep -qw _NET_WM_WINDOW_TYPE_NORMAL; then
      printf '%s\n' "$window"
    fi
  done
}

qv_has_main_window() { [ -n "$(qv_main_windows "$1")" ]; }

# Done waiting: the window is there, or the process is gone and never will make it.
qv_main_window_or_gone() { qv_has_main_window "$1" || ! qv_alive "$1"; }

# qv_wait_main_window <pid>: prints the id of the process's main window once it exists (mapped or not).
qv_wait_main_window() {
  local pid=$1
  qv_wait_until "$QV_WAIT_SECONDS" qv_main_window_or_gone "$pid" ||
    qv_fail "process $pid made no main window within ${QV_WAIT_SECONDS}s"
  qv_has_main_window "$pid" || qv_fail "process $pid ended without making a main window"
  qv_main_windows "$pid" | head -n1
}

# IsUnMapped, IsUnviewable or IsViewable.
qv_map_state() {
  xwininfo -id "$1" 2>/dev/null | sed -n 's/^ *Map State: *//p'
}

qv_is_viewable() { [ "$(qv_map_state "$1")" = IsViewable ]; }

qv_wait_viewable() {
  qv_wait_until "$QV_WAIT_SECONDS" qv_is_viewable "$1" ||
    qv_fail "window $1 was not shown within ${QV_WAIT_SECONDS}s (map state: $(qv_map_state "$1"))"
}

# The top-level windows of a process that are on screen.
qv_visible_windows_of() {
  xdotool search --all --onlyvisible --pid "$1" 2>/dev/null || true
}

# "<width>x<height>" of the window's own area (a window manager's frame not included).
qv_window_size() {
  xwininfo -id "$1" 2>/dev/null | awk '/^ *Width:/ {w = $2} /^ *Height:/ {h = $2} END {print w "x" h}'
}

# "<width> by <height>" of the program-specified minimum size in WM_NORMAL_HINTS, or nothing.
qv_min_size() {
  xprop -id "$1" WM_NORMAL_HINTS 2>/dev/null | sed -n 's/^.*program specified minimum size: *//p'
}

# The value part of one property as xprop prints it (empty when the window has none).
qv_prop() {
  local window=$1 property=$2
  xprop -id "$window" "$property" 2>/dev/null | sed -n "s/^$property([A-Za-z0-9_]*) *[:=] *//p"
}

# Exactly the WM_NAME text of the window.
qv_wm_name_of() {
  xprop -id "$1" WM_NAME 2>/dev/null | sed -n 's/^WM_NAME([A-Z0-9_]*) = "\(.*\)"$/\1/p'
}

# Whether GTK drew its own title bar: a client-side decorated window asks the window manager for
# no decorations through _MOTIF_WM_HINTS (flags with the decorations bit, decorations 0); under a
# compositor it also publishes _GTK_FRAME_EXTENTS for its shadow. A window with the window
# manager's title bar has neither.
qv_has_client_side_title_bar() {
  local hints flags decorations
  hints=$(qv_prop "$1" _MOTIF_WM_HINTS)
  if [ -n "$hints" ]; then
    flags=$(printf '%s' "$hints" | cut -d, -f1 | tr -d ' ')
    decorations=$(printf '%s' "$hints" | cut -d, -f3 | tr -d ' ')
    if (((flags & 2) != 0 && decorations == 0)); then return 0; fi
  fi
  [ -n "$(qv_prop "$1" _GTK_FRAME_EXTENTS)" ]
}

# "<width>, <height>" of the first icon in _NET_WM_ICON, or nothing when the window has no icon.
qv_icon_size() {
  xprop -id "$1" -f _NET_WM_ICON 32c ' = $0, $1\n' _NET_WM_ICON 2>/dev/null |
    sed -n 's/^_NET_WM_ICON(CARDINAL) = //p'
}

qv_net_wm_state() { qv_prop "$1" _NET_WM_STATE; }

qv_has_state_above() { qv_net_wm_state "$1" | grep -qw _NET_WM_STATE_ABOVE; }

# qv_wait_output <log name> <fixed text> [seconds]: waits until the program's standard output
# holds a line with the text.
qv_wait_output() {
  local file="$QV_TMP/$1.out" text=$2 seconds=${3:-$QV_WAIT_SECONDS}
  qv_wait_until "$seconds" grep -qF -- "$text" "$file"
}

# qv_screenshot <window> <png file>
qv_screenshot() {
  mkdir -p "$(dirname "$2")"
  import -window "$1" "$2" 2>"$QV_TMP/import.err" || qv_fail "import could not capture window $1"
}

# qv_own_keyring "$@": run first in a test that needs a keyring of its own; the script starts
# again on a private session bus (qv_init makes one) where qv_unlock_keyring can unlock it.
qv_own_keyring() {
  [ -n "${QV_OWN_KEYRING:-}" ] && return 0
  export QV_OWN_KEYRING=1
  exec env -u DBUS_SESSION_BUS_ADDRESS -u QV_IN_SESSION_BUS bash "$0" "$@"
}

# An unlocked keyring under the test's fresh data folder; it ends with the test's session bus.
qv_unlock_keyring() {
  eval "$(printf 'qv-system\n' | gnome-keyring-daemon --unlock --components=secrets 2>/dev/null)"
}

# qv_start_server [server arguments...]: the scripted server on a free port; sets QV_SERVER_PORT.
qv_start_server() {
  local root
  root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
  node "$root/tests/server/server.js" --port 0 --stay "$@" >"$QV_TMP/server.out" 2>"$QV_TMP/server.err" &
  QV_PIDS+=("$!")
  qv_wait_output server "listening " 30 || qv_fail "the scripted server never listened"
  QV_SERVER_PORT=$(awk '/^listening /{print $2; exit}' "$QV_TMP/server.out")
}

# qv_store_account <port>: a signed-in account of the server on that port, saved in the keyring,
# so the next start opens on the shell.
QV_ACCOUNTS_ENTRY=quorvel_app.accounts
qv_store_account() {
  printf '%s' "{\"active\":\"127.0.0.1|sys-user\",\"accounts\":[{\"base_url\":\"http://127.0.0.1:$1/\",\
\"user_id\":\"sys-user\",\"name\":\"Người thử\",\"email\":\"sys@example.test\",\"avatar\":null,\
\"legacy_token\":\"\",\"access_token\":\"acc-sys\",\"refresh_token\":\"ref-sys\",\
\"access_expires_at\":4102444800000,\"session_id\":\"sess-sys\"}]}" |
    secret-tool store --label="$QV_ACCOUNTS_ENTRY" xdg:schema com.maravanesoft.quorvel.SecureStorage \
      key "$QV_ACCOUNTS_ENTRY" || qv_fail "the account could not be stored in the keyring"
}
