'use strict';
// The status-bar icon on a desktop whose tray speaks D-Bus (a watcher and host of the tests'
// own on the session's bus), the close button with and without an icon to come back through,
// and a second start of the program handing over to the running one.

const { describe, test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { spawn } = require('node:child_process');
const { Session, APP, sleep, waitFor } = require('./lib/session');
const { SniHost } = require('./lib/sni_host');
const x11 = require('./lib/x11');

const shown = (session) => x11.findWindow(session.display, '^Tembrel$') !== undefined;

// Runs the program once more in the same session; gives its exit code and signal.
function secondStart(session) {
  const child = spawn(APP, [], { env: session.env(), stdio: ['ignore', 'ignore', 'pipe'] });
  let stderr = '';
  child.stderr.on('data', (chunk) => { stderr += chunk; });
  const ended = new Promise((resolve) => child.on('exit', (code, signal) => resolve({ code, signal, stderr })));
  const timeout = sleep(20000).then(() => {
    child.kill('SIGKILL');
    return { code: 'still running after 20 s', signal: null, stderr };
  });
  return Promise.race([ended, timeout]);
}

async function closeWindow(session, window, state) {
  // Alt+F4 is openbox's key for the close request of the frame's button. A slow start (under
  // the sanitizers) may not have the window managed yet when the first one comes: ask again
  // until it has taken effect; a second request of a minimised or hidden window changes nothing.
  await waitFor(`the window to be ${state}`, async () => {
    if (x11.wmState(session.display, window) === state) return true;
    x11.key(session.display, window, 'alt+F4');
    await sleep(1000);
    return x11.wmState(session.display, window) === state;
  }, 15000, 0);
  await sleep(300);
  assert.equal(session.app.exited, false, 'the application keeps running');
}

async function pageAnswers(session, page) {
  return (await session.runInPage('return 1', page, 4000).catch(() => ({}))).ok === true;
}

describe('the status-bar icon over D-Bus, and one running instance', () => {
  let session;
  let started;
  let host;

  before(async () => {
    session = new Session();
    started = await session.start();
  });

  after(async () => {
    await session.stop();
  });

  test('with no tray at all the close button minimises; a second start brings the window back and ends with 0', async () => {
    await closeWindow(session, started.window, 'Iconic');
    const second = await secondStart(session);
    assert.deepEqual([second.code, second.signal], [0, null], second.stderr);
    await waitFor('the window to be back', () => x11.wmState(session.display, started.window) === 'Normal' && shown(session));
    assert.equal(await pageAnswers(session, started.load.page), true, 'the first application, with its tab');
  });

  test('a watcher that comes later gets the item: id, title, tool tip, icon sizes, not a menu-only item', async () => {
    host = new SniHost(session);
    await host.start();
    await waitFor('the registration', () => host.registrations[0], 10000);
    const item = await host.request('item');
    assert.equal(item.id, 'main-tray');
    assert.equal(item.title, 'Tembrel Lite');
    assert.equal(item.tooltip, 'Tembrel Lite');
    assert.equal(item.status, 'Active');
    assert.equal(item.itemIsMenu, false);
    const sizes = item.pixmaps.map(([width, height, filled]) => {
      assert.equal(filled, true, `${width} x ${height} has four bytes a pixel`);
      return [width, height];
    });
    assert.ok(sizes.some(([w, h]) => w <= 48 && w === h), `a small square size among ${JSON.stringify(sizes)}`);
    assert.ok(sizes.some(([w, h]) => w === 512 && h === 512), 'and the full size');
  });

  test('with the icon shown the close button hides the window; Activate brings it back with its tab', async () => {
    await closeWindow(session, started.window, 'Withdrawn');
    await host.request('activate');
    await waitFor('the window to show', () => shown(session));
    assert.equal(x11.wmState(session.display, started.window), 'Normal');
    assert.equal(await pageAnswers(session, started.load.page), true);
  });

  test('the menu over dbusmenu holds the three items, and 显示Tembrel shows the hidden window', async () => {
    const items = await host.request('layout');
    assert.deepEqual(items.map((i) => i.label), ['显示Tembrel', '刷新页面', '退出']);
    assert.ok(items.every((i) => i.enabled && i.visible && i.type === 'standard'), JSON.stringify(items));
    await closeWindow(session, started.window, 'Withdrawn');
    await host.request('click', { label: '显示Tembrel' });
    await waitFor('the window to show', () => shown(session));
  });

  test('a second start shows the hidden window of the first and ends with status 0', async () => {
    await closeWindow(session, started.window, 'Withdrawn');
    const second = await secondStart(session);
    assert.deepEqual([second.code, second.signal], [0, null], second.stderr);
    await waitFor('the window to show', () => shown(session));
    assert.equal(await pageAnswers(session, started.load.page), true);
  });

  test('a watcher that restarts gets the item again', async () => {
    await host.stop();
    host = new SniHost(session);
    await host.start();
    await waitFor('the new registration', () => host.registrations[0], 10000);
    assert.equal((await host.request('item')).id, 'main-tray');
  });

  test('退出 clicked through dbusmenu ends the application with status 0', async () => {
    await host.request('click', { label: '退出' });
    await waitFor('the application to end', () => session.app.exited, 15000);
    assert.equal(session.app.code, 0);
    assert.equal(session.app.signal, null);
  });
});
