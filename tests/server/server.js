#!/usr/bin/env node
// The scripted Quorvel server for tests and the demo.
//
//   node tests/server/server.js --port 0 [--fixtures DIR] [--demo [--no-arrival]] [--stay] [--tls DIR]
//
// Listens on 127.0.0.1 (port 0: a free one) and prints "listening <port>" as its first line.
// It exits when its standard input closes, so a test that dies never leaves it running; --stay
// keeps it running without a reader on stdin (the demo started in the background). --tls serves
// HTTPS with DIR/key.pem and DIR/cert.pem instead of plain HTTP.
//
// --demo answers from tests/server/demo (with the standing rules of demo/rules.json), and from tests/server/fixtures for what the demo has no
// file of, with the demo chat (tests/server/demo/chat_model.js) set as the chat model, live (below)
// and set again by a fresh start. A few seconds after a client's socket connects, a message of
// another person arrives (once per model); --no-arrival leaves it out. Link previews
// (api-chat "get_link_preview") are answered with a picture of the demo's own files.
//
// Module actions: POST /api/v1/app/<module> with a JSON or multipart body naming "action" is
// answered from <fixtures>/<module>/<action>.json (for a body with "project_id", "task_id", "id", "order_id",
// "item_id", "user_id", "folder", "message_id", "document_id", "session_id" or "conversation_id" first from <action>.<member>-<value>.json, such as <action>.task_id-<id>.json,
// and before that, for a body with "mode", from <action>.task_id-<id>.mode-<mode>.json); a body without "action" from
// <fixtures>/<module>.json. The file's content is the answer body (the server's envelope). The
// token refresh (POST /api/v1/app/auth/refresh, a body without "action") is answered from
// <fixtures>/auth/refresh.json; tests script its refusals (401, 409, ...) with rules.
// Client logs: POST /api/v1/diag/client-log is recorded like every request and answered
// {status: "success", id: "report-<n>"}; tests script other answers with rules.
// Downloads: GET /files/<name> serves <fixtures>/files/<name>; GET /blob/<n>[?seed=<s>] serves n
// bytes of a fixed pattern (byte i = (i * 31 + 7 + s) mod 256, s = 0 without a seed). Both answer "Range: bytes=<start>-[<end>]" with
// 206 and "Content-Range: bytes <start>-<end>/<length>", or 416 with "bytes */<length>" when the
// start lies at or past the end; a rule's headers may replace that Content-Range. Every answer
// carries an ETag of the content, and a Range whose "If-Range" names another gets the whole body (200).
//
// Control (never recorded):
//   GET  /__control/requests  every request so far: method, path, query, headers, remotePort (which
//                             connection it came on), body (JSON),
//                             fields (multipart text fields), files ({field, filename,
//                             contentType, size, sha256}), partOrder (every part's name)
//   POST /__control/reset     forgets requests, rules and socket records
//   POST /__control/fresh     as if just started: drops every socket and idle connection, forgets
//                             requests, rules, sockets and the chat model, restarts the counters
//   POST /__control/script    {rules: [...], append?: bool}; a rule matches on path (exact, or a
//                             prefix ending in "*") and optionally action and `match` (members
//                             of the JSON body, compared as text), applies `times` times
//                             (default: always) and may: delayMs (answer later), exactDelayMs
//                             (answer that long after the request came in, to the
//                             microsecond), status + body
//                             (fail with them; body a JSON value or text), headers (added),
//                             silent (never answer), truncate (send headers and half a body, then
//                             drop the connection), hangUp (read the whole request, record it,
//                             then close the connection without an answer), hold (a name: the
//                             answer waits until a release of that name), emit (a list of
//                             {afterMs, event, args, to?}: each pushed as /__control/emit does,
//                             afterMs after the request came in, whatever the answer's wait)
//   POST /__control/release   {hold}: sends the answers held under that name; answers {released}
//   GET  /__control/sends     how many chat send requests each metadata.client_id has come in
//                             ({<client id>: n}), whatever they were answered; reset forgets them
//   GET  /__control/stats     {inFlight, maxInFlight}
//   GET  /__control/sockets   connected and past sockets: id, namespace, query, headers, auth
//   POST /__control/emit      {event, args: [...], to?}: to every socket, or to a socket id or a
//                             room ("user:<user_id>"); answers {delivered}
//   POST /__control/disconnect drops every connected socket from the server's side (the client
//                             sees a lost connection and reconnects); answers {dropped}
//   POST /__control/chat      sets the chat model (below); answers {ok}
//   GET  /__control/chat      the chat model as it is now (sent messages included)
//   DELETE /__control/chat    drops the model: its actions are answered from fixtures again
//   GET  /__control/sales     the orders the sales model made, oldest first
//   GET  /__control/sales_returns the returns the sales model made, oldest first
//
// Chat model: {conversations: [...], messages: {<conversation id>: [...]}, deltaSupported?,
// userSettings?, live?}. Conversations are listed in the model's order, messages are given oldest first;
// both are the server's own payloads, sent as they are. While a model is set it answers these
// actions of POST /api/v1/app/api-chat (a rule with a status for the action still wins over it,
// and a send then adds nothing; reset keeps the model):
//   get_conversations  page (1), limit (50); with deltaSupported, "updated_after" keeps only the
//                      conversations whose "updated_at" is later (numbers as seconds or ms, texts
//                      without a zone at +07:00) and the answer says delta true. data: {conversations,
//                      has_more, total, delta, delta_supported, user_settings?}
//   get_messages       conversation_id, page (1), per_page (50): page 1 is the newest messages.
//                      With deltaSupported, "after_id" gives the oldest per_page messages after that
//                      one and "before_id" the newest per_page before it (an unknown id: none), with
//                      delta true; without it both are ignored. Every answer lists newest first.
//                      data: {messages, has_more, total (the conversation's count), delta,
//                      delta_supported}
//   send_message       conversation_id, content, message_type, reply_to, metadata: adds the message
//                      {id, conversation_id, sender_id (the body's "id"), content, message_type,
//                      reply_to?, metadata, created_at (now, UTC)} and answers data: {message}; a
//                      second send with the same metadata.client_id in that conversation answers
//                      the first copy and adds nothing. A live model also moves the conversation's
//                      last_message, last_message_at, last_message_by and updated_at to the new
//                      message and emits it as "new_message" to the room "user:<sender id>".
//   mark_as_read       conversation_id: sets the conversation's unread_count to 0 and answers
//                      data: {conversation_id, unread_count: 0}; an unknown id is refused (404).
//
// A fixture's "{{origin}}" reads as the server's own origin ("http://127.0.0.1:<port>").
// Calls: POST /api/v1/call/<path> is answered from <fixtures>/call/<path>.json, else from
// call/<last segment of path>.json (so "42/end" finds call/end.json); GET
// /api/v1/call/recordings/<id>/video serves fixtures/files/call-recording.mp4; "{{room_url}}" reads as the
// room server's address ("ws://127.0.0.1:<port>"), in call and api-callcenter fixtures. The room server (tests/server/room/room_server.js)
// answers "/rtc" on the same port and is controlled through /__control/room.
// Sales model: POST /api/v1/app/api-sales "create_order" (unless a rule with a status answers it)
// makes an order {id, uid, client_order_id, source, offline, body} and answers data: {order}: the
// order of api-sales/create_order.json with the made order's id, uid ("DH00001", ...), customer,
// payment method, lines ("items": name, quantity, price) and their total; a repeat with a
// client_order_id it has seen answers that order and makes none. "create_return" makes a return
// {id, uid ("TH00001", ...), client_return_id, body} and answers data: {return: {id, uid, order_id,
// refund_amount}, message?} (the message of api-sales/create_return.json); a repeat with a
// client_return_id it has seen answers that return and makes none. "price_check" answers the
// changes of api-sales/price_check.json whose product is asked about at another list price. The order is made when the
// request comes in, also when a rule holds its answer. A fresh start forgets them. Tests script
// catalogue pages and stores with rules matching "page" and "store_id".
// A fixture of api-sales "export_slips" is answered with the slips of the body's "state" only.
'use strict';

