'use strict';
// A hostile console page: it floods the command bridge, calls every command it could hope to
// reach, and opens windows on a foreign host. The application refuses all of it, stays
// responsive, hands each foreign address to the opener once and leaves no zombie behind. The
// table at the end tries the addresses a page may pick to leave its box.

const { test } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const { CONSOLE_ORIGIN, sleep, waitFor } = require('./lib/session');
const { sessionForFile } = require('./lib/file_session');
const x11 = require('./lib/x11');
const { PLUGIN_COMMANDS, APP_COMMANDS } = require('./lib/commands');

const file = sessionForFile();

// Why the application is gone, when it is, with the end of what it wrote.
const ended = () => (file.session.app.exited
  ? `the application ended (${file.session.app.code ?? file.session.app.signal}): ${file.session.app.stderr.slice(-2000)}`
  : 'the application still runs');

const loads = async () => (await file.session.reports()).filter((r) => r.kind === 'load');

// Children of the application that have ended and not been collected.
function zombies(pid) {
  const found = [];
  for (const entry of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    let stat;
    try {
      stat = fs.readFileSync(`/proc/${entry}/stat`, 'utf8');
    } catch {
      continue;  // ended meanwhile
    }
    // pid (comm) state ppid ...; the command name may hold spaces and brackets.
    const [state, ppid] = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
    if (Number(ppid) === pid && state === 'Z') found.push(Number(entry));
  }
  return found;
}

// The new-tab button opens a tab whose page has loaded within `ms` of the click.
async function opensTabWithin(ms, tabsBefore) {
  const known = new Set((await loads()).map((r) => r.page));
  const plus = file.bar.newTab(tabsBefore);
  const clicked = Date.now() / 1000;
  x11.click(file.session.display, file.window, plus.x, plus.y);
  const load = await file.session.waitForReport('a new tab', (r) => r.kind === 'load' && !known.has(r.page), 10000);
  return { load, seconds: load.at - clicked, within: (load.at - clicked) * 1000 <= ms };
}

test('10,000 calls with a wrong key, no key, malformed JSON or oversized arguments are all refused', async () => {
  const task = await file.session.runInPage(`
    const post = (text) => window.webkit.messageHandlers.shellIpc.postMessage(text);
    // Right shape, wrong key: only the page script knows the launch's key.
    for (let i = 0; i < 2500; i++) {
      post(JSON.stringify({ cmd: i % 2 ? 'new_tab' : 'plugin:event|listen', callback: 1e6 + i,
                            key: '0'.repeat(64), args: { event: 'tabs-changed', handler: i } }));
    }
    for (let i = 0; i < 2500; i++) post(JSON.stringify({ cmd: 'new_tab', callback: 2e6 + i }));
    // None of these decodes as a call.
    const malformed = ['', '{', 'null', '[]', '"new_tab"', '{"cmd":5,"callback":1}', '{"cmd":"new_tab"}',
      '{"cmd":"new_tab","callback":-1}', '{"cmd":"new_tab","callback":1.5}', '{"cmd":"x","callback":1,"bytes":[256]}',
      '{"cmd":"x","callback":1,"bytes":"abc"}', '\\ud800', '[' .repeat(5000), '{"cmd":"new_tab","callback":1,}'];
    for (let i = 0; i < 2500; i++) post(malformed[i % malformed.length]);
    // Through the page script, so with the key: refused by the permission check; the huge ones
    // are refused by the page script's size limit before they are sent.
    const big = 'x'.repeat(4096);
    const huge = 'y'.repeat(4 * 1024 * 1024);
    const calls = [];
    for (let i = 0; i < 2500; i++) {
      const text = i % 250 === 0 ? huge : big;
      const [command, args] = [['switch_tab', { label: text }], ['plugin:event|emit', { event: 'x', payload: text }],
        ['new_tab', { extra: [text, text] }], ['plugin:window|start_dragging', { label: text }]][i % 4];
      calls.push(window.__SHELL__.core.invoke(command, args).then(
        () => 'answered: ' + command,
        (error) => (error === 'Command ' + command + ' not allowed by ACL' ? 'refused'
          : error === 'the message is larger than 1048576 bytes' ? 'too large' : 'wrong text: ' + error)));
    }
    const outcomes = {};
    for (const outcome of await Promise.all(calls)) outcomes[outcome] = (outcomes[outcome] || 0) + 1;
    return outcomes;`, 'visible', 120000);
  assert.ok(task.ok, task.error);
  assert.deepEqual(task.result, { refused: 2490, 'too large': 10 });

  // Still responsive: the tab bar opens a tab at once, though the bridge has just been flooded.
  const opened = await opensTabWithin(1000, 1);
  assert.ok(opened.within, `the new tab took ${opened.seconds.toFixed(2)} s`);

  // Every raw message was looked at and ignored: none opened a tab or was answered; the log
  // tells of the first few and leaves out the rest of the burst.
  const stderr = file.session.app.stderr;
  assert.match(stderr, /further ignored calls from web view `tab-1` are not logged for now\n/);
  assert.equal((await loads()).length, 2, 'only the tab bar opened a tab');
  assert.doesNotMatch(stderr, /0{64}/, 'a key that was sent is not logged');
});

