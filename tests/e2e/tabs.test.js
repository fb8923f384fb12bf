'use strict';
// Opening and switching tabs from the tab bar, as the console pages see it.

const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { Session, waitFor } = require('./lib/session');
const x11 = require('./lib/x11');
const { layout } = require('./lib/tab_bar');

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

const latestVisibility = async (page) => {
  const seen = (await session.reports()).filter((r) => r.page === page && (r.kind === 'visibility' || r.kind === 'load'));
  return seen.length ? seen[seen.length - 1].visibility : undefined;
};

test('the new-tab button opens a second console tab and the first one is hidden', async () => {
  const first = started.load.page;
  const plus = bar.newTab(1);
  // The bar may still be drawing from get_tabs: wait until its button answers a click.
  const second = await waitFor('a second console page', async () => {
    x11.click(session.display, started.window, plus.x, plus.y);
    return session.waitForReport('a load in another page', (r) => r.kind === 'load' && r.page !== first, 3000)
      .catch(() => undefined);
  }, 20000, 0);
  assert.equal(new URL(second.url).pathname, '/console.html');
  assert.equal(second.visibility, 'visible');
  assert.deepEqual([second.width, second.height], [1280, 820]);
  await waitFor('the first page to be hidden', async () => (await latestVisibility(first)) === 'hidden');
  started.second = second.page;
});

test('a click on the first tab switches back to it', async () => {
  const first = started.load.page;
  const tab = bar.tab(0);
  x11.click(session.display, started.window, tab.x, tab.y);
  await waitFor('the first page to show', async () => (await latestVisibility(first)) === 'visible');
  await waitFor('the second page to hide', async () => (await latestVisibility(started.second)) === 'hidden');
  const loads = (await session.reports()).filter((r) => r.kind === 'load');
  assert.equal(loads.length, 2, 'switching reloads nothing');
});
