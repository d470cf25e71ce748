#!/usr/bin/env node
// Writes the demo's personal Zalo link session (zalo_cn_start.json): its QR picture is drawn here,
// three corner squares and a fixed pattern of dots that only look like a code, so the demo carries
// no picture made elsewhere and nothing a phone could act on. Run it again after changing it.
//
//   node tests/server/demo/api-channel/make_zalo_qr.js
'use strict';

const fs = require('fs');
const path = require('path');
const { png } = require('../../../../scripts/png_writer');

const modules = 29;
const scale = 8;
const quiet = 4;
const side = (modules + 2 * quiet) * scale;

// The finder square whose top-left module is at (left, top), 7 modules wide.
function inFinder(mx, my, left, top) {
  const x = mx - left;
  const y = my - top;
  if (x < 0 || y < 0 || x > 6 || y > 6) return null;
  const edge = Math.max(Math.abs(x - 3), Math.abs(y - 3));
  return edge !== 2;
}

// A fixed scatter of dark modules from a small linear congruential sequence.
function dotAt(mx, my) {
  let seed = (mx * 73856093) ^ (my * 19349663);
  seed = (seed * 1103515245 + 12345) & 0x7fffffff;
  return (seed >> 16) % 5 < 2;
}

function dark(mx, my) {
  for (const [left, top] of [[0, 0], [modules - 7, 0], [0, modules - 7]]) {
    const finder = inFinder(mx, my, left, top);
    if (finder !== null) return finder;
    if (mx >= left - 1 && mx <= left + 7 && my >= top - 1 && my <= top + 7) return false;
  }
  return dotAt(mx, my);
}

const picture = png(side, side, (x, y) => {
  const mx = Math.floor(x / scale) - quiet;
  const my = Math.floor(y / scale) - quiet;
  if (mx < 0 || my < 0 || mx >= modules || my >= modules) return [255, 255, 255];
  return dark(mx, my) ? [17, 24, 39] : [255, 255, 255];
});

const answer = {
  status: 'success',
  message: '',
  data: {
    link_token: 'demo-link-7f3a',
    ttl_seconds: 600,
    qr_image_base64: 'data:image/png;base64,' + picture.toString('base64'),
  },
};
fs.writeFileSync(path.join(__dirname, 'zalo_cn_start.json'), JSON.stringify(answer, null, 1) + '\n');