const fs = require('fs');
const http = require('http');
const https = require('https');
const path = require('path');
const crypto = require('crypto');

const modules = path.join(__dirname, '..', '..', '.cache', 'npm', 'node_modules');
const { Server } = require(path.join(modules, 'socket.io'));
const demoChat = require('./demo/chat_model');
const demoDates = require('./demo/demo_dates');

// How long after a client's socket connects the demo's message of another person arrives.
const kArrivalDelayMs = 4000;

function parseArgs(argv) {
  const args = { port: 0, fixtures: path.join(__dirname, 'fixtures'), fallback: null, demo: false, arrival: true, stay: false, tls: null };
  for (let i = 0; i < argv.length; i++) {
    const a = argv[i];
    if (a === '--port') args.port = Number(argv[++i]);
    else if (a === '--fixtures') args.fixtures = path.resolve(argv[++i]);
    else if (a === '--demo') {
      args.demo = true;
      args.fallback = args.fixtures;
      args.fixtures = path.join(__dirname, 'demo');
    } else if (a === '--no-arrival') args.arrival = false;
    else if (a === '--stay') args.stay = true;
    else if (a === '--tls') args.tls = path.resolve(argv[++i]);
    else throw new Error('unknown argument ' + a);
  }
  return args;
}

const args = parseArgs(process.argv.slice(2));
let requests = [];
let rules = [];
let sockets = [];
let inFlight = 0;
let maxInFlight = 0;
let clientLogReports = 0;
let chatModel = null;
let salesOrders = [];
let salesReturns = [];
let nextSentId = 1;
let arrivalDue = false;
let held = {};
let sendsByClientId = {};
const sendActions = new Set(['send_message', 'send_system_images', 'send_system_documents']);

function readBody(req) {
  return new Promise((resolve) => {
    const chunks = [];
    req.on('data', (c) => chunks.push(c));
    req.on('end', () => resolve(Buffer.concat(chunks)));
    req.on('error', () => resolve(Buffer.concat(chunks)));
  });
}

// Splits a multipart/form-data body into text fields and file parts.
function parseMultipart(buffer, contentType) {
  const match = /boundary=(?:"([^"]+)"|([^;]+))/i.exec(contentType);
  const result = { fields: [], files: [], order: [] };
  if (!match) return result;
  const delimiter = Buffer.from('--' + (match[1] || match[2]));
  let pos = buffer.indexOf(delimiter);
  while (pos >= 0) {
    let start = pos + delimiter.length;
    if (buffer.slice(start, start + 2).toString() === '--') break;
    start += 2;  // CRLF after the delimiter
    const next = buffer.indexOf(delimiter, start);
    if (next < 0) break;
    const part = buffer.slice(start, next - 2);  // CRLF before the next delimiter
    const headerEnd = part.indexOf('\r\n\r\n');
    const head = part.slice(0, headerEnd).toString('utf8');
    const content = part.slice(headerEnd + 4);
    const name = (/name="([^"]*)"/i.exec(head) || [])[1] || '';
    const filename = /filename="([^"]*)"/i.exec(head);
    result.order.push(name);
    if (filename) {
      result.files.push({
        field: name,
        filename: filename[1],
        contentType: ((/content-type:\s*([^\r\n]+)/i.exec(head) || [])[1] || '').trim(),
        size: content.length,
        sha256: crypto.createHash('sha256').update(content).digest('hex'),
      });
    } else {
      result.fields.push({ name, value: content.toString('utf8') });
    }
    pos = next;
  }
  return result;
}

