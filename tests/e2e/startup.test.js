'use strict';
// Start-up: the window with the tab bar and the first console tab; the close button hides the
// window and the application keeps running; no display is a start-up failure.

const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { spawn } = require('node:child_process');
const path = require('node:path');
const { Session, APP, sleep, waitFor } = require('./lib/session');
const x11 = require('./lib/x11');
const { layout, COLOURS, near } = require('./lib/tab_bar');

let session;
let started;

before(async () => {
  session = new Session();
  started = await session.start();
});

after(async () => {
  await session.stop();
});

test('the first tab loads the console page in a 1280 x 820 view below the bar', () => {
  const { load } = started;
  assert.equal(new URL(load.url).pathname, '/console.html');
  assert.deepEqual([load.width, load.height], [1280, 820]);
  assert.equal(load.visibility, 'visible');
  assert.equal(load.shell, 'object', 'the page scripts run in console pages too');
});

test('a screenshot of the bar shows the first tab as the active one', async () => {
  const { window, load } = started;
  const { width, height } = x11.geometry(session.display, window);
  assert.equal(width, 1280);
  const bar = layout(height, load.height);
  // The tab bar draws from get_tabs once its script has run.
  const shot = await waitFor('the active tab to be drawn', () => {
    const image = x11.screenshot(session.display, window, path.join(session.dir, 'startup.png'));
    const tab = bar.tab(0);
    return near(image.pixel(tab.x + 40, tab.y), COLOURS.activeTab) ? image : undefined;
  });
  const freeSpace = bar.newTab(1);
  assert.ok(near(shot.pixel(freeSpace.x + 200, freeSpace.y), COLOURS.barBackground), 'bar background after the tabs');
  assert.ok(near(shot.pixel(600, bar.top + 39), COLOURS.barLine), 'the bar ends in its line');
  // Below the bar: the console page's own background.
  assert.ok(near(shot.pixel(600, bar.top + 300), [0xe8, 0xf4, 0xee]), 'the console page fills the view');
});

test('the close button hides the window and the application keeps running', async () => {
  const { window } = started;
  x11.key(session.display, window, 'alt+F4');
  await waitFor('the window to hide', () => x11.findWindow(session.display, '^Tembrel$') === undefined);
  await sleep(500);
  assert.equal(session.app.exited, false);
});

test('without a display the start-up fails with its message', async () => {
  const env = session.env();
  delete env.DISPLAY;
  const child = spawn(APP, [], { env, stdio: ['ignore', 'ignore', 'pipe'] });
  let stderr = '';
  child.stderr.on('data', (chunk) => { stderr += chunk; });
  const [code, signal] = await new Promise((resolve) => child.on('exit', (c, s) => resolve([c, s])));
  assert.equal(code, null);
  assert.equal(signal, 'SIGABRT');
  assert.match(stderr, /^Tembrel Lite 启动失败: Error \{ message: "cannot open display: " \}$/m);
});
