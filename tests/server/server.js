#!/usr/bin/env node
// The scripted Quorvel server for tests and the demo.
//
//   node tests/server/server.js --port 0 [--fixtures DIR] [--demo] [--stay] [--tls DIR]
//
// Listens on 127.0.0.1 (port 0: a free one) and prints "listening <port>" as its first line.
// It exits when its standard input closes, so a test that dies never leaves it running; --stay
// keeps it running without a reader on stdin (the demo started in the background). --tls serves
// HTTPS with DIR/key.pem and DIR/cert.pem instead of plain HTTP.
//
// Module actions: POST /api/v1/app/<module> with a JSON or multipart body naming "action" is
// answered from <fixtures>/<module>/<action>.json; a body without "action" from
// <fixtures>/<module>.json. The file's content is the answer body (the server's envelope). The
// token refresh (POST /api/v1/app/auth/refresh, a body without "action") is answered from
// <fixtures>/auth/refresh.json; tests script its refusals (401, 409, ...) with rules.
// Client logs: POST /api/v1/diag/client-log is recorded like every request and answered
// {status: "success", id: "report-<n>"}; tests script other answers with rules.
// Downloads: GET /files/<name> serves <fixtures>/files/<name>; GET /blob/<n> serves n bytes of a
// fixed pattern (byte i = (i * 31 + 7) mod 256).
//
// Control (never recorded):
//   GET  /__control/requests  every request so far: method, path, query, headers, remotePort (which
//                             connection it came on), body (JSON),
//                             fields (multipart text fields), files ({field, filename,
//                             contentType, size, sha256}), partOrder (every part's name)
//   POST /__control/reset     forgets requests, rules and socket records
//   POST /__control/script    {rules: [...], append?: bool}; a rule matches on path (exact, or a
//                             prefix ending in "*") and optionally action, applies `times` times
//                             (default: always) and may: delayMs (answer later), exactDelayMs
//                             (answer that long after the request came in, to the
//                             microsecond), status + body
//                             (fail with them; body a JSON value or text), headers (added),
//                             silent (never answer), truncate (send headers and half a body, then
//                             drop the connection), hangUp (read the whole request, record it,
//                             then close the connection without an answer)
//   GET  /__control/stats     {inFlight, maxInFlight}
//   GET  /__control/sockets   connected and past sockets: id, namespace, query, headers, auth
//   POST /__control/emit      {event, args: [...], to?}: to every socket, or to a socket id or a
//                             room ("user:<user_id>"); answers {delivered}
'use strict';

const fs = require('fs');
const http = require('http');
const https = require('https');
const path = require('path');
const crypto = require('crypto');

const modules = path.join(__dirname, '..', '..', '.cache', 'npm', 'node_modules');
const { Server } = require(path.join(modules, 'socket.io'));