// A rule's `match` names members the JSON body must hold, compared as text ({task_id: 5} matches
// "5" and 5); a body without one of them does not match.
function bodyMatches(match, body) {
  if (match === undefined) return true;
  if (!body || typeof body !== 'object') return false;
  return Object.entries(match).every(([key, value]) => key in body && String(body[key]) === String(value));
}

function ruleFor(pathname, action, body, list = rules) {
  for (const rule of list) {
    const p = rule.path || '*';
    const pathOk = p.endsWith('*') ? pathname.startsWith(p.slice(0, -1)) : pathname === p;
    if (!pathOk) continue;
    if (rule.action !== undefined && rule.action !== action) continue;
    if (!bodyMatches(rule.match, body)) continue;
    if (rule.times !== undefined) {
      if (rule.times <= 0) continue;
      rule.times--;
    }
    return rule;
  }
  return null;
}

// The demo's standing rules (demo/rules.json: scripted socket streams and the like); scripted
// rules come first, and a reset or a fresh start keeps these.
let demoRules = null;
function demoRuleFor(pathname, action, body) {
  if (!args.demo) return null;
  if (demoRules === null) {
    const file = path.join(__dirname, 'demo', 'rules.json');
    demoRules = fs.existsSync(file) ? JSON.parse(fs.readFileSync(file, 'utf8')) : [];
  }
  return ruleFor(pathname, action, body, demoRules);
}

function sendJson(res, status, value, headers = {}) {
  const text = JSON.stringify(value);
  res.writeHead(status, { 'Content-Type': 'application/json', 'Content-Length': Buffer.byteLength(text), ...headers });
  res.end(text);
}

function blob(n, seed = 0) {
  // The pattern repeats every 256 bytes, so one period filled over the buffer makes it quickly.
  const period = Buffer.alloc(256);
  for (let i = 0; i < 256; i++) period[i] = (i * 31 + 7 + seed) & 255;
  return n > 0 ? Buffer.alloc(n, period) : Buffer.alloc(0);
}

// Files under a root only: a name with ".." or an absolute path is refused.
function insideRoot(root, name) {
  const full = path.resolve(root, name);
  return full.startsWith(path.resolve(root) + path.sep) ? full : null;
}

// Epoch ms of a server time: numbers below 1e12 are seconds; a text without a zone is at +07:00.
function serverTimeMs(value) {
  if (typeof value === 'number') return value < 1e12 ? value * 1000 : value;
  if (typeof value !== 'string' || value === '') return null;
  let text = value.trim().replace(' ', 'T');
  if (!/(Z|[+-]\d\d:?\d\d)$/i.test(text)) text += '+07:00';
  const ms = Date.parse(text);
  return Number.isNaN(ms) ? null : ms;
}

function setChatModel(model) {
  chatModel = {
    conversations: model.conversations || [],
    messages: model.messages || {},
    deltaSupported: model.deltaSupported === true,
    userSettings: model.userSettings === true,
    live: model.live === true,
  };
  let top = 0;
  for (const list of Object.values(chatModel.messages)) {
    for (const m of list) top = Math.max(top, Number(m.id) || 0);
  }
  nextSentId = top + 1;
}

function setDemoChatModel() {
  setChatModel({ ...demoChat.demoChatModel(), live: true });
  arrivalDue = args.arrival;
}

// Emits a socket event to every connected socket in a room; returns how many got it.
function emitToRoom(room, event, ...eventArgs) {
  let delivered = 0;
  for (const entry of sockets) {
    if (!entry.connected || !entry.socket.rooms.has(room)) continue;
    entry.socket.emit(event, ...eventArgs);
    delivered++;
  }
  return delivered;
}

// A new message of a live model: the conversation's list fields follow it and the people of the
// room see it come in.
function announce(message, room) {
  const conversation = chatModel.conversations.find((c) => String(c.id) === message.conversation_id);
  if (conversation) demoChat.withLastMessage(conversation, message);
  emitToRoom(room, 'new_message', message);
}

// The demo's message of another person, once per model, a moment after a client connects.
function scheduleArrival(userId) {
  if (!arrivalDue || !chatModel || !userId) return;
  arrivalDue = false;
  const model = chatModel;
  setTimeout(() => {
    if (chatModel !== model) return;  // a fresh start dropped it
    const message = demoChat.arrivingMessage(String(nextSentId++));
    (chatModel.messages[message.conversation_id] = chatModel.messages[message.conversation_id] || []).push(message);
    announce(message, 'user:' + userId);
  }, kArrivalDelayMs);
}

function chatSuccess(data) {
  return { status: 200, headers: { 'Content-Type': 'application/json' }, body: Buffer.from(JSON.stringify({ status: 'success', data })) };
}

function positive(value, fallback) {
  const n = Number(value);
  return Number.isInteger(n) && n > 0 ? n : fallback;
}

function modelConversations(params) {
  const page = positive(params.page, 1);
  const limit = positive(params.limit, 50);
  let list = chatModel.conversations;
  const after = chatModel.deltaSupported && params.updated_after ? serverTimeMs(params.updated_after) : null;
  if (after !== null) list = list.filter((c) => (serverTimeMs(c.updated_at) || 0) > after);
  const data = {
    conversations: list.slice((page - 1) * limit, page * limit),
    has_more: page * limit < list.length,
    total: list.length,
    delta: after !== null,
    delta_supported: chatModel.deltaSupported,
  };
  if (chatModel.userSettings) data.user_settings = true;
  return chatSuccess(data);
}

