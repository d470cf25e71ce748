#!/usr/bin/env node
// Writes the demo's pictures (tests/server/demo/files/*.png): gradients with a few shapes (a face,
// two team logos, the shop's goods), drawn here so the demo carries no picture made elsewhere. Run it again after changing one.
//
//   node tests/server/demo/make_pictures.js
'use strict';

const fs = require('fs');
const path = require('path');
const { png } = require('../../../scripts/png_writer');

const mix = (a, b, t) => a.map((v, i) => Math.round(v + (b[i] - v) * t));

// A sky over the sea with a sun and a low hill.
function seaside(x, y, w, h) {
  const horizon = h * 0.62;
  if (Math.hypot(x - w * 0.72, y - h * 0.3) < h * 0.11) return [255, 214, 102];
  if (y > horizon + 18 * Math.sin((x / w) * Math.PI) && x < w * 0.55) return mix([64, 120, 72], [38, 84, 50], (y - horizon) / (h - horizon));
  if (y < horizon) return mix([120, 180, 235], [250, 200, 160], y / horizon);
  return mix([40, 110, 170], [20, 60, 110], (y - horizon) / (h - horizon));
}

// A desk plan: a light sheet with coloured blocks, like a sketch of a screen.
function sketch(x, y, w, h) {
  const blocks = [
    [0.08, 0.1, 0.3, 0.8, [91, 108, 255]],
    [0.45, 0.1, 0.47, 0.25, [255, 159, 67]],
    [0.45, 0.45, 0.47, 0.45, [46, 204, 113]],
  ];
  for (const [bx, by, bw, bh, colour] of blocks) {
    if (x >= bx * w && x < (bx + bw) * w && y >= by * h && y < (by + bh) * h) return colour;
  }
  return (x + y) % 24 === 0 ? [220, 224, 232] : [246, 247, 250];
}

// A diagonal gradient of one hue (a cover behind a link).
function avatar(from, to) {
  return (x, y, w, h) => mix(from, to, (x + y) / (w + h));
}

// Averages 3 × 3 samples of a pixel, so the edges of the avatar shapes are smooth.
function smooth(draw) {
  return (x, y, w, h) => {
    const sum = [0, 0, 0];
    for (let i = 0; i < 3; i++) {
      for (let j = 0; j < 3; j++) draw(x + (i + 0.5) / 3, y + (j + 0.5) / 3, w, h).forEach((v, k) => (sum[k] += v));
    }
    return sum.map((v) => Math.round(v / 9));
  };
}

// A person's photo: head and shoulders against a soft backdrop, with dark hair.
function face(backdrop, shirt) {
  return smooth((x, y, w, h) => {
    const cx = w / 2;
    const head = Math.hypot((x - cx) / (w * 0.2), (y - h * 0.42) / (h * 0.24));
    const hair = Math.hypot((x - cx) / (w * 0.25), (y - h * 0.38) / (h * 0.27));
    const eye = Math.min(Math.hypot(x - cx + w * 0.075, y - h * 0.45), Math.hypot(x - cx - w * 0.075, y - h * 0.45));
    if (head < 1 && y > h * 0.3 && eye < w * 0.022) return [60, 44, 40];
    if (head < 1 && y > h * 0.3 && Math.abs(Math.hypot(x - cx, y - h * 0.47) - w * 0.09) < w * 0.012 && y > h * 0.53) return [190, 110, 100];
    if (head < 1 && y > h * 0.3) return mix([246, 212, 186], [226, 180, 150], (x - cx + w * 0.2) / (w * 0.4));
    if (hair < 1 && y < h * 0.62) return [52, 38, 34];
    if (y > h * 0.7 && Math.hypot((x - cx) / (w * 0.42), (y - h * 1.05) / (h * 0.36)) < 1) return shirt;
    if (y > h * 0.6 && y <= h * 0.76 && Math.abs(x - cx) < w * 0.07) return [236, 198, 172];
    return mix(backdrop, [250, 250, 252], 0.35 * (1 - y / h));
  });
}