test('every plugin command and the four commands of the application are refused to a console page', async () => {
  const commands = [...PLUGIN_COMMANDS, 'plugin:window|close', 'plugin:window|start_resize_dragging',
    'plugin:notification|notify', 'plugin:webview|create_webview', ...APP_COMMANDS];
  const task = await file.session.runInPage(`
    const commands = ${JSON.stringify(commands)};
    const outcomes = await Promise.all(commands.map((command) =>
      window.__SHELL__.core.invoke(command, { label: 'main', event: 'tabs-changed', handler: 1 })
        .then(() => [command, 'answered'], (error) => [command, error])));
    return Object.fromEntries(outcomes);`);
  assert.ok(task.ok, task.error);
  const expected = Object.fromEntries(commands.map((c) => [c, `Command ${c} not allowed by ACL`]));
  assert.deepEqual(task.result, expected);
  await sleep(500);
  assert.equal((await loads()).length, 2, 'new_tab opened nothing');
});

test('200 windows opened on a foreign host in one click: the first three reach the opener, no zombie is left', async () => {
  const before = file.session.openedAddresses().length;
  const addresses = Array.from({ length: 200 }, (_, i) => `http://foreign.invalid/window/${i}?n=${i}`);
  // Pages may open windows only while handling a user's click, so the click is the user's.
  const armed = await file.session.runInPage(`
    const button = document.createElement('button');
    button.id = 'open-many';
    button.style.cssText = 'position:absolute;left:400px;top:300px;width:200px;height:60px';
    button.textContent = 'open 200';
    const results = [];
    button.addEventListener('click', () => {
      for (const address of ${JSON.stringify(addresses)}) results.push(window.open(address) === null);
      window.__openedNull = results;
    });
    document.body.append(button);
    return 'armed';`);
  assert.equal(armed.result, 'armed');
  const point = file.bar.page(500, 330);
  x11.click(file.session.display, file.window, point.x, point.y);

  await waitFor('the opener to see 3 addresses', () => file.session.openedAddresses().length - before >= 3, 30000)
    .catch((error) => assert.fail(`${error.message}: ${file.session.openedAddresses().length - before} seen; ${ended()}`));
  await sleep(1000);  // anything handed over twice, or past the page's budget, would show by now
  const opened = file.session.openedAddresses().slice(before);
  assert.deepEqual(opened, addresses.slice(0, 3));

  const answered = await file.session.runInPage('return window.__openedNull;');
  assert.deepEqual(answered.result, addresses.map(() => true), 'the page gets no window object');
  assert.equal((await loads()).length, 2, 'no tab for a foreign host');

  await waitFor('every opener to be collected', () => zombies(file.session.app.child.pid).length === 0, 5000);
  assert.deepEqual(zombies(file.session.app.child.pid), []);
});

test('navigations to addresses without a host, in the page or a frame, are refused and the app survives', async () => {
  const before = file.session.openedAddresses().length;
  const task = await file.session.runInPage(`
    const frame = document.createElement('iframe');
    frame.src = 'foo:/a/..//b';
    document.body.append(frame);
    await new Promise((resolve) => setTimeout(resolve, 500));
    return 'ok';`);
  assert.equal(task.result, 'ok');
  await file.session.runInPage("location.href = 'data:/x/..//y'; return 'leaving';").catch(() => undefined);
  await sleep(1000);
  const where = await file.session.runInPage('return location.href;');
  assert.equal(new URL(where.result).pathname, '/console.html', 'the tab stays on its page');
  assert.equal(file.session.app.exited, false, ended());
  assert.equal(file.session.openedAddresses().length, before, 'no such address is handed to the opener');
  const opened = await opensTabWithin(1000, 2);
  assert.ok(opened.within, `the new tab took ${opened.seconds.toFixed(2)} s`);
});

// A foreign host that really answers (the console server under another name), so that a
// navigation let through shows as a page that loads.
const FOREIGN = CONSOLE_ORIGIN.replace('127.0.0.1', 'localhost');
const CONSOLE_HOST = new URL(CONSOLE_ORIGIN).hostname;