function modelMessages(params) {
  const all = chatModel.messages[String(params.conversation_id)] || [];
  const perPage = positive(params.per_page, 50);
  const delta = chatModel.deltaSupported && (params.after_id !== undefined || params.before_id !== undefined);
  let chosen;
  let hasMore;
  if (delta) {
    const anchorId = String(params.after_id !== undefined ? params.after_id : params.before_id);
    const at = all.findIndex((m) => String(m.id) === anchorId);
    if (at < 0) {
      chosen = [];
      hasMore = false;
    } else if (params.after_id !== undefined) {
      chosen = all.slice(at + 1, at + 1 + perPage);
      hasMore = at + 1 + perPage < all.length;
    } else {
      chosen = all.slice(Math.max(0, at - perPage), at);
      hasMore = at - perPage > 0;
    }
    chosen = chosen.slice().reverse();
  } else {
    const page = positive(params.page, 1);
    const newestFirst = all.slice().reverse();
    chosen = newestFirst.slice((page - 1) * perPage, page * perPage);
    hasMore = page * perPage < all.length;
  }
  return chatSuccess({ messages: chosen, has_more: hasMore, total: all.length, delta, delta_supported: chatModel.deltaSupported });
}

function modelSend(params) {
  const conversationId = String(params.conversation_id);
  const list = chatModel.messages[conversationId] || (chatModel.messages[conversationId] = []);
  const clientId = params.metadata && params.metadata.client_id;
  const earlier = clientId !== undefined && list.find((m) => m.metadata && m.metadata.client_id === clientId);
  if (earlier) return chatSuccess({ message: earlier });
  const message = {
    id: String(nextSentId++),
    conversation_id: conversationId,
    sender_id: params.id,
    content: params.content,
    message_type: params.message_type || 'text',
    metadata: params.metadata || {},
    created_at: new Date().toISOString(),
  };
  if (params.reply_to !== undefined) message.reply_to = params.reply_to;
  list.push(message);
  if (chatModel.live) announce(message, 'user:' + params.id);
  return chatSuccess({ message });
}

// A conversation read: its unread count drops to 0 in the model, so the next list says so too.
function modelMarkRead(params) {
  const conversationId = String(params.conversation_id);
  const conversation = chatModel.conversations.find((c) => String(c.id) === conversationId);
  if (!conversation) return { status: 404, headers: { 'Content-Type': 'application/json' },
    body: Buffer.from(JSON.stringify({ status: 'error', message: 'Không tìm thấy cuộc trò chuyện' })) };
  conversation.unread_count = 0;
  return chatSuccess({ conversation_id: conversationId, unread_count: 0 });
}

// One conversation of the model, as the info panel asks for it.
function modelDetail(params) {
  const conversationId = String(params.conversation_id);
  const conversation = chatModel.conversations.find((c) => String(c.id) === conversationId);
  if (!conversation) return { status: 404, headers: { 'Content-Type': 'application/json' },
    body: Buffer.from(JSON.stringify({ status: 'error', message: 'Không tìm thấy cuộc trò chuyện' })) };
  return chatSuccess({ conversation });
}

const modelActions = { get_conversations: modelConversations, get_messages: modelMessages, send_message: modelSend,
  mark_as_read: modelMarkRead, get_conversation_detail: modelDetail };

// The demo's answers that depend on the request: a link preview names the server's own address.
function demoAnswer(req, pathname, record) {
  if (!args.demo || pathname.replace(/\/+$/, '') !== '/api/v1/app/api-chat') return null;
  if (record.action !== 'get_link_preview') return null;
  const params = record.body || {};
  const base = (args.tls ? 'https://' : 'http://') + req.headers.host + '/';
  return chatSuccess({ preview: demoChat.linkPreview(String(params.url || ''), base) });
}

// A demo file as served: its dates moved to the day of the run; the tasks' counts taken from the
// assigned list, so the sidebar and the list agree.
function demoBody(file, rel) {
  const body = demoDates.datedBody(fs.readFileSync(file));
  if (rel !== path.join('api-task', 'bootstrap.json')) return body;
  const listFile = fixtureFile(path.join('api-task', 'list.json'));
  if (!listFile) return body;
  const answer = JSON.parse(body.toString('utf8'));
  const tasks = JSON.parse(demoDates.datedBody(fs.readFileSync(listFile)).toString('utf8')).data.tasks;
  Object.assign(answer.data.counts, demoDates.assignedCounts(tasks));
  return Buffer.from(JSON.stringify(answer), 'utf8');
}

// A task list answered as the server would: with "state" "active" only the open tasks, with "done"
// only the finished ones; the total drops by those left out and a tree's "kids" counts the kept ones.
// The export slips of the asked state only ("state" of the body; a slip without one is kept).
function slipsForState(body, state) {
  if (typeof state !== 'string' || state === '') return body;
  const answer = JSON.parse(body.toString('utf8'));
  const data = answer && answer.data;
  if (!data || !Array.isArray(data.slips)) return body;
  data.slips = data.slips.filter((s) => !s || typeof s !== 'object' || s.state === undefined || s.state === state);
  return Buffer.from(JSON.stringify(answer), 'utf8');
}

function taskListForState(body, state) {
  if (state !== 'active' && state !== 'done') return body;
  const answer = JSON.parse(body.toString('utf8'));
  const data = answer && answer.data;
  if (!data || !Array.isArray(data.tasks)) return body;
  const kept = data.tasks.filter((t) => !t || typeof t !== 'object' || (t.is_done === true) === (state === 'done'));
  if (typeof data.total === 'number') data.total -= data.tasks.length - kept.length;
  const kids = new Map();
  for (const t of kept) {
    const parent = t && t.tree && t.tree.parent_id;
    if (parent !== undefined && parent !== null) kids.set(String(parent), (kids.get(String(parent)) || 0) + 1);
  }
  for (const t of kept) {
    if (t && t.tree && typeof t.tree === 'object' && 'kids' in t.tree) t.tree.kids = kids.get(String(t.id)) || 0;
  }
  data.tasks = kept;
  return Buffer.from(JSON.stringify(answer), 'utf8');
}

