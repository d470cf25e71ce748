// Writes the room client library's message schema as one .proto file, from the generated
// JavaScript of the schema package of the library's own version (no .proto text ships with it).
// The modules import each other in a cycle, so everything goes into one file. Only the members of
// FfiRequest, FfiResponse and FfiEvent the plug-in uses are kept (their field numbers stay, so the
// library's other answers parse as unknown fields), and only the types those members reach.
//
//   node make_room_proto.js <node_modules folder> <output .proto>
'use strict';
const fs = require('fs');
const path = require('path');

const [modulesDir, outFile] = process.argv.slice(2);
if (!modulesDir || !outFile) {
  console.error('usage: make_room_proto.js <node_modules> <out.proto>');
  process.exit(2);
}
const protoDir = path.join(modulesDir, '@livekit/rtc-ffi-bindings/proto');
const { proto2 } = require(path.join(modulesDir, '@bufbuild/protobuf'));

const kept = {
  FfiRequest: ['dispose', 'connect', 'disconnect', 'publish_track', 'unpublish_track', 'set_subscribed',
    'create_video_track', 'create_audio_track', 'local_track_mute', 'new_video_stream', 'new_video_source',
    'capture_video_frame', 'new_audio_stream', 'new_audio_source', 'capture_audio_frame', 'ready_for_room_event'],
  FfiEvent: ['room_event', 'track_event', 'video_stream_event', 'audio_stream_event', 'connect', 'disconnect',
    'dispose', 'publish_track', 'unpublish_track', 'capture_audio_frame', 'logs', 'panic'],
};
kept.FfiResponse = kept.FfiRequest;

const pkg = 'livekit.proto';
const messages = new Map();  // full name -> message type
const enums = new Map();     // full name -> enum type
for (const file of fs.readdirSync(protoDir).filter((f) => f.endsWith('_pb.js')).sort()) {
  for (const value of Object.values(require(path.join(protoDir, file)))) {
    if (typeof value === 'function' && value.typeName && value.fields) messages.set(value.typeName, value);
    else if (value && typeof value === 'object') {
      try {
        const e = proto2.getEnumType(value);
        enums.set(e.typeName, e);
      } catch (_) { /* not an enum */ }
    }
  }
}

function keptFields(type) {
  const short = type.typeName.slice(pkg.length + 1);
  const fields = type.fields.list();
  return kept[short] ? fields.filter((f) => kept[short].includes(f.name)) : fields;
}

// Every type the kept members reach.
const reached = new Set();
function reach(name) {
  if (reached.has(name)) return;
  reached.add(name);
  const m = messages.get(name);
  if (!m) return;
  for (const f of keptFields(m)) {
    const targets = f.kind === 'map' ? [f.V.T] : [f.T];
    for (const t of targets) {
      if (!t || typeof t === 'number') continue;
      const tn = t.typeName;
      if (t.fields) messages.set(tn, t);
      else enums.set(tn, t);
      reach(tn);
    }
  }
}
for (const root of Object.keys(kept)) reach(`${pkg}.${root}`);

const scalars = {
  1: 'double', 2: 'float', 3: 'int64', 4: 'uint64', 5: 'int32', 6: 'fixed64', 7: 'fixed32', 8: 'bool',
  9: 'string', 12: 'bytes', 13: 'uint32', 15: 'sfixed32', 16: 'sfixed64', 17: 'sint32', 18: 'sint64',
};
const typeRef = (t) => (typeof t === 'number' ? scalars[t] : `.${t.typeName}`);

function defaultOf(f) {
  if (f.default === undefined) return '';
  let v = f.default;
  if (f.kind === 'enum') v = f.T.findNumber(v).name;
  else if (typeof v === 'string') v = JSON.stringify(v);
  else if (typeof v === 'bigint') v = v.toString();
  return ` [default = ${v}]`;
}

function fieldLine(f, inOneof) {
  if (f.kind === 'map') {
    const v = f.V.kind === 'scalar' ? scalars[f.V.T] : typeRef(f.V.T);
    return `map<${scalars[f.K]}, ${v}> ${f.name} = ${f.no};`;
  }
  const label = inOneof ? '' : f.repeated ? 'repeated ' : f.req ? 'required ' : 'optional ';
  const packed = f.repeated && f.packed ? ' [packed = true]' : '';
  return `${label}${typeRef(f.T)} ${f.name} = ${f.no}${defaultOf(f)}${packed};`;
}

// Nested types sit inside their parent; a parent nothing reaches is written as a bare container.
const names = new Set([...reached].filter((n) => messages.has(n) || enums.has(n)));
for (const n of [...names]) {
  for (let p = n.slice(0, n.lastIndexOf('.')); p !== pkg; p = p.slice(0, p.lastIndexOf('.'))) names.add(p);
}
const childrenOf = new Map();
for (const n of [...names].sort()) {
  const parent = n.slice(0, n.lastIndexOf('.'));
  if (!childrenOf.has(parent)) childrenOf.set(parent, []);
  childrenOf.get(parent).push(n);
}

const out = [];
function emit(name, indent) {
  const pad = '  '.repeat(indent);
  const short = name.slice(name.lastIndexOf('.') + 1);
  if (enums.has(name)) {
    out.push(`${pad}enum ${short} {`);
    for (const v of enums.get(name).values) out.push(`${pad}  ${v.name} = ${v.no};`);
    out.push(`${pad}}`);
    return;
  }
  out.push(`${pad}message ${short} {`);
  const oneofs = new Map();
  const fields = reached.has(name) ? keptFields(messages.get(name)) : [];
  for (const f of fields) {
    if (f.oneof) {
      if (!oneofs.has(f.oneof.name)) {
        oneofs.set(f.oneof.name, []);
        out.push(`${pad}  oneof ${f.oneof.name} {`);
        out.push({ oneof: f.oneof.name, pad: `${pad}    ` });
        out.push(`${pad}  }`);
      }
      oneofs.get(f.oneof.name).push(f);
    } else {
      out.push(`${pad}  ${fieldLine(f, false)}`);
    }
  }
  for (let i = 0; i < out.length; i++) {
    const slot = out[i];
    if (typeof slot === 'object' && oneofs.has(slot.oneof)) {
      out.splice(i, 1, ...oneofs.get(slot.oneof).map((f) => slot.pad + fieldLine(f, true)));
      oneofs.delete(slot.oneof);
    }
  }
  for (const child of childrenOf.get(name) || []) emit(child, indent + 1);
  out.push(`${pad}}`);
}

out.push('// Generated by make_room_proto.js: do not edit.', 'syntax = "proto2";', `package ${pkg};`,
  'option optimize_for = LITE_RUNTIME;', '');
for (const n of childrenOf.get(pkg) || []) emit(n, 0);
fs.mkdirSync(path.dirname(outFile), { recursive: true });
const text = out.join('\n') + '\n';
// An unchanged schema keeps its time stamp, so nothing after it rebuilds.
if (!fs.existsSync(outFile) || fs.readFileSync(outFile, 'utf8') !== text) fs.writeFileSync(outFile, text);