// A team's logo: a white roof over three windows on the team's colour.
function roofLogo(from, to) {
  return smooth((x, y, w, h) => {
    const u = x / w, v = y / h;
    const roof = v > 0.22 && v < 0.46 && Math.abs(u - 0.5) < (v - 0.22) * 1.3 && Math.abs(u - 0.5) > (v - 0.3) * 1.3 - 0.02;
    const walls = v >= 0.48 && v < 0.76 && Math.abs(u - 0.5) < 0.26;
    const window = walls && v > 0.54 && v < 0.68 && [0.34, 0.5, 0.66].some((c) => Math.abs(u - c) < 0.045);
    if ((roof || walls) && !window) return [255, 255, 255];
    return mix(from, to, (x + y) / (w + h));
  });
}

// A sales team's logo: three rising white bars and an arrow on the team's colour.
function chartLogo(from, to) {
  return smooth((x, y, w, h) => {
    const u = x / w, v = y / h;
    const bars = [[0.26, 0.6], [0.44, 0.48], [0.62, 0.36]];
    for (const [left, top] of bars) if (u >= left && u < left + 0.13 && v >= top && v < 0.76) return [255, 255, 255];
    const t = (u - 0.24) / 0.52;
    const line = t >= 0 && t <= 1 && Math.abs(v - (0.5 - 0.26 * t)) < 0.025;
    const head = u > 0.7 && u < 0.8 && v > 0.18 && v < 0.3 && 0.8 - u > v - 0.2 - 0.002 && u - 0.7 > 0.28 - v - 0.1;
    if (line || head) return [255, 247, 214];
    return mix(from, to, (x + y) / (w + h));
  });
}

// Mountains under a pale sky, a snow line on the highest.
function mountains(x, y, w, h) {
  const ridge = (k, a, p) => h * (k - a * Math.abs(Math.sin((x / w) * Math.PI * p + k * 3)));
  if (y > ridge(0.78, 0.12, 2.5)) return mix([52, 98, 64], [30, 64, 44], (y - h * 0.66) / (h * 0.34));
  if (y > ridge(0.62, 0.3, 1.5)) return y < ridge(0.62, 0.3, 1.5) + h * 0.04 ? [236, 240, 246] : [96, 112, 140];
  return mix([170, 205, 240], [226, 236, 248], y / h);
}

// Rice terraces: bands of green that curve across the picture.
function terraces(x, y, w, h) {
  const band = Math.floor((y + 14 * Math.sin((x / w) * Math.PI * 2)) / (h / 9));
  return band % 2 ? [126, 190, 90] : [96, 160, 70];
}

// A product shot: a round bottle on a soft floor.
function product(x, y, w, h) {
  const cx = w / 2;
  if (Math.abs(x - cx) < w * 0.14 && y > h * 0.28 && y < h * 0.8) return mix([236, 120, 86], [196, 80, 60], (x - cx + w * 0.14) / (w * 0.28));
  if (Math.abs(x - cx) < w * 0.05 && y > h * 0.16 && y <= h * 0.28) return [60, 60, 72];
  return y > h * 0.8 ? [228, 222, 214] : mix([250, 244, 236], [238, 230, 220], y / h);
}

// A portrait frame: a figure's outline against a warm wall.
function portrait(x, y, w, h) {
  if (Math.hypot(x - w / 2, y - h * 0.34) < w * 0.17) return [240, 200, 170];
  if (y > h * 0.52 && Math.abs(x - w / 2) < w * (0.18 + (y - h * 0.52) / h)) return [44, 92, 160];
  return mix([250, 220, 180], [230, 180, 140], y / h);
}