// A fixture file: the demo's own, else the tests' one it falls back to; null when neither has it.
function fixtureFile(rel) {
  for (const root of [args.fixtures, args.fallback]) {
    if (!root) continue;
    const file = insideRoot(root, rel);
    if (file && fs.existsSync(file) && fs.statSync(file).isFile()) return file;
  }
  return null;
}

// The chat model's answer to a chat action, or null when no model is set or it does not answer it.
function modelAnswer(pathname, record) {
  if (!chatModel || pathname.replace(/\/+$/, '') !== '/api/v1/app/api-chat') return null;
  const action = modelActions[record.action];
  return action ? action(record.body || {}) : null;
}

// A file route's answer: the whole body, or the part a "Range: bytes=<start>-[<end>]" asks for.
function fileAnswer(req, body) {
  const etag = '"' + crypto.createHash('sha1').update(body).digest('hex').slice(0, 16) + '"';
  const type = { 'Content-Type': 'application/octet-stream', 'Accept-Ranges': 'bytes', ETag: etag };
  const range = /^bytes=(\d+)-(\d*)$/.exec(req.headers.range || '');
  const ifRange = req.headers['if-range'];
  if (!range || (ifRange !== undefined && ifRange !== etag)) return { status: 200, headers: type, body };
  const start = Number(range[1]);
  if (start >= body.length) {
    return { status: 416, headers: { ...type, 'Content-Range': `bytes */${body.length}` }, body: Buffer.alloc(0) };
  }
  const end = range[2] === '' ? body.length - 1 : Math.min(Number(range[2]), body.length - 1);
  const headers = { ...type, 'Content-Range': `bytes ${start}-${end}/${body.length}` };
  return { status: 206, headers, body: body.slice(start, end + 1) };
}

// The lines of an order's "items" (a JSON text of a list, or the list itself); none when broken.
function orderLines(items) {
  let list = items;
  if (typeof items === 'string') {
    try {
      list = JSON.parse(items);
    } catch (e) {
      return [];
    }
  }
  return Array.isArray(list) ? list.filter((line) => line && typeof line === 'object') : [];
}

// The "data" of a sales fixture; {} when there is none.
function salesFixtureData(action, req) {
  const file = fixtureFile(path.join('api-sales', action + '.json'));
  const data = file ? JSON.parse(withOrigin(fs.readFileSync(file), req).toString('utf8')).data : null;
  return data && typeof data === 'object' ? data : {};
}

// The order the server answers: the fixture's order (api-sales/create_order.json) with this
// order's number, code, store (named by the bootstrap's "pos_stores"), customer, payment, lines
// and total.
function salesOrderAnswer(order, req) {
  const given = salesFixtureData('create_order', req).order;
  const template = given && typeof given === 'object' ? given : {};
  const stores = salesFixtureData('bootstrap', req).pos_stores;
  const body = order.body;
  const store = Array.isArray(stores) ? stores.find((s) => s && String(s.id) === String(body.store_id)) : null;
  const lines = orderLines(body.items).map((line) => ({ name: line.name, quantity: line.quantity, price: line.price }));
  const total = lines.reduce((sum, line) => sum + (Number(line.quantity) || 0) * (Number(line.price) || 0), 0);
  const text = (value, fallback) => (value === undefined || value === null ? fallback : String(value));
  return {
    ...template,
    id: order.id,
    uid: order.uid,
    customer_name: text(body.customer_name, template.customer_name || ''),
    customer_phone: text(body.customer_phone, template.customer_phone || ''),
    payment_method: text(body.payment_method, template.payment_method || ''),
    store_name: store ? String(store.name) : text(template.store_name, ''),
    items: lines,
    total: Math.round(total),
    transfer_content: template.qr_url ? order.uid : text(template.transfer_content, ''),
  };
}

// The price check tells only the changes of lines asked about at a price other than the new one
// (api-sales/price_check.json lists the server's new prices), so a cart brought up to date passes.
function priceCheckAnswer(record, req) {
  const asked = orderLines((record.body || {}).items);
  const changes = salesFixtureData('price_check', req).changes;
  const told = (Array.isArray(changes) ? changes : []).filter((change) => change && asked.some((line) =>
    String(line.product_id) === String(change.product_id) && Number(line.list_price) !== Number(change.new)));
  return chatSuccess({ changes: told });
}

// The sales model's answer to "create_return": one return per client_return_id.
function salesReturnAnswer(record, req) {
  const body = record.body || {};
  const key = body.client_return_id === undefined || body.client_return_id === null ? null : String(body.client_return_id);
  let made = key === null ? undefined : salesReturns.find((r) => r.client_return_id === key);
  if (!made) {
    const n = salesReturns.length + 1;
    made = { id: n, uid: 'TH' + String(n).padStart(5, '0'), client_return_id: key, body };
    salesReturns.push(made);
  }
  const data = { return: { id: made.id, uid: made.uid, order_id: body.order_id, refund_amount: body.refund_amount } };
  const message = salesFixtureData('create_return', req).message;
  if (message !== undefined) data.message = message;
  return chatSuccess(data);
}

