'use strict';
// The menus and the status-bar icon as a user meets them: the tray icon found by its window
// class, presses and releases of its buttons, the pop-up menus the application opens, and what a
// picture of a menu holds, row by row.

const { execFileSync } = require('node:child_process');
const { geometry } = require('./x11');

function xdotool(display, args) {
  return execFileSync('xdotool', args, {
    env: { ...process.env, DISPLAY: display },
    encoding: 'utf8',
    stdio: ['ignore', 'pipe', 'pipe'],
  });
}

function search(display, args) {
  try {
    return xdotool(display, ['search', ...args]).trim().split('\n').filter(Boolean);
  } catch {
    return [];  // xdotool exits 1 when nothing matches
  }
}

// The window the tray host embeds for the icon "main-tray" (its id is the window's class).
function trayIcon(display) {
  return search(display, ['--onlyvisible', '--classname', '^main-tray$'])[0];
}

// Moves the pointer to the middle of the window, then presses and/or releases a button there.
function button(display, window, which, { press = true, release = true } = {}) {
  const { width, height } = geometry(display, window);
  const args = ['mousemove', '--window', window, String(Math.floor(width / 2)), String(Math.floor(height / 2))];
  if (press) args.push('mousedown', String(which));
  if (release) args.push('mouseup', String(which));
  xdotool(display, args);
}

// Keys to whatever has the keyboard (an open pop-up menu holds it), without activating a window.
function keys(display, ...names) {
  for (const name of names) xdotool(display, ['key', name]);
}

// The open pop-up menu of the application: a shown window of its class other than `besides`
// (the main window), larger than the 1 x 1 helper windows GTK keeps.
function openMenu(display, besides = []) {
  for (const id of search(display, ['--onlyvisible', '--classname', '^cn\\.tembrel\\.lite$'])) {
    if (besides.includes(id)) continue;
    const size = geometry(display, id);
    if (size.width > 40 && size.height > 40) return id;
  }
  return undefined;
}

const distance = (a, b) => Math.abs(a[0] - b[0]) + Math.abs(a[1] - b[1]) + Math.abs(a[2] - b[2]);

// The commonest colour along the middle column and row: the background of a menu or bar.
function background(image, x0, y0, x1, y1) {
  const counts = new Map();
  const add = (x, y) => {
    const key = image.pixel(x, y).join(',');
    counts.set(key, (counts.get(key) || 0) + 1);
  };
  for (let x = x0; x < x1; x++) add(x, Math.floor((y0 + y1) / 2));
  for (let y = y0; y < y1; y++) add(Math.floor((x0 + x1) / 2), y);
  const [best] = [...counts.entries()].sort((a, b) => b[1] - a[1])[0];
  return best.split(',').map(Number);
}

// The rows of a menu's picture, top to bottom: each band of pixel rows that holds something
// besides the background. A band at most 3 rows high drawn across most of the width is a
// separator line ('line'); any other is an item's text ('text'), with `right` set when it also
// has something in the right third (the accelerator's label).
function menuRows(image, { margin = 3, tolerance = 40 } = {}) {
  const x0 = margin;
  const x1 = image.width - margin;
  const bg = background(image, x0, margin, x1, image.height - margin);
  const rows = [];
  let band = null;
  for (let y = margin; y < image.height - margin; y++) {
    let first = -1;
    let last = -1;
    let marked = 0;
    let right = false;
    for (let x = x0; x < x1; x++) {
      if (distance(image.pixel(x, y), bg) <= tolerance) continue;
      marked++;
      if (first < 0) first = x;
      last = x;
      if (x >= x0 + ((x1 - x0) * 2) / 3) right = true;
    }
    if (marked === 0) {
      if (band) rows.push(band);
      band = null;
      continue;
    }
    if (!band) band = { top: y, bottom: y, left: first, rightEdge: last, wide: true, right: false };
    band.bottom = y;
    band.left = Math.min(band.left, first);
    band.rightEdge = Math.max(band.rightEdge, last);
    band.right = band.right || right;
    band.wide = band.wide && marked >= (x1 - x0) * 0.6;
  }
  if (band) rows.push(band);
  return rows.map((b) => ({
    kind: b.bottom - b.top < 3 && b.wide ? 'line' : 'text',
    top: b.top,
    bottom: b.bottom,
    right: b.right,
  }));
}

// Groups of columns between y0 and y1 (and x0 and x1) that hold something besides the
// background, split where at least `gap` columns in a row hold nothing: the words of a menu bar.
// Rows drawn across most of the width (the bar's edge) are left out.
function inkGroups(image, y0, y1, { gap = 10, tolerance = 60, x0 = 0, x1 = image.width } = {}) {
  const bg = background(image, x0, y0, x1, y1);
  const inked = (x, y) => distance(image.pixel(x, y), bg) > tolerance;
  const rows = [];
  for (let y = y0; y < y1; y++) {
    let marked = 0;
    for (let x = x0; x < x1; x++) if (inked(x, y)) marked++;
    if (marked > 0 && marked < (x1 - x0) * 0.6) rows.push(y);
  }
  const groups = [];
  let current = null;
  let empty = 0;
  for (let x = x0; x < x1; x++) {
    if (rows.some((y) => inked(x, y))) {
      if (current && empty < gap) current.right = x;
      else groups.push((current = { left: x, right: x }));
      empty = 0;
    } else {
      empty++;
    }
  }
  return groups;
}

// The words across the top of the window's content, where the menu bar shows when it is asked
// for: its two titles while it is shown; the window buttons, the tabs' texts and the new-tab
// button while it is hidden.
function topWords(image, bar) {
  return inkGroups(image, bar.top + 2, bar.top + 24, { x0: bar.left, x1: image.width - bar.left });
}

module.exports = { trayIcon, button, keys, openMenu, menuRows, inkGroups, topWords };
