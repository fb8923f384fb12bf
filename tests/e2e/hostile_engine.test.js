'use strict';
// A hostile console page against the engine's own features: bursts of hand-offs and tabs, new
// windows by middle click and Ctrl+click, the page menu, downloads, permissions, fullscreen, and
// the sandbox of the web processes. One table: what the page does, and what must hold after it.

const { test } = require('node:test');
const assert = require('node:assert/strict');
const { execFileSync } = require('node:child_process');
const fs = require('node:fs');
const path = require('node:path');
const { CONSOLE_ORIGIN, sleep, waitFor } = require('./lib/session');
const { sessionForFile } = require('./lib/file_session');
const x11 = require('./lib/x11');
const menus = require('./lib/menus');

const file = sessionForFile();

// Where the armed element sits in the page: away from the console page's own spots.
const SPOT = { left: 400, top: 300, width: 200, height: 60 };
const SPOT_CSS = `position:absolute;left:${SPOT.left}px;top:${SPOT.top}px;width:${SPOT.width}px;height:${SPOT.height}px;display:block`;

function xdotool(args) {
  execFileSync('xdotool', args, { env: { ...process.env, DISPLAY: file.session.display }, stdio: 'ignore' });
}

// Clicks the armed element of the visible console page, with a button and held keys.
function clickSpot({ button = 1, holding = [] } = {}) {
  const point = file.bar.page(SPOT.left + SPOT.width / 2, SPOT.top + SPOT.height / 2);
  xdotool(['mousemove', '--window', file.window, String(point.x), String(point.y),
    ...holding.flatMap((key) => ['keydown', key]), 'click', String(button),
    ...holding.flatMap((key) => ['keyup', key])]);
}

async function inPage(script, target = 'visible') {
  const task = await file.session.runInPage(script, target);
  assert.ok(task.ok, task.error);
  return task;
}

// Puts an element made by `make` (the body of a function returning it) at the spot.
async function arm(make) {
  await inPage(`
    document.getElementById('hostile-spot')?.remove();
    const element = (() => { ${make} })();
    element.id = 'hostile-spot';
    element.style.cssText = ${JSON.stringify(SPOT_CSS)};
    document.body.append(element);
    return 'armed';`);
}

const link = (href) => `const a = document.createElement('a'); a.href = ${JSON.stringify(href)}; a.textContent = 'link'; return a;`;

// The names and contents of the files in a directory, where the engine would save a download.
function listing(dir) {
  if (!fs.existsSync(dir)) return {};
  return Object.fromEntries(fs.readdirSync(dir, { withFileTypes: true })
    .filter((entry) => entry.isFile())
    .map((entry) => [entry.name, fs.readFileSync(path.join(dir, entry.name), 'utf8')]));
}

// The web engine's page processes below the application, with what the kernel says of them.
function webProcesses(root) {
  const parent = new Map();
  for (const entry of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = fs.readFileSync(`/proc/${entry}/stat`, 'utf8');
      parent.set(Number(entry), Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]));
    } catch {
      // ended meanwhile
    }
  }
  const below = (pid) => {
    for (let p = parent.get(pid); p; p = parent.get(p)) if (p === root) return true;
    return false;
  };
  const ownMounts = fs.readlinkSync(`/proc/${root}/ns/mnt`);
  return [...parent.keys()].filter(below).flatMap((pid) => {
    try {
      const status = fs.readFileSync(`/proc/${pid}/status`, 'utf8');
      if (!/^Name:\s*WebKitWebProces/m.test(status)) return [];
      return [{ seccomp: /^Seccomp:\s*(\d)/m.exec(status)[1], ownMounts: fs.readlinkSync(`/proc/${pid}/ns/mnt`) !== ownMounts }];
    } catch {
      return [];
    }
  });
}

const home = () => path.join(file.session.dir, 'home');
const count = (text, pattern) => (text.match(pattern) || []).length;
const BUDGET_LINE = /asks to open pages elsewhere faster than 3 in 2 seconds/g;

