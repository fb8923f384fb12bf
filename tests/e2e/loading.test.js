'use strict';
// A reload of a tab: "tab-loading" true, then false, drawn as the loading line along the
// bottom edge of the bar.

const { test } = require('node:test');
const assert = require('node:assert/strict');
const { sleep, waitFor } = require('./lib/session');
const { sessionForFile } = require('./lib/file_session');
const x11 = require('./lib/x11');
const { COLOURS, near } = require('./lib/tab_bar');

const file = sessionForFile();

// The line starts in the accent colour (#2f5cff) at the left.
const lineShows = (image) => {
  const [r, g, b] = image.pixel(file.bar.loadingLine(2).x, file.bar.loadingLine(2).y);
  return b > 200 && r < 140 && g < 160;
};

test('reloading a tab shows the loading line while it loads and takes it away after', async () => {
  // Wait for the bar to settle after the first load.
  await waitFor('the bar without its loading line', () =>
    !lineShows(x11.screenshot(file.session.display, file.window)));
  await file.session.control({ slow_loads: 1 });
  const reloaded = await file.session.runInPage('setTimeout(() => location.reload(), 50); return true;');
  assert.equal(reloaded.ok, true);
  await waitFor('the loading line', () => lineShows(x11.screenshot(file.session.display, file.window)), 5000, 50);
  const loaded = await file.session.waitForReport('the reloaded page', (r) => r.kind === 'load' && r.page !== file.load.page);
  assert.equal(loaded.url, file.load.url);
  await sleep(1200);  // done, then the 250 ms wait and the 0.4 s fade after 0.2 s
  const after = x11.screenshot(file.session.display, file.window);
  assert.equal(lineShows(after), false);
  assert.ok(near(after.pixel(file.bar.loadingLine(600).x, file.bar.loadingLine(600).y), COLOURS.barLine));
});

test('a load that fails after it started ends in the error page, which takes the line away', async () => {
  await waitFor('the bar without its loading line', () => !lineShows(x11.screenshot(file.session.display, file.window)));
  await file.session.control({ broken_loads: 1 });
  await file.session.runInPage('setTimeout(() => location.reload(), 50); return true;');
  await waitFor('the loading line', () => lineShows(x11.screenshot(file.session.display, file.window)), 5000, 50);
  // The failed load reports no finish of its own; the error page that replaces it does.
  await waitFor('the line to go', () => !lineShows(x11.screenshot(file.session.display, file.window)), 8000);

  const loadsBefore = (await file.session.reports()).filter((r) => r.kind === 'load').length;
  x11.key(file.session.display, file.window, 'ctrl+r');  // the application menu's reload, from the error page
  await waitFor('the page to load again', async () =>
    (await file.session.reports()).filter((r) => r.kind === 'load').length > loadsBefore);
  await waitFor('the line to go', () => !lineShows(x11.screenshot(file.session.display, file.window)), 5000);
});
