'use strict';
// Start-up: the window with the tab bar and the first console tab; the close button hides the
// window and the application keeps running; no display is a start-up failure.

const { test } = require('node:test');
const assert = require('node:assert/strict');
const { spawn } = require('node:child_process');
const path = require('node:path');
const { APP, sleep, waitFor } = require('./lib/session');
const { sessionForFile } = require('./lib/file_session');
const x11 = require('./lib/x11');
const { COLOURS, near } = require('./lib/tab_bar');
const { webProcesses, threadNames, environment } = require('./lib/processes');

const file = sessionForFile();

test('the first tab loads the console page in a 1280 x 820 view below the bar', () => {
  const { load } = file;
  assert.equal(new URL(load.url).pathname, '/console.html');
  assert.deepEqual([load.width, load.height], [1280, 820]);
  assert.equal(load.visibility, 'visible');
  assert.equal(load.shell, 'object', 'the page scripts run in console pages too');
});

test('the first tab runs in the web process started first, ahead of the window, and none is left over', () => {
  const processes = webProcesses(file.session.app.child.pid);
  assert.equal(processes.length, 2, 'one web process for the tab bar and one for the console tabs');
  // The console's page composites its layers on a thread of its own; the tab bar, drawn without
  // the GPU, has none.
  const compositing = processes.map((p) => threadNames(p.pid).some((name) => /Compositor/.test(name)));
  assert.deepEqual(compositing, [true, false], 'the process started first holds the console page');
  // The engine settings meant for the web processes reach them.
  for (const p of processes) assert.equal(environment(p.pid).get('WEBKIT_SKIA_GPU_PAINTING_THREADS'), '0');
});

test('a screenshot of the bar shows the first tab as the active one', async () => {
  const { window, load } = file;
  // The tab bar draws from get_tabs once its script has run; the first load's line then fades,
  // which a slow start (as under a sanitizer) can still catch; and the console page may report
  // its load before its first frame reaches the screen.
  const consoleBackground = [0xe8, 0xf4, 0xee];
  const shot = await waitFor('the active tab, the ended first load and the console page to be drawn', () => {
    const image = x11.screenshot(file.session.display, window, path.join(file.session.dir, 'startup.png'));
    const tab = file.bar.tab(0);
    const drawn = near(image.pixel(tab.x + 40, tab.y), COLOURS.activeTab) &&
      near(image.pixel(600, file.bar.top + 39), COLOURS.barLine) &&
      near(image.pixel(600, file.bar.top + 300), consoleBackground);
    return drawn ? image : undefined;
  });
  const freeSpace = file.bar.newTab(1);
  assert.ok(near(shot.pixel(freeSpace.x + 200, freeSpace.y), COLOURS.barBackground), 'bar background after the tabs');
  assert.ok(near(shot.pixel(600, file.bar.top + 39), COLOURS.barLine), 'the bar ends in its line');
  // Below the bar: the console page's own background.
  assert.ok(near(shot.pixel(600, file.bar.top + 300), consoleBackground), 'the console page fills the view');
});

// No tray here, so no icon could bring a hidden window back: the window is minimised instead.
test('the close button minimises the window when there is no tray, and the application keeps running', async () => {
  const { window } = file;
  x11.key(file.session.display, window, 'alt+F4');
  await waitFor('the window to be minimised', () => x11.wmState(file.session.display, window) === 'Iconic');
  await sleep(500);
  assert.equal(file.session.app.exited, false);
});

test('without a display the start-up fails with its message', async () => {
  const env = file.session.env();
  delete env.DISPLAY;
  const child = spawn(APP, [], { env, stdio: ['ignore', 'ignore', 'pipe'] });
  let stderr = '';
  child.stderr.on('data', (chunk) => { stderr += chunk; });
  const [code, signal] = await new Promise((resolve) => child.on('exit', (c, s) => resolve([c, s])));
  assert.equal(code, null);
  assert.equal(signal, 'SIGABRT');
  assert.match(stderr, /^Tembrel Lite 启动失败: Error \{ message: "cannot open display: " \}$/m);
});
