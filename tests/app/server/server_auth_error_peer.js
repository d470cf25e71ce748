// A stand-in realtime server on 127.0.0.1 that refuses every namespace join the way a socket.io
// server whose join middleware rejects the token does: an "auth_error" event, then (unless
// --no-connect-error) the connect error packet; never the join's acceptance. With --accept it
// is a server that lets the join in and refuses the token right after. Speaks Engine.IO v4
// over a raw WebSocket.
// Arguments: [--code TEXT] (the event's "code"; none: the payload has no code)
//            [--no-connect-error] [--accept]
//            [--hold] (each join waits for an {"answer": true} line on stdin).
// Prints "listening <port>", then one JSON line per thing a client does:
//   {"type": "join", "n": 1, "nsp": "/", "query": {...}, "auth": {...}}
//   {"type": "close", "n": 1}
// Exits when stdin closes.
'use strict';
const http = require('http');
const readline = require('readline');
const { WebSocketServer } = require('ws');

let code = null;
let connectError = true;
let hold = false;
let accept = false;
for (let i = 2; i < process.argv.length; i++) {
  if (process.argv[i] === '--code') code = process.argv[++i];
  else if (process.argv[i] === '--no-connect-error') connectError = false;
  else if (process.argv[i] === '--hold') hold = true;
  else if (process.argv[i] === '--accept') accept = true;
}

const record = (entry) => process.stdout.write(JSON.stringify(entry) + '\n');
// Long ping times: the client's ping time-out runs on a clock the test moves by hand.
const OPEN = { upgrades: [], pingInterval: 600000, pingTimeout: 600000, maxPayload: 1000000 };
const held = [];
let joins = 0;
let sessions = 0;

function refuse(ws, nsp) {
  const prefix = nsp === '/' ? '' : nsp + ',';
  const payload = code === null ? {} : { code };
  if (accept) ws.send('40' + prefix + JSON.stringify({ sid: 'join-' + joins }));
  ws.send('42' + prefix + JSON.stringify(['auth_error', payload]));
  if (connectError) ws.send('44' + prefix + JSON.stringify({ message: 'auth_error', data: payload }));
}

const httpServer = http.createServer((req, res) => {
  res.writeHead(400);
  res.end();
});
const wss = new WebSocketServer({ noServer: true });
httpServer.on('upgrade', (req, socket, head) => {
  const url = new URL(req.url, 'http://127.0.0.1');
  if (url.pathname !== '/socket.io/' || url.searchParams.get('EIO') !== '4' ||
      url.searchParams.get('transport') !== 'websocket') {
    socket.destroy();
    return;
  }
  wss.handleUpgrade(req, socket, head, (ws) => {
    const query = Object.fromEntries(url.searchParams);
    let n = 0;
    ws.send('0' + JSON.stringify({ sid: 'peer-' + ++sessions, ...OPEN }));
    ws.on('message', (data) => {
      const text = data.toString();
      if (text === '3') return;  // pong
      if (!text.startsWith('40')) return;
      // "40", "40{auth}", "40/nsp,", "40/nsp,{auth}"
      let rest = text.slice(2);
      let nsp = '/';
      if (rest.startsWith('/')) {
        const comma = rest.indexOf(',');
        nsp = comma < 0 ? rest : rest.slice(0, comma);
        rest = comma < 0 ? '' : rest.slice(comma + 1);
      }
      n = ++joins;
      record({ type: 'join', n, nsp, query, auth: rest ? JSON.parse(rest) : null });
      if (hold) held.push(() => refuse(ws, nsp));
      else refuse(ws, nsp);
    });
    ws.on('close', () => record({ type: 'close', n }));
  });
});

readline.createInterface({ input: process.stdin }).on('line', (line) => {
  if (!line.trim()) return;
  const command = JSON.parse(line);
  if (command.answer) {
    const next = held.shift();
    if (next) next();
  }
}).on('close', () => process.exit(0));

httpServer.listen(0, '127.0.0.1', () => process.stdout.write(`listening ${httpServer.address().port}\n`));
