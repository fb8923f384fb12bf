'use strict';
// The X display as a user meets it: windows found by name, the pointer and the keyboard
// through xdotool, pictures through ImageMagick.

const { execFileSync } = require('node:child_process');

function run(display, program, args, options = {}) {
  return execFileSync(program, args, {
    env: { ...process.env, DISPLAY: display },
    encoding: options.encoding === undefined ? 'utf8' : options.encoding,
    stdio: ['ignore', 'pipe', 'pipe'],
    maxBuffer: 64 * 1024 * 1024,
  });
}

// The id of the first visible window whose name matches, or undefined.
function findWindow(display, name) {
  try {
    const ids = run(display, 'xdotool', ['search', '--onlyvisible', '--name', name]).trim().split('\n');
    return ids[0] || undefined;
  } catch {
    return undefined;  // xdotool exits 1 when nothing matches
  }
}

// Position on the screen and size of the window's client area.
function geometry(display, window) {
  const text = run(display, 'xdotool', ['getwindowgeometry', '--shell', window]);
  const value = (key) => Number(new RegExp(`${key}=(\\d+)`).exec(text)[1]);
  return { x: value('X'), y: value('Y'), width: value('WIDTH'), height: value('HEIGHT') };
}

// What the window manager draws around the client area: [left, right, top, bottom].
function frameExtents(display, window) {
  const text = run(display, 'xprop', ['-id', window, '_NET_FRAME_EXTENTS']);
  const match = /=\s*(\d+),\s*(\d+),\s*(\d+),\s*(\d+)/.exec(text);
  if (!match) throw new Error(`no frame extents: ${text.trim()}`);
  return match.slice(1).map(Number);
}

// A click at a point of the window's client area.
function click(display, window, x, y, button = 1) {
  run(display, 'xdotool', ['mousemove', '--window', window, String(x), String(y), 'click', String(button)]);
}

// A press at one point of the window, a move by (dx, dy) with the button held, a release.
function drag(display, window, x, y, dx, dy) {
  run(display, 'xdotool', ['mousemove', '--window', window, String(x), String(y), 'mousedown', '1']);
  // The press travels through the page before the move starts, as a person's hand waits a moment.
  run(display, 'xdotool', ['sleep', '0.3']);
  for (let step = 1; step <= 10; step++) {
    run(display, 'xdotool', ['mousemove_relative', '--', String(dx / 10), String(dy / 10)]);
    run(display, 'xdotool', ['sleep', '0.03']);
  }
  run(display, 'xdotool', ['mouseup', '1']);
}

function doubleClick(display, window, x, y) {
  run(display, 'xdotool', ['mousemove', '--window', window, String(x), String(y), 'click', '--repeat', '2', '--delay', '80', '1']);
}

function resize(display, window, width, height) {
  run(display, 'xdotool', ['windowsize', '--sync', window, String(width), String(height)]);
}

// Asks the window manager to activate the window, as a task bar does (an iconified one comes back).
function activate(display, window) {
  run(display, 'xdotool', ['windowactivate', '--sync', window]);
}

function key(display, window, keys) {
  run(display, 'xdotool', ['windowactivate', '--sync', window]);
  run(display, 'xdotool', ['key', '--clearmodifiers', keys]);
}

// The window's client area as an image: {width, height, pixel(x, y) -> [r, g, b]}. Saved to
// `file` as well, when given, for a person to look at.
function screenshot(display, window, file) {
  const png = run(display, 'import', ['-window', window, 'png:-'], { encoding: 'buffer' });
  if (file) require('node:fs').writeFileSync(file, png);
  const size = execFileSync('identify', ['-format', '%w %h', 'png:-'], { input: png, encoding: 'utf8' });
  const [width, height] = size.trim().split(' ').map(Number);
  const rgb = execFileSync('convert', ['png:-', '-depth', '8', 'rgb:-'], { input: png, maxBuffer: 64 * 1024 * 1024 });
  return {
    width,
    height,
    pixel(x, y) {
      const at = (y * width + x) * 3;
      return [rgb[at], rgb[at + 1], rgb[at + 2]];
    },
  };
}

// The window manager's state of the window (ICCCM WM_STATE): 'Normal', 'Iconic' (minimised) or
// 'Withdrawn' (hidden; also when the manager has removed the property).
function wmState(display, window) {
  const text = run(display, 'xprop', ['-id', window, 'WM_STATE']);
  const match = /window state: (\w+)/.exec(text);
  return match ? match[1] : 'Withdrawn';
}

module.exports = { findWindow, wmState, geometry, frameExtents, click, doubleClick, drag, resize, activate, key, screenshot };
