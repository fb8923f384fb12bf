'use strict';
// The window: its content reaches to the top edge, where the window buttons float over the bar;
// resizing lays every tab out again, hidden ones included; the free space of the bar moves the
// window and a double click there maximises it.

const { test } = require('node:test');
const assert = require('node:assert/strict');
const { execFileSync } = require('node:child_process');
const { sleep, waitFor } = require('./lib/session');
const { COLOURS, near } = require('./lib/tab_bar');
const { sessionForFile } = require('./lib/file_session');
const x11 = require('./lib/x11');

const file = sessionForFile();
const run = (args) => execFileSync('xdotool', args, { env: { ...process.env, DISPLAY: file.session.display } });

const pageSize = async (page) => {
  const task = await file.session.runInPage('return [innerWidth, innerHeight];', page);
  assert.equal(task.ok, true);
  return task.result;
};

test('the window is 1280 x 860 inside its frame, and its top row is the tab bar', async () => {
  const { bar, load } = file;
  const { width, height } = x11.geometry(file.session.display, file.window);
  assert.ok(bar.frame >= 0 && bar.frame <= 10, `a frame of ${bar.frame} px`);
  assert.deepEqual([width - 2 * bar.frame, height - 2 * bar.frame], [1280, 860]);
  // No title bar from the window manager, and nothing between the window's own frame and the
  // bar: no title bar, no menu row.
  assert.deepEqual(x11.frameExtents(file.session.display, file.window), [0, 0, 0, 0]);
  assert.equal(bar.top, bar.frame);
  assert.deepEqual([load.width, load.height], [1280, 820]);
  const image = x11.screenshot(file.session.display, file.window);
  const spacer = { x: bar.left + 1000, y: bar.top + 1 };
  assert.ok(near(image.pixel(spacer.x, spacer.y), COLOURS.barBackground), 'the bar from the top row');
  // The buttons' icons: dark ink in the room before the first tab, centred on the bar.
  for (const name of ['close', 'minimise', 'maximise']) {
    const { x, y } = bar.button(name);
    let ink = 0;
    for (let dy = -4; dy <= 4; dy++) for (let dx = -4; dx <= 4; dx++) ink += Math.max(...image.pixel(x + dx, y + dy)) < 120;
    assert.ok(ink > 2, `the ${name} button is drawn`);
  }
});

test('the window buttons maximise, restore and minimise without taking the focus from the tab', async () => {
  const { display } = file.session;
  const focused = async () => (await file.session.runInPage('return document.hasFocus()')).result;
  x11.key(display, file.window, 'shift');
  await waitFor('the tab to have the keyboard', focused);
  const before = x11.geometry(display, file.window);
  const maximise = file.bar.button('maximise');
  // The button's picture, with the pointer away from it, at the button's place from the top left.
  const icon = (at) => {
    const away = file.bar.page(600, 300);
    run(['mousemove', '--window', file.window, String(away.x), String(away.y)]);
    const image = x11.screenshot(display, file.window);
    const pixels = [];
    for (let dy = -6; dy <= 6; dy++) for (let dx = -6; dx <= 6; dx++) pixels.push(image.pixel(at.x + dx, at.y + dy).join());
    return pixels;
  };
  const unmaximised = icon(maximise);
  x11.click(display, file.window, maximise.x, maximise.y);
  await waitFor('the window to be maximised', () => x11.geometry(display, file.window).width === 1600, 5000);
  assert.equal(await focused(), true, 'the tab keeps the keyboard');
  const frameless = { x: maximise.x - file.bar.frame, y: maximise.y - file.bar.frame };
  const shown = await waitFor('the button to show the maximised state', () => {
    const now = icon(frameless);
    return now.filter((p, i) => p !== unmaximised[i]).length > 5 ? now : undefined;
  }, 5000);
  assert.ok(shown);
  // Maximised, the frame is gone: the button sits at the window's very edge.
  x11.click(display, file.window, frameless.x, frameless.y);
  await waitFor('the window to be restored', () => x11.geometry(display, file.window).width === before.width, 5000);

  const minimise = file.bar.button('minimise');
  x11.click(display, file.window, minimise.x, minimise.y);
  await waitFor('the window to be minimised', () => x11.findWindow(display, '^Tembrel$') === undefined, 5000);
  x11.activate(display, file.window);
  await waitFor('the window to come back', () => x11.findWindow(display, '^Tembrel$') !== undefined, 5000);
  await waitFor('the tab to have the keyboard again', focused, 5000);
});

test('a resize lays out the visible tab and the hidden one alike', async () => {
  const first = file.load.page;
  const plus = file.bar.newTab(1);
  const second = await waitFor('a second console page', async () => {
    x11.click(file.session.display, file.window, plus.x, plus.y);
    return file.session.waitForReport('a second page', (r) => r.kind === 'load' && r.page !== first, 3000).catch(() => undefined);
  }, 20000, 0);

  x11.resize(file.session.display, file.window, ...file.bar.windowSize(1100, 760));
  const expected = [1100, 720];
  await waitFor('the visible tab to be laid out', async () =>
    JSON.stringify(await pageSize(second.page)) === JSON.stringify(expected));

  const tab = file.bar.tab(0);
  x11.click(file.session.display, file.window, tab.x, tab.y);
  // The page learns its size once its view is shown again.
  await waitFor('the size set while hidden to hold once shown', async () =>
    JSON.stringify(await pageSize(first)) === JSON.stringify(expected), 5000);
});

test('the bar keeps the window from shrinking below its minimum size', async () => {
  x11.resize(file.session.display, file.window, 600, 400);
  await sleep(500);
  const { width, height } = x11.geometry(file.session.display, file.window);
  assert.deepEqual([width, height], file.bar.windowSize(980, 640));
});

test('dragging the free space of the bar, or the button room around the buttons, moves the window', async () => {
  x11.resize(file.session.display, file.window, ...file.bar.windowSize(1280, 860));
  await sleep(300);
  const minimise = file.bar.button('minimise');
  const places = [
    ['the free space', { x: 1000, y: file.bar.top + 20 }],
    ['above the minimise button', { x: minimise.x, y: file.bar.top + 4 }],
  ];
  for (const [name, { x, y }] of places) {
    const before = x11.geometry(file.session.display, file.window);
    x11.drag(file.session.display, file.window, x, y, 120, 60);
    const moved = await waitFor(`a drag from ${name} to move the window`, () => {
      const now = x11.geometry(file.session.display, file.window);
      return now.x !== before.x || now.y !== before.y ? now : undefined;
    }, 5000);
    assert.ok(Math.abs(moved.x - before.x - 120) <= 12, `${name}: moved by ${moved.x - before.x} across`);
    assert.ok(Math.abs(moved.y - before.y - 60) <= 12, `${name}: moved by ${moved.y - before.y} down`);
  }
});

test('a double click on the free space of the bar maximises the window and a second one restores it', async () => {
  const before = x11.geometry(file.session.display, file.window);
  x11.doubleClick(file.session.display, file.window, 1000, file.bar.top + 20);
  await waitFor('the window to be maximised', () => x11.geometry(file.session.display, file.window).width === 1600, 5000);
  // The tab is laid out again once the application has taken the new state in.
  await waitFor('the tab to fill the maximised window', async () => (await pageSize('visible'))[0] === 1600);
  await sleep(1000);
  x11.doubleClick(file.session.display, file.window, 1000, file.bar.top + 20);
  await waitFor('the window to be restored', () => x11.geometry(file.session.display, file.window).width === before.width, 5000);
});