function parseArgs(argv) {
  const args = { port: 0, fixtures: path.join(__dirname, 'fixtures'), stay: false, tls: null };
  for (let i = 0; i < argv.length; i++) {
    const a = argv[i];
    if (a === '--port') args.port = Number(argv[++i]);
    else if (a === '--fixtures') args.fixtures = path.resolve(argv[++i]);
    else if (a === '--demo') args.fixtures = path.join(__dirname, 'demo');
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

function ruleFor(pathname, action) {
  for (const rule of rules) {
    const p = rule.path || '*';
    const pathOk = p.endsWith('*') ? pathname.startsWith(p.slice(0, -1)) : pathname === p;
    if (!pathOk) continue;
    if (rule.action !== undefined && rule.action !== action) continue;
    if (rule.times !== undefined) {
      if (rule.times <= 0) continue;
      rule.times--;
    }
    return rule;
  }
  return null;
}

function sendJson(res, status, value, headers = {}) {
  const text = JSON.stringify(value);
  res.writeHead(status, { 'Content-Type': 'application/json', 'Content-Length': Buffer.byteLength(text), ...headers });
  res.end(text);
}

function blob(n) {
  const b = Buffer.alloc(n);
  for (let i = 0; i < n; i++) b[i] = (i * 31 + 7) & 255;
  return b;
}

// Files under a root only: a name with ".." or an absolute path is refused.
function insideRoot(root, name) {
  const full = path.resolve(root, name);
  return full.startsWith(path.resolve(root) + path.sep) ? full : null;
}

function normalAnswer(req, url, record) {
  const pathname = url.pathname;
  if (req.method === 'GET' && pathname.startsWith('/blob/')) {
    return { status: 200, headers: { 'Content-Type': 'application/octet-stream' }, body: blob(Number(pathname.slice(6)) || 0) };
  }
  if (req.method === 'GET' && pathname.startsWith('/files/')) {
    const file = insideRoot(path.join(args.fixtures, 'files'), decodeURIComponent(pathname.slice(7)));
    if (file && fs.existsSync(file) && fs.statSync(file).isFile()) {
      return { status: 200, headers: { 'Content-Type': 'application/octet-stream' }, body: fs.readFileSync(file) };
    }
    return { status: 404, headers: { 'Content-Type': 'text/plain' }, body: Buffer.from('Not Found') };
  }
  if (req.method === 'POST' && pathname === '/api/v1/diag/client-log') {
    clientLogReports++;
    const report = { status: 'success', id: 'report-' + clientLogReports };
    return { status: 200, headers: { 'Content-Type': 'application/json' }, body: Buffer.from(JSON.stringify(report)) };
  }
  const prefix = '/api/v1/app/';
  if (pathname.startsWith(prefix)) {
    const moduleName = pathname.slice(prefix.length).replace(/\/+$/, '');
    const action = record.action;
    const rel = action ? path.join(moduleName, action + '.json') : moduleName + '.json';
    const file = insideRoot(args.fixtures, rel);
    if (file && fs.existsSync(file)) {
      const body = fs.readFileSync(file);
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
      body = Buffer.from(JSON.stringify(rule.body === undefined ? {} : rule.body));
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

async function control(req, res, url) {
  const body = await readBody(req);
  const json = body.length ? JSON.parse(body.toString('utf8')) : {};
  switch (`${req.method} ${url.pathname}`) {
    case 'GET /__control/requests':
      return sendJson(res, 200, requests);
    case 'POST /__control/reset':
      requests = [];
      rules = [];
      sockets = sockets.filter((s) => s.connected);
      maxInFlight = inFlight;
      return sendJson(res, 200, { ok: true });
    case 'POST /__control/script':
      rules = json.append ? rules.concat(json.rules || []) : json.rules || [];
      return sendJson(res, 200, { ok: true, rules: rules.length });
    case 'GET /__control/stats':
      return sendJson(res, 200, { inFlight, maxInFlight });
    case 'GET /__control/sockets':
      return sendJson(res, 200, sockets.map(({ socket, ...rest }) => rest));
    case 'POST /__control/emit': {
      let delivered = 0;
      for (const entry of sockets) {
        if (!entry.connected) continue;
        const s = entry.socket;
        if (json.to && json.to !== s.id && !s.rooms.has(json.to)) continue;
        s.emit(json.event, ...(json.args || []));
        delivered++;
      }
      return sendJson(res, 200, { delivered });
    }
    default:
      return sendJson(res, 404, { error: 'unknown control ' + url.pathname });
  }
}

async function handle(req, res) {
  const arrived = process.hrtime.bigint();
  const url = new URL(req.url, 'http://127.0.0.1');
  if (url.pathname.startsWith('/socket.io/')) return;  // socket.io answers these itself
  if (url.pathname.startsWith('/__control/')) return control(req, res, url);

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

  const rule = ruleFor(url.pathname, record.action);
  if (rule && rule.silent) return;  // never answers; the client's time-out ends it
  if (rule && rule.hangUp) {
    req.socket.destroy();
    return;
  }
  const normal = normalAnswer(req, url, record);
  if (rule && rule.exactDelayMs) atExactDelay(arrived, rule.exactDelayMs, () => answer(res, rule, normal));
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

// Any namespace: a client joins the one named by its base URL's path.
const io = new Server(server, { transports: ['websocket', 'polling'], cors: { origin: '*' } });
function onSocket(socket) {
  const userId = (socket.handshake.auth && socket.handshake.auth.user_id) || socket.handshake.query.user_id;
  if (userId) socket.join('user:' + userId);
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

server.listen(args.port, '127.0.0.1', () => {
  process.stdout.write(`listening ${server.address().port}\n`);
});

if (!args.stay) {
  process.stdin.on('end', () => process.exit(0));
  process.stdin.on('close', () => process.exit(0));
  process.stdin.resume();
}
