'use strict';
// The window: resizing lays every tab out again, hidden ones included; the free space of the
// bar moves the window and a double click there maximises it.

const { test } = require('node:test');
const assert = require('node:assert/strict');
const { sleep, waitFor } = require('./lib/session');
const { sessionForFile } = require('./lib/file_session');
const x11 = require('./lib/x11');

const file = sessionForFile();

const pageSize = async (page) => {
  const task = await file.session.runInPage('return [innerWidth, innerHeight];', page);
  assert.equal(task.ok, true);
  return task.result;
};

test('a resize lays out the visible tab and the hidden one alike', async () => {
  const first = file.load.page;
  const plus = file.bar.newTab(1);
  const second = await waitFor('a second console page', async () => {
    x11.click(file.session.display, file.window, plus.x, plus.y);
    return file.session.waitForReport('a second page', (r) => r.kind === 'load' && r.page !== first, 3000).catch(() => undefined);
  }, 20000, 0);

  x11.resize(file.session.display, file.window, 1100, 760);
  const { height } = x11.geometry(file.session.display, file.window);
  const expected = [1100, height - file.bar.top - 40];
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
  assert.equal(width, 980);
  assert.equal(height - file.bar.top, 640);
});

test('dragging the free space of the bar moves the window', async () => {
  x11.resize(file.session.display, file.window, 1280, 860 + file.bar.top);
  await sleep(300);
  const before = x11.geometry(file.session.display, file.window);
  x11.drag(file.session.display, file.window, 1000, file.bar.top + 20, 120, 60);
  const moved = await waitFor('the window to move', () => {
    const now = x11.geometry(file.session.display, file.window);
    return now.x !== before.x || now.y !== before.y ? now : undefined;
  }, 5000);
  assert.ok(Math.abs(moved.x - before.x - 120) <= 12, `moved by ${moved.x - before.x} across`);
  assert.ok(Math.abs(moved.y - before.y - 60) <= 12, `moved by ${moved.y - before.y} down`);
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