// The sales model's answer to "create_order": one order per client_order_id.
function salesAnswer(pathname, record, req) {
  if (pathname.replace(/\/+$/, '') !== '/api/v1/app/api-sales') return null;
  if (record.action === 'price_check') return priceCheckAnswer(record, req);
  if (record.action === 'create_return') return salesReturnAnswer(record, req);
  if (record.action !== 'create_order') return null;
  const body = record.body || {};
  const key = body.client_order_id === undefined || body.client_order_id === null ? null : String(body.client_order_id);
  let order = key === null ? undefined : salesOrders.find((o) => o.client_order_id === key);
  if (!order) {
    const n = salesOrders.length + 1;
    order = { id: n, uid: 'DH' + String(n).padStart(5, '0'), client_order_id: key, source: body.source,
              offline: body.offline === true, body };
    salesOrders.push(order);
  }
  return chatSuccess({ order: salesOrderAnswer(order, req) });
}

// "{{origin}}" in a fixture reads as this server's own origin (picture and QR addresses).
function withOrigin(body, req) {
  const text = body.toString('utf8');
  if (!text.includes('{{origin}}')) return body;
  const origin = (args.tls ? 'https://' : 'http://') + (req.headers.host || '127.0.0.1');
  return Buffer.from(text.split('{{origin}}').join(origin));
}

// The fixture under downloads/ for a request path, or null; a path that leaves that folder (".."
// or an encoded one) has none.
function downloadFile(rel) {
  let name;
  try {
    name = decodeURIComponent(rel);
  } catch (e) {
    return null;
  }
  for (const root of [args.fixtures, args.fallback]) {
    if (!root) continue;
    const file = insideRoot(path.join(root, 'downloads'), name);
    if (file && fs.existsSync(file) && fs.statSync(file).isFile()) return file;
  }
  return null;
}

function normalAnswer(req, url, record) {
  const pathname = url.pathname;
  const modelled = req.method === 'POST'
    ? modelAnswer(pathname, record) || salesAnswer(pathname, record, req) || demoAnswer(req, pathname, record)
    : null;
  if (modelled) return modelled;
  if (req.method === 'GET' && pathname.startsWith('/blob/')) {
    return fileAnswer(req, blob(Number(pathname.slice(6)) || 0, Number(url.searchParams.get('seed')) || 0));
  }
  if (req.method === 'GET' && pathname.startsWith('/files/')) {
    const name = decodeURIComponent(pathname.slice(7));
    const file = insideRoot(path.join(args.fixtures, 'files'), name) && fixtureFile(path.join('files', name));
    if (file) return fileAnswer(req, fs.readFileSync(file));
    return { status: 404, headers: { 'Content-Type': 'text/plain' }, body: Buffer.from('Not Found') };
  }
  if (req.method === 'POST' && pathname === '/api/v1/diag/client-log') {
    clientLogReports++;
    const report = { status: 'success', id: 'report-' + clientLogReports };
    return { status: 200, headers: { 'Content-Type': 'application/json' }, body: Buffer.from(JSON.stringify(report)) };
  }
  const callPrefix = '/api/v1/call/';
  // A recording's video (watched, or saved with "?download=1"): one small file for every id.
  if (req.method === 'GET' && /^\/api\/v1\/call\/recordings\/[^/]+\/video$/.test(pathname)) {
    const file = fixtureFile(path.join('files', 'call-recording.mp4'));
    if (file) return fileAnswer(req, fs.readFileSync(file));
    return { status: 404, headers: { 'Content-Type': 'text/plain' }, body: Buffer.from('Not Found') };
  }
  if (req.method === 'POST' && pathname.startsWith(callPrefix)) {
    const rel = pathname.slice(callPrefix.length).replace(/\/+$/, '');
    const file = fixtureFile(path.join('call', rel + '.json')) || fixtureFile(path.join('call', rel.split('/').pop() + '.json'));
    // In the demo the callee (Lan, the bot) answers every call placed.
    if (file && args.demo && rel === 'create') room().control('POST', { action: 'answer_with_bot', identity: '2', name: 'Lan' });
    if (file) {
      const roomUrl = 'ws://' + (req.headers.host || '127.0.0.1');
      const body = Buffer.from(withOrigin(fs.readFileSync(file), req).toString('utf8').split('{{room_url}}').join(roomUrl));
      return { status: 200, headers: { 'Content-Type': 'application/json' }, body };
    }
    const missing = { status: 'error', message: 'no fixture for call/' + rel };
    return { status: 404, headers: { 'Content-Type': 'application/json' }, body: Buffer.from(JSON.stringify(missing)) };
  }
  const prefix = '/api/v1/app/';
  // Files of the app's modules (a library file's thumbnail, preview or download) are the bytes of
  // fixtures/downloads/<path>; the query (a version) is only recorded.
  if (req.method === 'GET' && pathname.startsWith(prefix)) {
    const download = downloadFile(pathname.slice(prefix.length));
    if (download) return fileAnswer(req, fs.readFileSync(download));
  }
  if (pathname.startsWith(prefix)) {
    const moduleName = pathname.slice(prefix.length).replace(/\/+$/, '');
    const action = record.action;
    const rel = action ? path.join(moduleName, action + '.json') : moduleName + '.json';
    // A fixture for one task, project or record first: <action>.<member>-<value>.json.
    const safe = (value) => String(value).replace(/[^\w-]/g, '_');
    const keyed = action && record.body ? ['project_id', 'task_id', 'id', 'item_id', 'user_id', 'order_id', 'folder', 'version_number', 'message_id', 'document_id', 'session_id', 'conversation_id'].filter((k) => k in record.body)
      .flatMap((k) => {
        const one = action + '.' + k + '-' + safe(record.body[k]);
        // An answer of one mode (the AI assistant's) before the answer of every mode.
        return typeof record.body.mode === 'string' ? [one + '.mode-' + safe(record.body.mode), one] : [one];
      })
      .map((name) => fixtureFile(path.join(moduleName, name + '.json'))).find((f) => f) : null;
    const file = keyed || fixtureFile(rel);
    if (file) {
      let body = args.demo ? demoBody(file, rel) : fs.readFileSync(file);
      // Demo pictures at the server's own address (ticket pictures name it as __SERVER__).
      if (args.demo) body = Buffer.from(body.toString('utf8').split('__SERVER__/').join((args.tls ? 'https://' : 'http://') + req.headers.host + '/'), 'utf8');
      if (moduleName === 'api-task' && action === 'list') body = taskListForState(body, record.body.state);
      if (moduleName === 'api-sales' && action === 'export_slips') body = slipsForState(body, record.body.state);
      body = withOrigin(body, req);
      // The call centre's answers name the room server too.
      if (moduleName === 'api-callcenter') body = Buffer.from(body.toString('utf8').split('{{room_url}}').join('ws://' + (req.headers.host || '127.0.0.1')));
      // The demo's caller is in the room a moment after a call is answered or placed, and leaves with its end.
      if (args.demo && moduleName === 'api-callcenter' && (action === 'accept' || action === 'dial')) {
        setTimeout(() => room().control('POST', { action: 'customer_join', name: 'Khách hàng' }), 1500);
      }
      if (args.demo && moduleName === 'api-callcenter' && action === 'end' && roomServer) roomServer.control('POST', { action: 'customer_leave' });
      return { status: 200, headers: { 'Content-Type': 'application/json' }, body };
    }
    const missing = { status: 'error', message: 'no fixture for ' + rel };
    return { status: 404, headers: { 'Content-Type': 'application/json' }, body: Buffer.from(JSON.stringify(missing)) };
  }
  return { status: 404, headers: { 'Content-Type': 'text/plain' }, body: Buffer.from('Not Found') };
}