// The shop's goods, one drawing per kind on a light floor; the colour tells products apart.
function goods(kind, colour) {
  const dark = colour.map((v) => Math.round(v * 0.62));
  const floor = (y, h) => (y > h * 0.84 ? [232, 228, 222] : mix([250, 249, 246], [238, 236, 232], y / h));
  const shapes = {
    // Three lengths of hollow section, seen from their ends.
    pipe: (u, v) => {
      for (const [cx, cy] of [[0.3, 0.62], [0.7, 0.62], [0.5, 0.36]]) {
        const d = Math.max(Math.abs(u - cx), Math.abs(v - cy));
        if (d < 0.06) return [250, 249, 246];
        if (d < 0.17) return d > 0.15 ? dark : colour;
      }
      return null;
    },
    // Round pipes, seen from their ends.
    tube: (u, v) => {
      for (const [cx, cy] of [[0.32, 0.62], [0.68, 0.62], [0.5, 0.34]]) {
        const d = Math.hypot(u - cx, v - cy);
        if (d < 0.08) return [250, 249, 246];
        if (d < 0.17) return d > 0.15 ? dark : colour;
      }
      return null;
    },
    // A carton with its tape.
    box: (u, v) => {
      if (u > 0.2 && u < 0.8 && v > 0.3 && v < 0.82) return Math.abs(u - 0.5) < 0.05 ? dark : colour;
      if (v > 0.2 && v <= 0.3 && u > 0.2 + (0.3 - v) && u < 0.8 + (0.3 - v)) return mix(colour, [255, 255, 255], 0.3);
      return null;
    },
    // A filled sack, tied at the top.
    bag: (u, v) => {
      const body = Math.hypot((u - 0.5) / 0.3, (v - 0.58) / 0.28) < 1;
      if (body) return Math.abs(v - 0.58) < 0.06 ? [250, 250, 250] : colour;
      if (Math.abs(u - 0.5) < 0.06 && v > 0.22 && v < 0.32) return dark;
      return null;
    },
    // A bucket with its lid and handle.
    can: (u, v) => {
      if (Math.abs(Math.hypot(u - 0.5, v - 0.34) - 0.22) < 0.015 && v < 0.34) return [90, 90, 96];
      if (v > 0.3 && v < 0.34 && Math.abs(u - 0.5) < 0.27) return dark;
      if (v >= 0.34 && v < 0.82 && Math.abs(u - 0.5) < 0.25 - (v - 0.34) * 0.06) {
        return v > 0.48 && v < 0.64 ? [250, 250, 250] : colour;
      }
      return null;
    },
    // A coil of cable.
    coil: (u, v) => {
      const r = Math.hypot(u - 0.5, v - 0.55);
      if (r > 0.13 && r < 0.32) return Math.floor(r * 60) % 2 ? colour : dark;
      return null;
    },
    // A bottle with its cap.
    bottle: (u, v) => {
      if (Math.abs(u - 0.5) < 0.05 && v > 0.16 && v < 0.26) return dark;
      if (Math.abs(u - 0.5) < 0.09 && v >= 0.26 && v < 0.34) return mix(colour, [255, 255, 255], 0.4);
      if (Math.abs(u - 0.5) < 0.15 && v >= 0.34 && v < 0.82) return v > 0.5 && v < 0.64 ? [250, 250, 250] : colour;
      return null;
    },
    // A stack of tiles.
    tile: (u, v) => {
      if (u > 0.18 && u < 0.82 && v > 0.22 && v < 0.82) {
        const grout = (u - 0.18) % 0.16 < 0.012 || (v - 0.22) % 0.15 < 0.012;
        return grout ? [245, 245, 245] : mix(colour, [255, 255, 255], ((u * 7 + v * 5) % 1) * 0.25);
      }
      return null;
    },
    // A T-shirt laid flat.
    shirt: (u, v) => {
      const body = Math.abs(u - 0.5) < 0.2 && v > 0.28 && v < 0.84;
      const out = Math.abs(u - 0.5) - 0.2;
      const sleeves = out >= 0 && out < 0.13 && v > 0.28 + out * 0.5 && v < 0.44 - out * 0.4;
      if (Math.hypot(u - 0.5, v - 0.27) < 0.07) return [250, 249, 246];
      if (body || sleeves) return colour;
      return null;
    },
    // A sheet of corrugated roofing.
    sheet: (u, v) => {
      if (u > 0.14 && u < 0.86 && v > 0.3 && v < 0.74) return Math.sin(u * 60) > 0 ? colour : dark;
      return null;
    },
    // A bulb on its base.
    bulb: (u, v) => {
      if (Math.hypot(u - 0.5, v - 0.4) < 0.2) return mix([255, 250, 220], colour, Math.hypot(u - 0.5, v - 0.4) * 3);
      if (Math.abs(u - 0.5) < 0.09 && v >= 0.56 && v < 0.74) return Math.floor(v * 60) % 2 ? [170, 170, 176] : [120, 120, 128];
      return null;
    },
    // A hand tool: a handle and a steel head.
    tool: (u, v) => {
      if (Math.abs(u - v) < 0.05 && u > 0.26 && u < 0.8) return colour;
      if (Math.abs(u + v - 0.74) < 0.09 && u > 0.12 && u < 0.42) return [120, 124, 132];
      return null;
    },
  };
  const shape = shapes[kind];
  return smooth((x, y, w, h) => shape(x / w, y / h) || floor(y, h));
}