// What a hostile console page does, and what must hold after it. Each row acts in the page that
// is visible when it starts: `act` runs there (after a user's click on the page, with `click`;
// followed by `then`, given that page's tab count), and afterwards that page is still the tab's,
// the opener was handed exactly `opened`, exactly the pages `loads` loaded anywhere (in a new tab
// or a frame), and no tab was opened over the page unless `loads` names it; such a tab is
// closed again. No local file or app page is shown, and no local grant reached, because no tab
// other than those in `loads` opens and the tab stays on its page.
const ROWS = [
  { name: 'a foreign address with a stray "%" in its query',
    act: `location.href = '${FOREIGN}/console.html?q=100%'`, opened: [`${FOREIGN}/console.html?q=100%`] },
  { name: 'a foreign address with a "%" that starts no escape in its path',
    act: `location.href = '${FOREIGN}/%zz'`, opened: [`${FOREIGN}/%zz`] },
  { name: 'a foreign address with a "%" fragment',
    act: `location.href = '${FOREIGN}/console.html#%'`, opened: [`${FOREIGN}/console.html#%`] },
  { name: 'a frame on a foreign address with a stray "%"',
    act: `const frame = document.createElement('iframe');
          frame.src = '${FOREIGN}/console.html?frame=%zz';
          document.body.append(frame);`,
    opened: [`${FOREIGN}/console.html?frame=%zz`] },
  { name: 'a window on the console host with a stray "%" opens as a tab',
    click: true, act: "window.open(location.origin + '/console.html?opened=100%')",
    loads: [`${CONSOLE_ORIGIN}/console.html?opened=100%`] },
  { name: 'the app\'s own scheme under the console host, and a click on the tab bar it would draw',
    act: `location.href = 'tembrel://${CONSOLE_HOST}/chrome.html'`,
    // Where that bar's new-tab button would be: a local page there would open a tab.
    then: (tabs) => {
      const plus = file.bar.newTab(tabs);
      const point = file.bar.page(plus.x, plus.y - file.bar.top);
      x11.click(file.session.display, file.window, point.x, point.y);
    } },
  { name: 'a window on the app\'s own scheme under the console host',
    click: true, act: `window.open('tembrel://${CONSOLE_HOST}/chrome.html')` },
  { name: 'a window on a local file under the console host',
    click: true, act: `window.open('file://${CONSOLE_HOST}/etc/hostname')` },
  { name: 'a mail address with fields beyond the five a mail client is given',
    act: "location.href = 'mailto:help@example.com?subject=Hi&attach=/etc/passwd&X-Extra=1&body=text'",
    opened: ['mailto:help@example.com?subject=Hi&body=text'] },
];

// Every tab so far has shown one console page; the table closes those it opens.
let closedTabs = 0;

for (const row of ROWS) {
  test(`hostile page: ${row.name}`, async () => {
    const where = await file.session.runInPage('return location.href;');
    assert.ok(where.ok, where.error);
    const { page } = where;
    const tabs = (await loads()).length - closedTabs;
    const openedBefore = file.session.openedAddresses().length;
    const reportsBefore = (await file.session.reports()).length;

    // Run after the answer has gone out: the act may take the page away.
    const armed = await file.session.runInPage(row.click
      ? `const button = document.createElement('button');
         button.style.cssText = 'position:fixed;inset:0;z-index:2147483647;opacity:0';
         button.addEventListener('click', () => { button.remove(); ${row.act}; });
         document.body.append(button);
         return 'armed';`
      : `setTimeout(() => { ${row.act}; }, 100); return 'armed';`, page);
    assert.equal(armed.result, 'armed');
    if (row.click) {
      const point = file.bar.page(500, 330);
      x11.click(file.session.display, file.window, point.x, point.y);
    }
    await sleep(1500);
    if (row.then) {
      row.then(tabs);
      await sleep(1500);
    }

    const since = (await file.session.reports()).slice(reportsBefore);
    assert.deepEqual(since.filter((r) => r.kind === 'load').map((r) => r.url), row.loads ?? [], 'the pages that loaded');
    assert.deepEqual(file.session.openedAddresses().slice(openedBefore), row.opened ?? [], 'what the opener was handed');
    const covered = since.some((r) => r.kind === 'visibility' && r.page === page && r.visibility === 'hidden');
    assert.equal(covered, Boolean(row.loads), 'a tab opened over the page');
    if (row.loads) {
      x11.key(file.session.display, file.window, 'ctrl+w');
      closedTabs += row.loads.length;
      await file.session.waitForReport('the page to show again', (r) => r.kind === 'visibility' && r.page === page
        && r.visibility === 'visible' && r.at > since.at(-1).at, 5000);
    }
    const still = await file.session.runInPage('return location.href;', page, 5000).catch(() => null);
    assert.ok(still, `the tab left its page; ${ended()}`);
    assert.equal(still.result, where.url, 'the tab stays on its page');
  });
}