// Runs fn `ms` after `since` (process.hrtime.bigint()). A timer alone fires on the loop's whole
// milliseconds, up to one early or late, so it only covers the wait's bulk and the loop's check
// phase, which runs every turn, watches the clock for the rest.
function atExactDelay(since, ms, fn) {
  const due = since + BigInt(Math.round(ms * 1e6));
  const check = () => (process.hrtime.bigint() >= due ? fn() : setImmediate(check));
  if (ms >= 2) setTimeout(check, Math.floor(ms) - 1);
  else setImmediate(check);
}

function answer(res, rule, normal) {
  let { status, headers, body } = normal;
  if (rule && rule.status !== undefined) {
    status = rule.status;
    if (typeof rule.body === 'string') {
      headers = { 'Content-Type': 'text/html' };
      body = Buffer.from(rule.body);
    } else {
      headers = { 'Content-Type': 'application/json' };
      // Made once per rule: a rule answering with a file of tens of megabytes is not written out
      // again for every request.
      if (rule.encodedBody === undefined) rule.encodedBody = Buffer.from(JSON.stringify(rule.body === undefined ? {} : rule.body));
      body = rule.encodedBody;
    }
  }
  if (rule && rule.headers) headers = { ...headers, ...rule.headers };
  if (rule && rule.truncate) {
    res.writeHead(status, { ...headers, 'Content-Length': body.length });
    res.write(body.slice(0, Math.floor(body.length / 2)));
    setTimeout(() => res.socket && res.socket.destroy(), 50);
    return;
  }
  res.writeHead(status, { ...headers, 'Content-Length': body.length });
  res.end(body);
}

// {event, args, to?} to every connected socket, or to a socket id or a room; answers how many got it.
function emitEvent({ event, args: eventArgs, to }) {
  let delivered = 0;
  for (const entry of sockets) {
    if (!entry.connected) continue;
    const s = entry.socket;
    if (to && to !== s.id && !s.rooms.has(to)) continue;
    s.emit(event, ...(eventArgs || []));
    delivered++;
  }
  return delivered;
}

// A rule's scripted socket events, each timed from the request's arrival.
function scheduleEmits(rule) {
  for (const item of (rule && Array.isArray(rule.emit) ? rule.emit : [])) {
    setTimeout(() => emitEvent(item), Math.max(0, Number(item.afterMs) || 0));
  }
}

async function control(req, res, url) {
  const body = await readBody(req);
  const json = body.length ? JSON.parse(body.toString('utf8')) : {};
  switch (`${req.method} ${url.pathname}`) {
    case 'GET /__control/requests':
      return sendJson(res, 200, requests);
    case 'POST /__control/reset':
      requests = [];
      sendsByClientId = {};
      rules = [];
      sockets = sockets.filter((s) => s.connected);
      maxInFlight = inFlight;
      return sendJson(res, 200, { ok: true });
    case 'POST /__control/fresh':
      for (const entry of sockets) if (entry.connected) entry.socket.disconnect(true);
      requests = [];
      rules = [];
      sockets = [];
      chatModel = null;
      salesOrders = [];
      salesReturns = [];
      held = {};
      sendsByClientId = {};
      nextSentId = 1;
      if (args.demo) setDemoChatModel();
      clientLogReports = 0;
      maxInFlight = inFlight;
      if (roomServer) roomServer.control('POST', { action: 'reset' });
      server.closeIdleConnections();
      return sendJson(res, 200, { ok: true });
    case 'GET /__control/room':
    case 'POST /__control/room':
      return sendJson(res, 200, room().control(req.method, json));
    case 'POST /__control/script':
      rules = json.append ? rules.concat(json.rules || []) : json.rules || [];
      return sendJson(res, 200, { ok: true, rules: rules.length });
    case 'POST /__control/release': {
      const waiting = held[json.hold] || [];
      delete held[json.hold];
      for (const release of waiting) release();
      return sendJson(res, 200, { released: waiting.length });
    }
    case 'GET /__control/sends':
      return sendJson(res, 200, sendsByClientId);
    case 'GET /__control/stats':
      return sendJson(res, 200, { inFlight, maxInFlight });
    case 'GET /__control/sockets':
      return sendJson(res, 200, sockets.map(({ socket, ...rest }) => rest));
    case 'POST /__control/emit':
      return sendJson(res, 200, { delivered: emitEvent(json) });
    case 'POST /__control/disconnect': {
      let dropped = 0;
      for (const entry of sockets) {
        if (!entry.connected) continue;
        entry.socket.disconnect(true);
        dropped++;
      }
      return sendJson(res, 200, { dropped });
    }
    case 'POST /__control/chat':
      setChatModel(json);
      return sendJson(res, 200, { ok: true });
    case 'GET /__control/chat':
      return sendJson(res, 200, chatModel);
    case 'GET /__control/sales':
      return sendJson(res, 200, salesOrders);
    case 'GET /__control/sales_returns':
      return sendJson(res, 200, salesReturns);
    case 'DELETE /__control/chat':
      chatModel = null;
      return sendJson(res, 200, { ok: true });
    default:
      return sendJson(res, 404, { error: 'unknown control ' + url.pathname });
  }
}

