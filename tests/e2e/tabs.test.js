'use strict';
// Opening and switching tabs from the tab bar, as the console pages see it.

const { test } = require('node:test');
const assert = require('node:assert/strict');
const { waitFor } = require('./lib/session');
const { sessionForFile } = require('./lib/file_session');
const x11 = require('./lib/x11');

const file = sessionForFile();

const latestVisibility = async (page) => {
  const seen = (await file.session.reports()).filter((r) => r.page === page && (r.kind === 'visibility' || r.kind === 'load'));
  return seen.length ? seen[seen.length - 1].visibility : undefined;
};

const hasFocus = async (page) => (await file.session.runInPage('return document.hasFocus()', page)).result === true;

test('the first tab has the keyboard focus at start-up', async () => {
  await waitFor('the first page to have the focus', () => hasFocus(file.load.page));
});

test('the new-tab button opens a second console tab and the first one is hidden', async () => {
  const first = file.load.page;
  const plus = file.bar.newTab(1);
  // The bar may still be drawing from get_tabs: wait until its button answers a click.
  const second = await waitFor('a second console page', async () => {
    x11.click(file.session.display, file.window, plus.x, plus.y);
    return file.session.waitForReport('a load in another page', (r) => r.kind === 'load' && r.page !== first, 3000)
      .catch(() => undefined);
  }, 20000, 0);
  assert.equal(new URL(second.url).pathname, '/console.html');
  assert.equal(second.visibility, 'visible');
  assert.deepEqual([second.width, second.height], [1280, 820]);
  await waitFor('the first page to be hidden', async () => (await latestVisibility(first)) === 'hidden');
  // The new tab takes the keyboard focus from the tab bar that was clicked.
  await waitFor('the new page to have the focus', () => hasFocus(second.page));
  file.second = second.page;
});

test('a click on the first tab switches back to it', async () => {
  const first = file.load.page;
  const tab = file.bar.tab(0);
  x11.click(file.session.display, file.window, tab.x, tab.y);
  await waitFor('the first page to show', async () => (await latestVisibility(first)) === 'visible');
  await waitFor('the second page to hide', async () => (await latestVisibility(file.second)) === 'hidden');
  const loads = (await file.session.reports()).filter((r) => r.kind === 'load');
  assert.equal(loads.length, 2, 'switching reloads nothing');
});