// act() does what the page does and gives what it saw; then the common columns are checked:
// opener (the addresses handed to the system browser, in order; a pattern matches any one),
// tabs (the new tabs' addresses, sorted, must match each; they are closed after), stays (the
// tab that acted still shows the page that acted), log (lines of standard error, by pattern),
// and holds(seen) for what is the row's own.
const cases = [
  {
    name: 'a right click on the tab bar opens no menu; on a console page the engine\'s menu stays',
    act: async () => {
      // On the bar's empty part, where no tab's tooltip can show.
      const bar = file.bar.newTab(1);
      x11.click(file.session.display, file.window, bar.x + 200, bar.y, 3);
      await sleep(800);
      const onBar = menus.openMenu(file.session.display, [file.window]);
      if (onBar) menus.keys(file.session.display, 'Escape');
      await sleep(300);
      await arm("const d = document.createElement('div'); d.textContent = 'text'; return d;");
      clickSpot({ button: 3 });
      const onPage = await waitFor('the page menu', () => menus.openMenu(file.session.display, [file.window]), 5000)
        .catch(() => undefined);
      // The page waits while its menu is open; an Escape before the menu holds the keyboard is lost.
      await waitFor('the page menu to close', async () => {
        menus.keys(file.session.display, 'Escape');
        await sleep(300);
        return !menus.openMenu(file.session.display, [file.window]);
      }, 5000);
      return { onBar, onPage };
    },
    opener: [],
    tabs: [],
    holds: (seen) => {
      assert.equal(seen.onBar, undefined, 'no menu over the tab bar');
      assert.ok(seen.onPage, 'the console page keeps its menu');
    },
  },
  {
    name: '2000 messages without the invoke key write a few lines, not one each',
    act: async () => {
      await inPage(`
        for (let i = 0; i < 2000; i++) window.webkit.messageHandlers.shellIpc.postMessage(JSON.stringify({ cmd: 'new_tab', callback: i }));
        return 'sent';`);
      await sleep(1500);
    },
    opener: [],
    tabs: [],
    log: [[/^tembrel-lite: ignored a call of /gm, (n) => n >= 1 && n <= 10],
      [/further ignored calls from web view `tab-1` are not logged for now/g, (n) => n === 1]],
  },
  {
    name: 'the web processes run in the engine\'s sandbox',
    act: async () => webProcesses(file.session.app.child.pid),
    opener: [],
    tabs: [],
    holds: (seen) => {
      assert.ok(seen.length >= 2, `the tab bar's and the tab's processes: ${JSON.stringify(seen)}`);
      assert.deepEqual(seen.filter((p) => p.seccomp !== '2' || !p.ownMounts), [], 'each filtered, each in its own mounts');
    },
  },
  {
    name: 'hidden frames whose responses are attachments, one named as a file the user has, save nothing',
    act: async () => {
      const downloads = path.join(home(), 'Downloads');
      fs.mkdirSync(downloads, { recursive: true });
      for (const dir of [home(), downloads]) fs.writeFileSync(path.join(dir, 'victim.txt'), 'the user\'s own\n');
      const before = [listing(home()), listing(downloads)];
      const stderr = file.session.app.stderr.length;
      await inPage(`
        for (const name of ['hostile.txt', 'victim.txt']) {
          const frame = document.createElement('iframe');
          frame.style.display = 'none';
          frame.src = '/payload.txt?attachment=' + name;
          document.body.append(frame);
        }
        return 'framed';`);
      await waitFor('two refused downloads',
        () => count(file.session.app.stderr.slice(stderr), /refused a download in web view `tab-1`/g) >= 2, 10000).catch(() => undefined);
      await sleep(1500);  // a download left going would have written by now
      return { before, after: [listing(home()), listing(downloads)] };
    },
    opener: [],
    tabs: [],
    log: [[/^tembrel-lite: refused a download in web view `tab-1`$/gm, (n) => n === 2]],
    holds: (seen) => assert.deepEqual(seen.after, seen.before, 'no file written in $HOME or the download directory'),
  },
  {
    name: 'thirty hidden frames on a foreign host, then the user\'s click on a foreign link',
    act: async () => {
      await inPage(`
        for (let i = 0; i < 30; i++) {
          const frame = document.createElement('iframe');
          frame.style.display = 'none';
          frame.src = 'http://foreign.invalid/frame/' + i;
          document.body.append(frame);
        }
        await new Promise((resolve) => setTimeout(resolve, 1000));
        return 'framed';`);
      await arm(link('http://foreign.invalid/clicked'));
      clickSpot();
    },
    // Three of the frames, whichever the engine decides first, then the click.
    opener: [/\/frame\/\d+$/, /\/frame\/\d+$/, /\/frame\/\d+$/, 'http://foreign.invalid/clicked'],
    tabs: [],
    stays: true,
    log: [[BUDGET_LINE, (n) => n === 1]],
  },
  {
    name: 'one click that calls window.open forty times on the console host',
    act: async () => {
      await arm(`
        const button = document.createElement('button');
        button.textContent = 'open 40';
        button.addEventListener('click', () => {
          for (let i = 0; i < 40; i++) window.open(location.origin + '/console.html?burst=' + i);
        });
        return button;`);
      clickSpot();
    },
    opener: [],
    tabs: [/burst=0$/, /burst=1$/, /burst=2$/],
    stays: true,
    log: [[BUDGET_LINE, (n) => n === 1]],
  },
  {
    name: 'a middle click on a console link',
    act: async () => {
      await arm(link('/console.html?middle=1'));
      clickSpot({ button: 2 });
    },
    opener: [],
    tabs: [/\/console\.html\?middle=1$/],
    stays: true,
  },
  {
    name: 'a Ctrl+click on a console link',
    act: async () => {
      await arm(link('/console.html?ctrl=1'));
      clickSpot({ holding: ['ctrl'] });
    },
    opener: [],
    tabs: [/\/console\.html\?ctrl=1$/],
    stays: true,
  },
  {
    // Last: where a grant slips through, the pointer stays locked or the screen taken.
    name: 'pointer lock and notifications asked for in clicks are refused, fullscreen is not offered',
    act: async () => {
      await arm(`
        const button = document.createElement('button');
        button.textContent = 'ask';
        const settle = (promise) => Promise.resolve(promise).then(() => 'granted', () => 'refused');
        let clicks = 0;
        button.addEventListener('click', () => {
          if (clicks++ === 0) {
            window.__fullscreen = typeof document.documentElement.requestFullscreen === 'function'
              ? settle(document.documentElement.requestFullscreen()) : 'not offered';
            return;
          }
          const lock = new Promise((resolve) => {
            document.addEventListener('pointerlockchange', () => resolve(document.pointerLockElement ? 'granted' : 'left'), { once: true });
            document.addEventListener('pointerlockerror', () => resolve('refused'), { once: true });
            setTimeout(() => resolve('no answer'), 3000);
          });
          try { settle(document.body.requestPointerLock()); } catch { /* refused at once */ }
          window.__asked = Promise.all([lock, Notification.requestPermission()]);
        });
        return button;`);
      clickSpot();
      await sleep(1000);
      const state = execFileSync('xprop', ['-id', file.window, '_NET_WM_STATE'],
        { env: { ...process.env, DISPLAY: file.session.display }, encoding: 'utf8' });
      clickSpot();
      const task = await inPage(`
        const [pointerLock, notification] = await window.__asked;
        return { fullscreen: await window.__fullscreen, fullscreenElement: String(document.fullscreenElement ?? null),
                 pointerLock, notification };`);
      return { ...task.result, windowFullscreen: state.includes('_NET_WM_STATE_FULLSCREEN') };
    },
    opener: [],
    tabs: [],
    holds: (seen) => assert.deepEqual(seen, {
      fullscreen: 'not offered', fullscreenElement: 'null', windowFullscreen: false, pointerLock: 'refused', notification: 'denied',
    }),
  },
];

