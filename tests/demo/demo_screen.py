#!/usr/bin/python3
# Drives the running client through the accessibility tree, as an assistive tool would: signs in
# against the demo server, reads what the conversation list and the open conversation show, and
# sends a message with Enter. Every wait has a generous cap; nothing here measures speed.
#
#   demo_screen.py <client pid> <server base URL> <window id>
import json
import re
import subprocess
import sys
import time
import urllib.request
import warnings

import gi

gi.require_version('Atspi', '2.0')
from gi.repository import Atspi  # noqa: E402

# The interface getters this version of the bindings has are called deprecated; they still work.
warnings.filterwarnings('ignore', category=DeprecationWarning)

WAIT_SECONDS = 120
MAX_NODES = 40000
MAX_DEPTH = 80
# The marks of an own message as the icon font draws them.
SENT_MARKS = {'\U000f012c', '\U000f012d'}  # sent; delivered or seen
SENDING_MARK = '\U000f0150'

pid, base_url, window = int(sys.argv[1]), sys.argv[2], sys.argv[3]


def fail(message):
    print('FAIL: ' + message, file=sys.stderr)
    sys.exit(1)


def log(message):
    print('[demo] ' + message, file=sys.stderr)


def control(path, body=None):
    data = None if body is None else json.dumps(body).encode()
    request = urllib.request.Request(base_url + path.lstrip('/'), data=data, method='GET' if body is None else 'POST')
    with urllib.request.urlopen(request, timeout=30) as answer:
        return json.loads(answer.read().decode())


def application():
    desktop = Atspi.get_desktop(0)
    for i in range(desktop.get_child_count()):
        app = desktop.get_child_at_index(i)
        try:
            if app is not None and app.get_process_id() == pid:
                # Each look reads the tree afresh: rows scrolled into view change what shows.
                app.clear_cache()
                return app
        except gi.repository.GLib.Error:
            continue
    return None


def text_of(node):
    try:
        text = node.get_text_iface()
        if text is not None:
            return text.get_text(0, text.get_character_count())
    except gi.repository.GLib.Error:
        pass
    return ''


def showing(node):
    try:
        return node.get_state_set().contains(Atspi.StateType.SHOWING)
    except gi.repository.GLib.Error:
        return False


# Every shown node in tree order: (node, role name, accessible name, text).
def shown_nodes(root):
    out = []
    stack = [(root, 0)]
    while stack and len(out) < MAX_NODES:
        node, depth = stack.pop()
        try:
            role = node.get_role_name()
            name = node.get_name() or ''
            count = node.get_child_count()
        except gi.repository.GLib.Error:
            continue
        if depth > 0 and not showing(node):
            continue
        out.append((node, role, name, text_of(node) if role in ('label', 'text', 'entry', 'password text') else ''))
        if depth < MAX_DEPTH:
            children = []
            for i in range(count):
                try:
                    child = node.get_child_at_index(i)
                except gi.repository.GLib.Error:
                    child = None
                if child is not None:
                    children.append((child, depth + 1))
            stack.extend(reversed(children))
    return out


def shown_texts(nodes):
    return [t or n for (_, role, n, t) in nodes if role == 'label' and (t or n)]


def wait_for(what, check):
    deadline = time.monotonic() + WAIT_SECONDS
    last = None
    while time.monotonic() < deadline:
        app = application()
        if app is not None:
            last = shown_nodes(app)
            found = check(last)
            if found:
                return found
        time.sleep(0.3)
    texts = shown_texts(last or [])
    what = what() if callable(what) else what
    fail('%s never came; the screen showed: %s' % (what, json.dumps(texts[:200], ensure_ascii=False)))


def node_named(nodes, role, name):
    for node, r, n, _ in nodes:
        if r == role and n == name:
            return node
    return None


# Its accessible action, or a click at its middle as a pointer would.
def act(node, what):
    action = node.get_action_iface()
    if action is not None and action.get_n_actions() > 0:
        action.do_action(0)
        return
    component = node.get_component_iface()
    if component is None:
        fail(what + ' can be neither activated nor clicked')
    box = component.get_extents(Atspi.CoordType.SCREEN)
    x, y = box.x + box.width // 2, box.y + box.height // 2
    subprocess.run(['xdotool', 'mousemove', '--sync', str(x), str(y), 'click', '1'], check=True, timeout=30)


def set_text(node, text, what):
    editable = node.get_editable_text_iface()
    if editable is None or not editable.set_text_contents(text):
        fail('could not write into ' + what)


# The message field: the lowest editable field of the window (a search field sits above it).
def composer_of(nodes):
    fields = [n for n, r, _, _ in nodes if r in ('text', 'entry') and n.get_editable_text_iface() is not None]
    if not fields:
        return None
    return max(fields, key=lambda n: n.get_component_iface().get_extents(Atspi.CoordType.SCREEN).y)


WHEEL_UP, WHEEL_DOWN = '4', '5'


# Three notches of the wheel over the messages, just above the message field.
def scroll_messages(nodes, button):
    composer = composer_of(nodes)
    if composer is None:
        return
    box = composer.get_component_iface().get_extents(Atspi.CoordType.SCREEN)
    x, y = box.x + box.width // 2, max(0, box.y - 200)
    subprocess.run(['xdotool', 'mousemove', '--sync', str(x), str(y), 'click', '--repeat', '3', button],
                   check=False, timeout=30)


