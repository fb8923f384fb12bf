'use strict';
// The application menu, its keys, the status-bar icon and its menu, closing and resizing the
// window, and the two ways to quit, as a user meets them and as the console pages report them.

const { describe, test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const path = require('node:path');
const { Session, sleep, waitFor } = require('./lib/session');
const x11 = require('./lib/x11');
const { layout, COLOURS, near } = require('./lib/tab_bar');
const menus = require('./lib/menus');

// Whether a console page (by its id) still runs: a closed tab's page never answers.
async function answers(session, page, ms = 4000) {
  return session.runInPage('return 1', page, ms).then(
    () => true,
    () => false,
  );
}

const loads = async (session) => (await session.reports()).filter((r) => r.kind === 'load');

const latestVisibility = async (session, page) => {
  const seen = (await session.reports()).filter(
    (r) => r.page === page && (r.kind === 'visibility' || r.kind === 'load'),
  );
  return seen.length ? seen[seen.length - 1].visibility : undefined;
};

const shown = (session) => x11.findWindow(session.display, '^Tembrel$') !== undefined;

// Marks the page's tab (session storage outlives a reload of the same web view, and no other
// tab shares it), so that a reload can be told from a new tab.
async function markTab(session, page, mark) {
  const done = await session.runInPage(`sessionStorage.setItem('tab', ${JSON.stringify(mark)}); return 1`, page);
  assert.equal(done.ok, true);
}

// Waits for the next console load after `count` loads, then for a while longer to see that it
// was the only one.
async function theOneNewLoad(session, count) {
  const load = await waitFor('a new console load', async () => (await loads(session))[count]);
  await sleep(1500);
  assert.equal((await loads(session)).length, count + 1, 'exactly one page loaded');
  return load;
}

async function tabMark(session, page) {
  const answer = await session.runInPage("return sessionStorage.getItem('tab')", page);
  return answer.result;
}

// The rows of an open menu once it has drawn as many as expected (or, after a while, whatever
// it shows, for the assertion to tell).
async function drawnRows(session, menu, count, file) {
  const rows = () => menus.menuRows(x11.screenshot(session.display, menu, file && path.join(session.dir, file)));
  return waitFor('the menu to be drawn', () => {
    const found = rows();
    return found.length === count ? found : undefined;
  }, 5000).catch(rows);
}

// The menu bar is hidden while the window shows its pages; Alt pressed and released alone
// shows it over the top of the window. Gives its two titles' ink groups.
async function revealMenuBar(session, window, bar) {
  x11.key(session.display, window, 'alt');
  return waitFor('the menu bar to show', () => {
    const words = menus.topWords(x11.screenshot(session.display, window), bar);
    return words.length === 2 ? words : undefined;
  }, 5000);
}

const menuBarHidden = (session, window, bar) =>
  waitFor('the menu bar to hide', () => menus.topWords(x11.screenshot(session.display, window), bar).length > 2, 5000);

// Opens a menu of the menu bar by a click on its title (one of the bar's ink groups).
async function openBarMenu(session, window, bar, word) {
  x11.click(session.display, window, Math.floor((word.left + word.right) / 2), bar.top + 12);
  return waitFor('the menu to open', () => menus.openMenu(session.display, [window]));
}

// Opens the status-bar icon's menu with a right click and picks its n-th item (from 1) by key.
async function pickTrayItem(session, window, n) {
  menus.button(session.display, menus.trayIcon(session.display), 3);
  await waitFor('the status-bar menu', () => menus.openMenu(session.display, [window]));
  menus.keys(session.display, ...Array(n).fill('Down'), 'Return');
}

describe('menus, keys and the status-bar icon', () => {
  let session;
  let started;
  let bar;
  const pages = {};

  before(async () => {
    session = new Session();
    started = await session.start({ tray: true });
    bar = layout(x11.geometry(session.display, started.window), started.load);
    pages.first = started.load.page;
    await waitFor('the status-bar icon in the tray', () => menus.trayIcon(session.display));
  });

  after(async () => {
    await session.stop();
  });

  test('Alt shows the menu bar and Escape or a click elsewhere hides it; F10 opens its first menu', async () => {
    const { window } = started;
    assert.ok(menus.topWords(x11.screenshot(session.display, window), bar).length > 2, 'hidden at start');
    await revealMenuBar(session, window, bar);
    x11.key(session.display, window, 'Escape');
    await menuBarHidden(session, window, bar);

    await revealMenuBar(session, window, bar);
    const spot = bar.page(600, 300);
    x11.click(session.display, window, spot.x, spot.y);
    await menuBarHidden(session, window, bar);

    // A chord with Alt is not Alt alone.
    x11.key(session.display, window, 'alt+y');
    await sleep(500);
    assert.ok(menus.topWords(x11.screenshot(session.display, window), bar).length > 2, 'Alt+Y shows nothing');

    x11.key(session.display, window, 'F10');
    const menu = await waitFor('the first menu to open', () => menus.openMenu(session.display, [window]));
    assert.equal(menus.topWords(x11.screenshot(session.display, window), bar).length, 2, 'over the shown bar');
    assert.equal((await drawnRows(session, menu, 5)).length, 5, 'the TembrelLite menu');
    menus.keys(session.display, 'Escape');
    await waitFor('the menu to close', () => !menus.openMenu(session.display, [window]));
    await menuBarHidden(session, window, bar);
  });

  test('the menu bar shows "TembrelLite" and "编辑" with their items, separators and keys', async () => {
    const { window } = started;
    const words = await revealMenuBar(session, window, bar);
    x11.screenshot(session.display, window, path.join(session.dir, 'menu-bar.png'));
    assert.ok(words[0].right - words[0].left > words[1].right - words[1].left, '"TembrelLite" before "编辑"');

    const expected = [
      ['text', 'text', 'text', 'line', 'text'],
      ['text', 'text', 'line', 'text', 'text', 'text', 'text'],
    ];
    for (const [i, word] of words.entries()) {
      if (i > 0) await revealMenuBar(session, window, bar);
      const menu = await openBarMenu(session, window, bar, word);
      const rows = await drawnRows(session, menu, expected[i].length, `menu-${i + 1}.png`);
      assert.deepEqual(rows.map((r) => r.kind), expected[i]);
      assert.ok(rows.filter((r) => r.kind === 'text').every((r) => r.right), 'every item shows its key');
      menus.keys(session.display, 'Escape');
      await waitFor('the menu to close', () => !menus.openMenu(session.display, [window]));
      await menuBarHidden(session, window, bar);
    }
  });

  test('新建标签页 in the menu and Ctrl+T each open a console tab', async () => {
    const { window } = started;
    const words = await revealMenuBar(session, window, bar);
    const menu = await openBarMenu(session, window, bar, words[0]);
    const rows = await drawnRows(session, menu, 5);
    x11.click(session.display, menu, 40, Math.floor((rows[0].top + rows[0].bottom) / 2));
    const second = await theOneNewLoad(session, 1);
    assert.equal(second.visibility, 'visible');
    pages.second = second.page;
    // The bar went with its menu; the key works without it.
    await menuBarHidden(session, window, bar);

    x11.key(session.display, window, 'ctrl+t');
    const third = await theOneNewLoad(session, 2);
    assert.equal(new URL(third.url).pathname, '/console.html');
    pages.third = third.page;
    await waitFor('the second tab to be hidden', async () => (await latestVisibility(session, pages.second)) === 'hidden');
  });

  test('Ctrl+R reloads the active tab only', async () => {
    await markTab(session, pages.third, 'third');
    await markTab(session, pages.second, 'second');
    x11.key(session.display, started.window, 'ctrl+r');
    const reloaded = await theOneNewLoad(session, 3);
    assert.equal(await tabMark(session, reloaded.page), 'third', 'the same tab loaded again');
    assert.equal(await answers(session, pages.third), false, 'its old page is gone');
    assert.equal(await answers(session, pages.second), true, 'the other tabs are untouched');
    assert.equal(await answers(session, pages.first), true);
    pages.third = reloaded.page;
  });

  test('Ctrl+W closes the active tab and the bar drops it', async () => {
    const { window } = started;
    const thirdTab = bar.tab(2);
    const before = x11.screenshot(session.display, window);
    assert.ok(!near(before.pixel(thirdTab.x + 40, thirdTab.y), COLOURS.barBackground), 'three tabs drawn');
    x11.key(session.display, window, 'ctrl+w');
    await waitFor('the third tab to go from the bar', () =>
      near(x11.screenshot(session.display, window).pixel(thirdTab.x + 40, thirdTab.y), COLOURS.barBackground),
    );
    assert.equal(await answers(session, pages.third), false, 'its page is closed');
    assert.equal(await answers(session, pages.second), true);
    assert.equal(await answers(session, pages.first), true);
    await waitFor('another tab to show', async () => {
      const seen = [await latestVisibility(session, pages.first), await latestVisibility(session, pages.second)];
      return seen.includes('visible');
    });
    assert.equal((await loads(session)).length, 4, 'closing loads nothing');
  });

  test('at 980 x 640 every tab has a 980 x 600 view: the web-view area less the bar', async () => {
    const { window } = started;
    const [width, height] = bar.windowSize(980, 640);
    x11.resize(session.display, window, width, height);
    const client = await waitFor('the window to take the size', () => {
      const size = x11.geometry(session.display, window);
      return size.width === width ? size : undefined;
    });
    assert.equal(client.height, height, 'the content at its smallest');
    // A hidden web view is laid out when it shows, so each tab is looked at while it is shown.
    for (const [i, page] of [pages.first, pages.second].entries()) {
      const tab = bar.tab(i);
      x11.click(session.display, window, tab.x, tab.y);
      await waitFor(`tab ${i + 1} to show`, async () => (await latestVisibility(session, page)) === 'visible');
      const view = await waitFor(`the view of tab ${i + 1}`, async () => {
        const answer = await session.runInPage('return [innerWidth, innerHeight]', page);
        return answer.result[0] === 980 && answer.result[1] === 600 ? answer.result : undefined;
      }, 5000).catch(async () => (await session.runInPage('return [innerWidth, innerHeight]', page)).result);
      assert.deepEqual(view, [980, 600], `tab ${i + 1}`);
    }
  });

  test('the close button hides the window; a left press on the icon does nothing, its release shows it', async () => {
    const { window } = started;
    const close = bar.button('close');
    x11.click(session.display, window, close.x, close.y);
    await waitFor('the window to hide', () => !shown(session));
    const icon = menus.trayIcon(session.display);
    menus.button(session.display, icon, 1, { release: false });
    await sleep(1000);
    assert.equal(shown(session), false, 'a press alone shows nothing');
    assert.equal(session.app.exited, false, 'the application keeps running');
    menus.button(session.display, icon, 1, { press: false });
    await waitFor('the window to show', () => shown(session));
    assert.equal(await answers(session, pages.first), true, 'with all its tabs');
    assert.equal(await answers(session, pages.second), true);
    assert.equal((await loads(session)).length, 4, 'nothing reloaded');
  });

  test('the status-bar menu: 显示Tembrel shows the window, 刷新页面 reloads the active tab', async () => {
    // Alt+F4 is openbox's key for the same close request as the button.
    x11.key(session.display, started.window, 'alt+F4');
    await waitFor('the window to hide', () => !shown(session));
    // A left click would not open the menu; a right one does.
    const icon = menus.trayIcon(session.display);
    menus.button(session.display, icon, 1);
    await waitFor('the left click to show the window', () => shown(session));
    assert.equal(menus.openMenu(session.display, [started.window]), undefined, 'no menu on a left click');
    x11.key(session.display, started.window, 'alt+F4');
    await waitFor('the window to hide', () => !shown(session));

    menus.button(session.display, icon, 3);
    const menu = await waitFor('the status-bar menu', () => menus.openMenu(session.display, [started.window]));
    const rows = await drawnRows(session, menu, 3, 'tray-menu.png');
    assert.deepEqual(rows.map((r) => r.kind), ['text', 'text', 'text']);
    menus.keys(session.display, 'Down', 'Return');
    await waitFor('显示Tembrel to show the window', () => shown(session));

    const active = (await session.runInPage('return 1')).page;
    await markTab(session, active, 'active');
    const count = (await loads(session)).length;
    await pickTrayItem(session, started.window, 2);
    const reloaded = await theOneNewLoad(session, count);
    assert.equal(await tabMark(session, reloaded.page), 'active');
    for (const name of Object.keys(pages)) if (pages[name] === active) pages[name] = reloaded.page;
  });

  test('closing the last tab hides the window, and Ctrl+W afterwards changes nothing', async () => {
    const { window } = started;
    x11.key(session.display, window, 'ctrl+w');
    await sleep(500);
    assert.equal(shown(session), true, 'one tab left');
    x11.key(session.display, window, 'ctrl+w');
    await waitFor('the window to hide with its last tab', () => !shown(session));
    assert.equal(await answers(session, pages.first, 2000), false, 'both tabs closed');
    assert.equal(await answers(session, pages.second, 2000), false);

    menus.button(session.display, menus.trayIcon(session.display), 1);
    await waitFor('the window to show', () => shown(session));
    const count = (await loads(session)).length;
    x11.key(session.display, window, 'ctrl+w');
    await sleep(1000);
    assert.equal(shown(session), true, 'still shown');
    assert.equal(session.app.exited, false);
    assert.equal((await loads(session)).length, count);
  });

  test('退出 in the status-bar menu ends the application with status 0', async () => {
    await pickTrayItem(session, started.window, 3);
    await waitFor('the application to end', () => session.app.exited);
    assert.equal(session.app.code, 0);
    assert.equal(session.app.signal, null);
  });
});

describe('the 编辑 keys, then Ctrl+Q', () => {
  let session;
  let started;

  before(async () => {
    session = new Session();
    started = await session.start();
  });

  after(async () => {
    await session.stop();
  });

  // The keys belong to the menu bar, which sees them before the page: they must still edit the
  // field that has the focus in the page.
  test('select all, cut, paste, undo and redo edit the focused field of the page', async () => {
    const { window } = started;
    const page = started.load.page;
    const value = async () => (await session.runInPage("return document.getElementById('edit').value", page)).result;
    const made = await session.runInPage(
      "const field = document.createElement('input'); field.id = 'edit'; document.body.append(field);" +
        'const box = field.getBoundingClientRect(); return [box.x + 10, box.y + box.height / 2]',
      page,
    );
    // Into the field the way a user gets there: a click on it.
    const bar = layout(x11.geometry(session.display, window), started.load);
    const spot = bar.page(...made.result.map(Math.round));
    x11.click(session.display, window, spot.x, spot.y);
    await waitFor('the field to have the focus', async () =>
      (await session.runInPage("return document.activeElement.id === 'edit' && document.hasFocus()", page)).result,
    );
    for (const letter of 'hello') x11.key(session.display, window, letter);
    await waitFor('the typed text', async () => (await value()) === 'hello');
    const steps = [
      ['ctrl+a', 'ctrl+x', ''],
      ['ctrl+v', 'ctrl+v', 'hellohello'],
      ['ctrl+z', null, 'hello'],
      ['shift+ctrl+z', null, 'hellohello'],
    ];
    for (const [first, second, expected] of steps) {
      x11.key(session.display, window, first);
      if (second) x11.key(session.display, window, second);
      const seen = await waitFor(`${first} ${second || ''} to give "${expected}"`, async () => {
        const now = await value();
        return now === expected ? now : undefined;
      }, 5000).catch(value);
      assert.equal(seen, expected, `${first} ${second || ''}`);
    }
  });

  test('Ctrl+Q ends the application with status 0', async () => {
    x11.key(session.display, started.window, 'ctrl+q');
    await waitFor('the application to end', () => session.app.exited);
    assert.equal(session.app.code, 0);
    assert.equal(session.app.signal, null);
  });
});
