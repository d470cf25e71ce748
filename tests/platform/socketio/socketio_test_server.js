// A socket.io 4 server for the client's tests, on 127.0.0.1.
// Arguments: [--port N] [--ping-interval MS] [--ping-timeout MS]. Prints "listening <port>",
// then one JSON line per thing a client does: {"type":"connection"|"event"|"pong"|"disconnect",
// ...}. Reads one JSON command a line from stdin:
//   {"emit": name, "args": [...]}  every connected socket gets the event
//   {"refuse": message | null}     the join middleware refuses with that message (null: accept)
//   {"disconnect": true}           the server leaves every namespace connection
//   {"drop": true}                 the server closes every transport
// Exits when stdin closes.
'use strict';
const http = require('http');
const readline = require('readline');
const { Server } = require('socket.io');

const options = { port: 0, pingInterval: 25000, pingTimeout: 20000 };
for (let i = 2; i < process.argv.length; i += 2) {
  const value = Number(process.argv[i + 1]);
  if (process.argv[i] === '--port') options.port = value;
  if (process.argv[i] === '--ping-interval') options.pingInterval = value;
  if (process.argv[i] === '--ping-timeout') options.pingTimeout = value;
}

const record = (entry) => process.stdout.write(JSON.stringify(entry) + '\n');
const httpServer = http.createServer();
const io = new Server(httpServer, {
  transports: ['websocket'],
  pingInterval: options.pingInterval,
  pingTimeout: options.pingTimeout,
});
const sockets = new Set();
let refusal = null;

function serve(namespace) {
  namespace.use((socket, next) => (refusal ? next(new Error(refusal)) : next()));
  namespace.on('connection', (socket) => {
    sockets.add(socket);
    const nsp = socket.nsp.name;
    record({
      type: 'connection',
      nsp,
      query: socket.handshake.query,
      headers: socket.handshake.headers,
      auth: socket.handshake.auth,
    });
    socket.conn.on('packet', (packet) => {
      if (packet.type === 'pong') record({ type: 'pong', nsp });
    });
    socket.onAny((event, ...args) => {
      const ack = typeof args[args.length - 1] === 'function' ? args.pop() : null;
      record({ type: 'event', nsp, event, args });
      if (ack) ack('ack', ...args);
    });
    socket.on('disconnect', (reason) => {
      sockets.delete(socket);
      record({ type: 'disconnect', nsp, reason });
    });
  });
}
serve(io.of('/'));
serve(io.of(/^\/.+$/));

readline.createInterface({ input: process.stdin }).on('line', (line) => {
  if (!line.trim()) return;
  const command = JSON.parse(line);
  if ('emit' in command) for (const s of sockets) s.emit(command.emit, ...(command.args || []));
  if ('refuse' in command) refusal = command.refuse;
  if (command.disconnect) for (const s of [...sockets]) s.disconnect(true);
  if (command.drop) for (const s of [...sockets]) s.conn.close();
}).on('close', () => process.exit(0));

httpServer.listen(options.port, '127.0.0.1', () => process.stdout.write(`listening ${httpServer.address().port}\n`));