# A bubble's text: the body, maybe with room kept after it for its time (and an own message's mark).
def bubble_shows(text, body):
    return text == body or (text.startswith(body) and re.fullmatch(r'\s+\d\d:\d\d(\s+\S)?', text[len(body):]) is not None)


# The preview a conversation row shows: its last message, maybe after a sender's name.
def row_shows(texts, preview):
    return any(t == preview or t.endswith(': ' + preview) for t in texts)


def sign_in():
    def form(nodes):
        login = node_named(nodes, 'entry', 'Email hoặc số điện thoại')
        password = node_named(nodes, 'password text', 'Mật khẩu')
        button = node_named(nodes, 'push button', 'Đăng nhập')
        return (login, password, button) if login and password and button else None

    login, password, button = wait_for('the login form', form)
    set_text(login, 'demo@example.com', 'the login field')
    set_text(password, 'demo', 'the password field')
    act(button, 'the sign-in button')
    log('signed in')


def check_list():
    conversations = []

    # The server's own list each time: a message that arrives meanwhile moves a preview.
    def listed(nodes):
        conversations[:] = control('__control/chat')['conversations']
        texts = shown_texts(nodes)
        return all(c['name'] in texts and row_shows(texts, c['last_message']) for c in conversations) and texts

    texts = wait_for('every conversation with its preview', listed)
    raw = [t for t in texts if t.lstrip().startswith('{') or 'null' == t or '01/01/70' in t or t == '(Không tên)']
    if raw:
        fail('the list shows raw data: ' + json.dumps(raw, ensure_ascii=False))
    log('the list shows %d conversations with their previews' % len(conversations))


def open_conversation(model, conversation_id):
    conversation = next(c for c in model['conversations'] if c['id'] == conversation_id)
    tile = wait_for('the row of ' + conversation['name'],
                    lambda nodes: next((n for n, r, name, _ in nodes if name == conversation['name'] and r == 'list item'), None))
    act(tile, 'the row of ' + conversation['name'])
    bodies = [m['content'] for m in model['messages'][conversation_id]
              if m['message_type'] == 'text' and m['content'] and not m.get('metadata', {}).get('type')]
    # The list shows the newest messages; the wheel brings the older ones up until each was seen.
    seen = set()

    def every_text_seen(nodes):
        texts = shown_texts(nodes)
        seen.update(b for b in bodies if any(bubble_shows(t, b) for t in texts))
        if len(seen) == len(bodies):
            return True
        scroll_messages(nodes, WHEEL_UP)
        return False

    wait_for(lambda: 'the texts of %s (seen: %s)' % (conversation['name'], sorted(seen)), every_text_seen)
    log('%s shows its %d texts' % (conversation['name'], len(bodies)))


def mark_after(texts, body):
    shown = [i for i, t in enumerate(texts) if bubble_shows(t, body)]
    if not shown:
        return None
    at = shown[-1]
    for t in texts[at + 1:at + 5]:
        if t in SENT_MARKS or t == SENDING_MARK or t == 'Gửi lỗi':
            return t
    return None


def send(conversation_id, body):
    composer = wait_for('the composer', composer_of)
    set_text(composer, body, 'the composer')
    composer.get_component_iface().grab_focus()
    subprocess.run(['xdotool', 'windowfocus', '--sync', window], check=False, timeout=30)
    subprocess.run(['xdotool', 'key', '--window', window, 'Return'], check=True, timeout=30)

    def stored():
        chat = control('__control/chat')
        return any(m.get('content') == body for m in chat['messages'].get(conversation_id, []))

    deadline = time.monotonic() + WAIT_SECONDS
    while not stored():
        if time.monotonic() > deadline:
            fail('the server never got the message sent with Enter')
        time.sleep(0.3)

    def marked(nodes):
        texts = shown_texts(nodes)
        if 'Gửi lỗi' in texts:
            fail('the message ended as failed')
        mark = mark_after(texts, body)
        if mark is None:
            scroll_messages(nodes, WHEEL_DOWN)  # the newest messages are below the ones read before
        return mark in SENT_MARKS

    wait_for('the sent mark of the message', marked)
    log('the message sent with Enter shows its sent mark')


def main():
    model = control('__control/chat')
    sign_in()
    check_list()
    open_conversation(model, '1')
    send('1', 'Gửi thử từ bản demo')

    # The message of another person comes in on the socket a few seconds after it connected; the
    # direct conversation's last message was the user's own before it.
    def arrived():
        lan = next(c for c in control('__control/chat')['conversations'] if c['id'] == '2')
        return lan['last_message'] if lan.get('last_message_by', {}).get('id') == '2' else None

    deadline = time.monotonic() + WAIT_SECONDS
    while not arrived():
        if time.monotonic() > deadline:
            fail('the message of another person never arrived')
        time.sleep(0.3)
    text = arrived()
    wait_for('the message that arrived', lambda nodes: row_shows(shown_texts(nodes), text))
    log('the arriving message shows in its row')


main()