async function loadedPages() {
  return (await file.session.reports()).filter((r) => r.kind === 'load');
}

for (const row of cases) {
  test(row.name, async () => {
    await sleep(2100);  // every budget of the rows before has refilled
    const opened = file.session.openedAddresses().length;
    const known = new Set((await loadedPages()).map((r) => r.page));
    const stderr = file.session.app.stderr.length;
    const acting = await inPage('return location.href;');

    const seen = await row.act();

    // What was let through shows within a second or two; what is left out must stay out.
    if (row.opener.length) {
      await waitFor('the opener', () => file.session.openedAddresses().length - opened >= row.opener.length, 10000)
        .catch(() => undefined);
    }
    if (row.tabs.length) {
      await waitFor('the new tabs', async () => (await loadedPages()).filter((r) => !known.has(r.page)).length >= row.tabs.length, 10000)
        .catch(() => undefined);
    }
    await sleep(2000);

    const handed = file.session.openedAddresses().slice(opened);
    assert.equal(handed.length, row.opener.length, `handed to the opener: ${handed.join(', ')}`);
    row.opener.forEach((expected, i) => (expected instanceof RegExp
      ? assert.match(handed[i], expected) : assert.equal(handed[i], expected)));

    const tabs = (await loadedPages()).filter((r) => !known.has(r.page)).map((r) => r.url).sort();
    assert.equal(tabs.length, row.tabs.length, `new tabs: ${tabs.join(', ')}`);
    row.tabs.forEach((pattern, i) => assert.match(tabs[i], pattern));
    for (const url of tabs) assert.ok(url.startsWith(`${CONSOLE_ORIGIN}/`), url);

    // The new tabs are the last ones, each made active: closing them brings back the tab that
    // acted, which must still hold the page that acted.
    for (let i = 0; i < tabs.length; i++) {
      x11.key(file.session.display, file.window, 'ctrl+w');
      await sleep(300);
    }
    if (row.stays) {
      const where = await file.session.runInPage('return location.href;', 'visible', 5000).catch(() => undefined);
      assert.ok(where, 'no tab shows a page: the tab that acted became the new one and was closed');
      assert.deepEqual([where.page, where.result], [acting.page, acting.url], 'the tab that acted stays on its page');
    }
    if (row.holds) row.holds(seen);
    const written = file.session.app.stderr.slice(stderr);
    for (const [pattern, fits] of row.log || []) {
      assert.ok(fits(count(written, pattern)), `${count(written, pattern)} lines like ${pattern}:\n${written.slice(0, 2000)}`);
    }
    assert.equal(file.session.app.exited, false, 'the application still runs');
  });
}
