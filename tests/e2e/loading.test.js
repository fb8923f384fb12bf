'use strict';
// A reload of a tab: "tab-loading" true, then false, drawn as the loading line along the
// bottom edge of the bar.

const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { Session, sleep, waitFor } = require('./lib/session');
const x11 = require('./lib/x11');
const { layout, COLOURS, near } = require('./lib/tab_bar');

let session;
let started;
let bar;

before(async () => {
  session = new Session();
  started = await session.start();
  bar = layout(x11.geometry(session.display, started.window).height, started.load.height);
});

after(async () => {
  await session.stop();
});

// The line starts in the accent colour (#2f5cff) at the left.
const lineShows = (image) => {
  const [r, g, b] = image.pixel(bar.loadingLine(2).x, bar.loadingLine(2).y);
  return b > 200 && r < 140 && g < 160;
};

test('reloading a tab shows the loading line while it loads and takes it away after', async () => {
  // Wait for the bar to settle after the first load.
  await waitFor('the bar without its loading line', () =>
    !lineShows(x11.screenshot(session.display, started.window)));
  await session.control({ slow_loads: 1 });
  const reloaded = await session.runInPage('setTimeout(() => location.reload(), 50); return true;');
  assert.equal(reloaded.ok, true);
  await waitFor('the loading line', () => lineShows(x11.screenshot(session.display, started.window)), 5000, 50);
  const loaded = await session.waitForReport('the reloaded page', (r) => r.kind === 'load' && r.page !== started.load.page);
  assert.equal(loaded.url, started.load.url);
  await sleep(1200);  // done, then the 250 ms wait and the 0.4 s fade after 0.2 s
  const after = x11.screenshot(session.display, started.window);
  assert.equal(lineShows(after), false);
  assert.ok(near(after.pixel(bar.loadingLine(600).x, bar.loadingLine(600).y), COLOURS.barLine));
});