async function handle(req, res) {
  const arrived = process.hrtime.bigint();
  const url = new URL(req.url, 'http://127.0.0.1');
  if (url.pathname.startsWith('/socket.io/')) return;  // socket.io answers these itself
  if (url.pathname.startsWith('/__control/')) return control(req, res, url);
  if (url.pathname.startsWith('/rtc') && room().handleHttp(req, res, url)) return;

  inFlight++;
  maxInFlight = Math.max(maxInFlight, inFlight);
  let ended = false;
  const end = () => {
    if (!ended) inFlight--;
    ended = true;
  };
  res.on('close', end);

  const raw = await readBody(req);
  const contentType = req.headers['content-type'] || '';
  const record = {
    method: req.method,
    path: url.pathname,
    query: Object.fromEntries(url.searchParams),
    headers: req.headers,
    remotePort: req.socket.remotePort,
  };
  if (/^multipart\/form-data/i.test(contentType)) {
    const form = parseMultipart(raw, contentType);
    record.fields = form.fields;
    record.files = form.files;
    record.partOrder = form.order;
    const action = form.fields.find((f) => f.name === 'action');
    if (action) record.action = action.value;
  } else if (raw.length) {
    try {
      record.body = JSON.parse(raw.toString('utf8'));
      if (record.body && typeof record.body.action === 'string') record.action = record.body.action;
    } catch (e) {
      record.text = raw.toString('utf8');
    }
  }
  requests.push(record);
  const sentFor = record.body && record.body.metadata && record.body.metadata.client_id;
  if (sendActions.has(record.action) && sentFor !== undefined) {
    sendsByClientId[sentFor] = (sendsByClientId[sentFor] || 0) + 1;
  }

  const rule = ruleFor(url.pathname, record.action, record.body) || demoRuleFor(url.pathname, record.action, record.body);
  scheduleEmits(rule);
  if (rule && rule.silent) return;  // never answers; the client's time-out ends it
  if (rule && rule.hangUp) {
    req.socket.destroy();
    return;
  }
  // A rule's own answer replaces the route's, which is then not made (a send adds nothing).
  const replaced = rule && rule.status !== undefined;
  const normal = replaced ? { status: 0, headers: {}, body: Buffer.alloc(0) } : normalAnswer(req, url, record);
  if (rule && rule.hold) (held[rule.hold] = held[rule.hold] || []).push(() => answer(res, rule, normal));
  else if (rule && rule.exactDelayMs) atExactDelay(arrived, rule.exactDelayMs, () => answer(res, rule, normal));
  else if (rule && rule.delayMs) setTimeout(() => answer(res, rule, normal), rule.delayMs);
  else answer(res, rule, normal);
}

function onRequest(req, res) {
  handle(req, res).catch((e) => {
    if (!res.headersSent) sendJson(res, 500, { status: 'error', message: String(e) });
  });
}
const server = args.tls
  ? https.createServer({ key: fs.readFileSync(path.join(args.tls, 'key.pem')), cert: fs.readFileSync(path.join(args.tls, 'cert.pem')) }, onRequest)
  : http.createServer(onRequest);

// The room server, made on first use: its peer connection library takes a while to load.
let roomServer = null;
function room() {
  if (!roomServer) roomServer = require('./room/room_server').createRoomServer();
  return roomServer;
}
server.on('upgrade', (req, socket, head) => {
  if (new URL(req.url, 'http://127.0.0.1').pathname.startsWith('/rtc')) room().handleUpgrade(req, socket, head);
});

// Any namespace: a client joins the one named by its base URL's path.
const io = new Server(server, { transports: ['websocket', 'polling'], cors: { origin: '*' } });
function onSocket(socket) {
  const userId = (socket.handshake.auth && socket.handshake.auth.user_id) || socket.handshake.query.user_id;
  if (userId) socket.join('user:' + userId);
  if (args.demo) scheduleArrival(String(userId || ''));
  const entry = {
    id: socket.id,
    namespace: socket.nsp.name,
    query: socket.handshake.query,
    headers: socket.handshake.headers,
    auth: socket.handshake.auth,
    connected: true,
    received: [],
    socket,
  };
  sockets.push(entry);
  socket.onAny((event, ...eventArgs) => entry.received.push({ event, args: eventArgs }));
  socket.on('disconnect', () => {
    entry.connected = false;
  });
}
// The main namespace is not matched by a dynamic one, so it is listened to apart.
io.on('connection', onSocket);
io.of(/^\/.+$/).on('connection', onSocket);

if (args.demo) setDemoChatModel();
server.listen(args.port, '127.0.0.1', () => {
  process.stdout.write(`listening ${server.address().port}\n`);
});

if (!args.stay) {
  process.stdin.on('end', () => process.exit(0));
  process.stdin.on('close', () => process.exit(0));
  process.stdin.resume();
}
