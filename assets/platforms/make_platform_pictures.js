#!/usr/bin/env node
// Writes the platform pictures (assets/platforms/*.png): a rounded square in the platform's colour
// with a plain white shape, drawn here so the bundle carries no picture made elsewhere. Run it
// again after changing one.
//
//   node assets/platforms/make_platform_pictures.js
'use strict';

const fs = require('fs');
const path = require('path');
const { png } = require('../../scripts/png_writer');

// Shapes on the unit square (0..1 both ways): each tells whether a point lies inside.
const disc = (cx, cy, r) => (x, y) => Math.hypot(x - cx, y - cy) <= r;
const ring = (cx, cy, r, w) => (x, y) => Math.abs(Math.hypot(x - cx, y - cy) - r) <= w / 2;
const box = (x0, y0, x1, y1) => (x, y) => x >= x0 && x <= x1 && y >= y0 && y <= y1;
function roundedBox(x0, y0, x1, y1, r) {
  return (x, y) => {
    const dx = Math.max(x0 + r - x, 0, x - (x1 - r));
    const dy = Math.max(y0 + r - y, 0, y - (y1 - r));
    return x >= x0 && x <= x1 && y >= y0 && y <= y1 && Math.hypot(dx, dy) <= r;
  };
}
function triangle(ax, ay, bx, by, cx, cy) {
  const side = (px, py, qx, qy, x, y) => (qx - px) * (y - py) - (qy - py) * (x - px);
  return (x, y) => {
    const s1 = side(ax, ay, bx, by, x, y), s2 = side(bx, by, cx, cy, x, y), s3 = side(cx, cy, ax, ay, x, y);
    return (s1 >= 0 && s2 >= 0 && s3 >= 0) || (s1 <= 0 && s2 <= 0 && s3 <= 0);
  };
}
const ellipseRing = (cx, cy, rx, ry, w) => (x, y) => {
  const d = Math.hypot((x - cx) / rx, (y - cy) / ry);
  return Math.abs(d - 1) * Math.min(rx, ry) <= w / 2;
};
const any = (...shapes) => (x, y) => shapes.some((s) => s(x, y));
const minus = (a, b) => (x, y) => a(x, y) && !b(x, y);

// White shapes of each picture, with the ground colour; the square's corners are rounded.
const pictures = {
  facebook: [[24, 119, 242], any(disc(0.5, 0.47, 0.26), triangle(0.33, 0.62, 0.3, 0.8, 0.48, 0.68))],
  instagram: [[193, 53, 132], any(minus(any(roundedBox(0.22, 0.32, 0.78, 0.74, 0.08), roundedBox(0.38, 0.25, 0.62, 0.36, 0.04)), ring(0.5, 0.53, 0.12, 0.05)), disc(0.5, 0.53, 0.06))],
  threads: [[17, 17, 17], any(ring(0.5, 0.5, 0.22, 0.08), disc(0.5, 0.5, 0.07))],
  tiktok: [[17, 17, 17], any(disc(0.42, 0.68, 0.11), box(0.47, 0.22, 0.55, 0.68), triangle(0.55, 0.22, 0.55, 0.38, 0.72, 0.36))],
  'whatsapp-business': [[37, 211, 102], any(ring(0.5, 0.48, 0.24, 0.07), triangle(0.28, 0.62, 0.24, 0.8, 0.42, 0.71))],
  telegram: [[34, 158, 217], minus(triangle(0.22, 0.5, 0.78, 0.26, 0.56, 0.78), triangle(0.43, 0.56, 0.7, 0.33, 0.5, 0.7))],
  youtube: [[255, 0, 0], minus(roundedBox(0.2, 0.3, 0.8, 0.7, 0.12), triangle(0.44, 0.4, 0.44, 0.6, 0.61, 0.5))],
  google: [[234, 67, 53], minus(any(disc(0.5, 0.42, 0.2), triangle(0.33, 0.52, 0.67, 0.52, 0.5, 0.8)), disc(0.5, 0.42, 0.08))],
  website: [[14, 138, 115], any(ring(0.5, 0.5, 0.26, 0.055), ellipseRing(0.5, 0.5, 0.11, 0.26, 0.05), box(0.25, 0.475, 0.75, 0.525))],
};

const side = 128;
const samples = 4;  // per pixel and axis, for smooth edges
const ground = roundedBox(0, 0, 1, 1, 0.22);
for (const [name, [colour, shape]] of Object.entries(pictures)) {
  const file = png(side, side, (px, py) => {
    let inGround = 0;
    let white = 0;
    for (let sy = 0; sy < samples; sy++) {
      for (let sx = 0; sx < samples; sx++) {
        const x = (px + (sx + 0.5) / samples) / side;
        const y = (py + (sy + 0.5) / samples) / side;
        if (!ground(x, y)) continue;
        inGround++;
        if (shape(x, y)) white++;
      }
    }
    if (inGround === 0) return [0, 0, 0, 0];
    const t = white / inGround;
    return [...colour.map((v) => Math.round(v + (255 - v) * t)), Math.round((255 * inGround) / (samples * samples))];
  }, { alpha: true });
  fs.writeFileSync(path.join(__dirname, name + '.png'), file);
}