// A transfer QR code's look: the three corner marks and a fixed scatter of modules (not a readable code).
function qrCode(x, y, w, h) {
  const n = 29;
  const cell = Math.floor(Math.min(w, h) / (n + 8));
  const mx = Math.floor((x - (w - cell * n) / 2) / cell);
  const my = Math.floor((y - (h - cell * n) / 2) / cell);
  const white = [255, 255, 255];
  const ink = [20, 24, 32];
  if (mx < 0 || my < 0 || mx >= n || my >= n) return white;
  for (const [fx, fy] of [[0, 0], [n - 7, 0], [0, n - 7]]) {
    const u = mx - fx;
    const v = my - fy;
    if (u >= -1 && u <= 7 && v >= -1 && v <= 7) {
      const ring = Math.max(Math.abs(u - 3), Math.abs(v - 3));
      return ring === 3 || ring <= 1 ? ink : white;
    }
  }
  if (mx === 6 || my === 6) return (mx + my) % 2 ? white : ink;
  let seed = (mx * 73856093) ^ (my * 19349663);
  seed = (seed ^ (seed >>> 13)) * 1274126177;
  return ((seed ^ (seed >>> 16)) & 7) < 4 ? ink : white;
}

// A page of a contract as the server renders it for the stamp's placing: a title, a few
// paragraphs of grey lines and the page's number at the foot.
function contractPage(page) {
  return (x, y, w, h) => {
    if (y > h * 0.07 && y < h * 0.1 && x > w * 0.25 && x < w * 0.75) return [28, 40, 84];
    const row = (y - h * 0.16) / (h * 0.028);
    const inRow = row >= 0 && row < 26 && row - Math.floor(row) < 0.38;
    const paragraphEnd = Math.floor(row) % 6 === 5;
    if (inRow && x > w * 0.1 && x < w * (paragraphEnd ? 0.55 : 0.9)) return [196, 201, 210];
    if (y > h * 0.93 && y < h * 0.95 && x > w * 0.47 && x < w * 0.47 + page * w * 0.02) return [120, 126, 138];
    return [255, 255, 255];
  };
}

