// Writes the ring tone: two bursts of a two-tone chord (440 Hz and 480 Hz), then a pause, three
// seconds in all, so a looped player rings in a steady rhythm. 16-bit mono WAV at 48 kHz.
//   node make_ring.js <out.wav>
'use strict';
const fs = require('fs');
const path = require('path');

const rate = 48000;
const seconds = 3;
const bursts = [[0, 0.4], [0.6, 1.0]];
const fade = 0.01;
const samples = new Int16Array(rate * seconds);
for (const [start, end] of bursts) {
  for (let i = Math.round(start * rate); i < Math.round(end * rate); i++) {
    const t = i / rate;
    const edge = Math.min(1, (t - start) / fade, (end - t) / fade);
    const v = 0.5 * Math.sin(2 * Math.PI * 440 * t) + 0.5 * Math.sin(2 * Math.PI * 480 * t);
    samples[i] = Math.round(v * edge * 12000);
  }
}
const data = Buffer.from(samples.buffer);
const header = Buffer.alloc(44);
header.write('RIFF', 0);
header.writeUInt32LE(36 + data.length, 4);
header.write('WAVE', 8);
header.write('fmt ', 12);
header.writeUInt32LE(16, 16);
header.writeUInt16LE(1, 20);
header.writeUInt16LE(1, 22);
header.writeUInt32LE(rate, 24);
header.writeUInt32LE(rate * 2, 28);
header.writeUInt16LE(2, 32);
header.writeUInt16LE(16, 34);
header.write('data', 36);
header.writeUInt32LE(data.length, 40);
fs.mkdirSync(path.dirname(process.argv[2]), { recursive: true });
fs.writeFileSync(process.argv[2], Buffer.concat([header, data]));
