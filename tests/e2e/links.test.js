'use strict';
// Where links and new-window requests of a console page go.

const { test } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const { CONSOLE_ORIGIN, sleep, waitFor } = require('./lib/session');
const { sessionForFile } = require('./lib/file_session');
const x11 = require('./lib/x11');

const file = sessionForFile();

// The centre of a console page's element, in the window's client area.
async function elementPoint(id) {
  const task = await file.session.runInPage(
    `const r = document.getElementById(${JSON.stringify(id)}).getBoundingClientRect();
     return { x: r.left + r.width / 2, y: r.top + r.height / 2 };`);
  assert.ok(task.ok, task.error);
  return file.bar.page(Math.round(task.result.x), Math.round(task.result.y));
}

async function stillThere() {
  const where = await file.session.runInPage('return location.href;');
  assert.equal(where.ok, true);
  assert.equal(where.result, file.load.url, 'the tab stays on its page');
}

test('a link to another host goes to the opener and the tab stays', async () => {
  const point = await elementPoint('external');
  x11.click(file.session.display, file.window, point.x, point.y);
  await waitFor('the opener to be called', () => file.session.openedAddresses().length > 0);
  assert.deepEqual(file.session.openedAddresses(), ['http://other.invalid/page?from=console']);
  // What the application sets for its web engine alone stays out of the browser it starts.
  const environment = fs.readFileSync(`${file.session.openerLog}.env`, 'utf8').split('\n');
  assert.ok(environment.some((line) => line.startsWith('TEMBREL_E2E_OPENER_LOG=')), 'the rest is inherited');
  assert.ok(!environment.some((line) => line.startsWith('WEBKIT_SKIA_GPU_PAINTING_THREADS=')));
  await stillThere();
});

test('a file: link is not handed over', async () => {
  const point = await elementPoint('local-file');
  x11.click(file.session.display, file.window, point.x, point.y);
  await sleep(1500);
  assert.deepEqual(file.session.openedAddresses(), ['http://other.invalid/page?from=console']);
  await stillThere();
});

test('window.open on the console host opens a tab with that address', async () => {
  const point = await elementPoint('open-tab');
  x11.click(file.session.display, file.window, point.x, point.y);
  const opened = await file.session.waitForReport('the opened tab', (r) => r.kind === 'load' && r.url.includes('opened='));
  assert.equal(opened.url, `${CONSOLE_ORIGIN}/console.html?opened=${file.load.page}`);
  assert.equal(opened.visibility, 'visible', 'the new tab is the active one');
  const asked = await file.session.waitForReport('the answer to window.open', (r) => r.kind === 'window-open');
  assert.equal(asked.returned, 'null', 'the page gets no window object');
  assert.equal(file.session.openedAddresses().length, 1, 'nothing more for the browser');
});