// The shop's product pictures: name, kind, colour.
const shopGoods = [
  ['ao-thun-trang', 'shirt', [206, 214, 228]], ['ao-thun-den', 'shirt', [48, 50, 58]],
  ['ao-phan-quang', 'shirt', [255, 140, 40]], ['gang-tay', 'bag', [222, 214, 190]],
  ['son-noi-that', 'can', [246, 244, 236]], ['son-chong-ri', 'can', [150, 60, 52]],
  ['gach-op-tuong', 'tile', [214, 196, 170]], ['gach-lat-nen', 'tile', [150, 150, 156]],
  ['den-led', 'bulb', [255, 220, 120]], ['vit-ban-ton', 'box', [196, 150, 96]],
  ['nuoc-suoi', 'bottle', [90, 170, 230]], ['keo-dan-gach', 'bag', [170, 176, 186]],
  ['thep-hop-40', 'pipe', [120, 128, 140]], ['thep-hop-30x60', 'pipe', [96, 104, 118]],
  ['ong-pvc-21', 'tube', [226, 226, 230]], ['ong-pvc-34', 'tube', [70, 120, 200]],
  ['day-dien-doi', 'coil', [220, 60, 50]], ['cap-dien', 'coil', [40, 40, 44]],
  ['ton-lanh', 'sheet', [40, 150, 160]], ['luoi-b40', 'coil', [150, 160, 150]],
  ['dinh-thep', 'box', [110, 110, 120]], ['kem-buoc', 'coil', [130, 134, 140]],
  ['xi-mang', 'bag', [150, 156, 160]], ['cat-vang', 'bag', [226, 190, 110]],
  ['thep-cay', 'tube', [90, 70, 60]], ['bot-tret', 'bag', [240, 240, 236]],
  ['bua', 'tool', [170, 110, 60]], ['thuoc-cuon', 'box', [250, 200, 40]],
  ['kim-dien', 'tool', [220, 60, 50]], ['tua-vit', 'tool', [40, 110, 200]],
  ['o-cam', 'box', [244, 244, 244]], ['cong-tac', 'box', [230, 232, 236]],
  ['bang-keo-dien', 'coil', [30, 30, 34]], ['keo-silicon', 'bottle', [200, 220, 230]],
  ['choi-son', 'tool', [200, 150, 90]], ['con-lan', 'tool', [90, 150, 220]],
  ['thang-nhom', 'pipe', [200, 204, 210]], ['xo-nhua', 'can', [60, 140, 220]],
  ['may-khoan', 'tool', [230, 110, 30]], ['da-cat', 'coil', [70, 70, 80]],
  ['que-han', 'box', [60, 110, 80]],
];

const pictures = {
  'hoi-an.png': [480, 320, seaside],
  'ban-thiet-ke.png': [400, 300, sketch],
  'avatar-du-an.png': [96, 96, roofLogo([91, 108, 255], [160, 90, 230])],
  'avatar-kinh-doanh.png': [96, 96, chartLogo([255, 159, 67], [235, 87, 87])],
  'avatar-lan-anh.png': [96, 96, face([150, 205, 200], [26, 150, 120])],
  'link-cover.png': [382, 200, avatar([30, 60, 120], [90, 160, 230])],
  'kho-nui.png': [480, 320, mountains],
  'kho-ruong-bac-thang.png': [480, 300, terraces],
  'kho-san-pham.png': [320, 320, product],
  'kho-chan-dung.png': [240, 360, portrait],
  'qr-chuyen-khoan.png': [296, 296, qrCode],
  // The library's pictures: a shop's floor plan, its front and a signing under a sky.
  'tl-mat-bang.png': [320, 240, sketch],
  'tl-phoi-canh.png': [320, 240, terraces],
  'tl-ky-ket.png': [320, 240, seaside],
};
for (const [name, kind, colour] of shopGoods) pictures['sp-' + name + '.png'] = [200, 200, goods(kind, colour)];

const out = path.join(__dirname, 'files');
fs.mkdirSync(out, { recursive: true });
for (const [name, [w, h, draw]] of Object.entries(pictures)) {
  fs.writeFileSync(path.join(out, name), png(w, h, (x, y) => draw(x, y, w, h)));
}

// The library's pictures as the server hands out a file's thumbnail and preview.
const libraryFiles = { 301: 'tl-mat-bang.png', 302: 'tl-phoi-canh.png', 204: 'tl-ky-ket.png' };
for (const [id, name] of Object.entries(libraryFiles)) {
  const folder = path.join(__dirname, 'downloads', 'document', 'file', id);
  fs.mkdirSync(folder, { recursive: true });
  for (const kind of ['thumb', 'preview']) fs.copyFileSync(path.join(out, name), path.join(folder, kind));
}

// The pages of the contract the demo signs, as the signing session's page images.
const signFolder = path.join(__dirname, 'downloads', 'document', 'sign', 'demo-sign-7c21e0', 'page');
fs.mkdirSync(signFolder, { recursive: true });
for (let page = 1; page <= 3; page++) {
  fs.writeFileSync(path.join(signFolder, String(page)), png(500, 707, (x, y) => contractPage(page)(x, y, 500, 707)));
}
