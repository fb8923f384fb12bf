'use strict';
// A console that fails: its web processes die, a page spins for ever, the server is out of
// reach. The application and its tab bar stay up, and every tab comes back. Each case has a
// session of its own, so that one case's dead process or server is not another's.

const { test } = require('node:test');
const assert = require('node:assert/strict');
const { execFileSync } = require('node:child_process');
const fs = require('node:fs');
const { Session, sleep, waitFor } = require('./lib/session');
const x11 = require('./lib/x11');
const { layout, near, COLOURS } = require('./lib/tab_bar');

// How long a hung web process is given before it is ended, and what a reload takes after.
const GRACE_MS = 5000;
const SLACK_MS = 7000;

const loads = async (session) => (await session.reports()).filter((r) => r.kind === 'load');

// Waits for a console page other than those in `known` to load, and gives its report.
const newLoad = (session, known, what, ms = 20000) =>
  session.waitForReport(what, (r) => r.kind === 'load' && !known.has(r.page), ms);

async function openTab(session, window, known) {
  x11.key(session.display, window, 'ctrl+t');
  const load = await newLoad(session, known, 'a new tab');
  known.add(load.page);
  return load;
}

// The web engine's page processes among the application's (its process group).
function webProcesses(session) {
  const text = execFileSync('ps', ['-o', 'pid=,comm=', '-g', String(session.app.child.pid)], { encoding: 'utf8' });
  return text.split('\n').map((line) => line.trim().split(/\s+/))
    .filter(([, name]) => name && name.startsWith('WebKitWebProces')).map(([pid]) => Number(pid));
}

// Clock ticks of CPU a process has used, and whether it runs (a zombie has ended).
function procStat(pid) {
  const text = fs.readFileSync(`/proc/${pid}/stat`, 'utf8');
  return text.slice(text.lastIndexOf(')') + 2).split(' ');
}
const cpuTicks = (pid) => Number(procStat(pid)[11]) + Number(procStat(pid)[12]);
function alive(pid) {
  try {
    return procStat(pid)[0] !== 'Z';
  } catch {
    return false;
  }
}

// The web process that burns a whole CPU.
async function spinningProcess(session) {
  const pids = webProcesses(session);
  const before = pids.map(cpuTicks);
  await sleep(1000);
  const used = pids.map((pid, i) => cpuTicks(pid) - before[i]);
  const most = Math.max(...used);
  assert.ok(most > 50, `a process spins: ${used}`);
  return pids[used.indexOf(most)];
}

// Where no page draws, a web view shows white: the error page shows its text.
function darkPixelsBelowBar(image, bar) {
  let dark = 0;
  for (let y = bar.top + 41; y < image.height; y += 3) {
    for (let x = 0; x < image.width; x += 3) {
      const [r, g, b] = image.pixel(x, y);
      if (r + g + b < 300) dark++;
    }
  }
  return dark;
}

const lineShows = (image, bar) => {
  const [r, g, b] = image.pixel(bar.loadingLine(2).x, bar.loadingLine(2).y);
  return b > 200 && r < 140 && g < 160;
};

const cases = [
  {
    name: 'the web processes killed: every tab and the tab bar load again, and the application lives',
    async run({ session, window, bar, known }) {
      await openTab(session, window, known);
      await openTab(session, window, known);
      const killed = webProcesses(session);
      assert.ok(killed.length >= 2, `the tabs' and the tab bar's processes: ${killed}`);
      for (const pid of killed) process.kill(pid, 'SIGKILL');
      // Every tab, the hidden ones too, loads its page again.
      for (const what of ['a tab loaded again', 'a second tab loaded again', 'the third tab loaded again']) {
        const load = await newLoad(session, known, what);
        known.add(load.page);
        assert.equal(new URL(load.url).pathname, '/console.html');
      }
      // The tab bar is back and knows every tab: its new-tab button follows them.
      const plus = bar.newTab(3);
      await waitFor('a tab opened from the tab bar', async () => {
        x11.click(session.display, window, plus.x, plus.y);
        return newLoad(session, known, 'a tab from the bar', 3000).catch(() => undefined);
      }, 20000, 0);
      assert.equal(session.app.exited, false);
    },
  },
  {
    name: 'a page that spins: the other tabs and new tabs work again within the grace period',
    async run({ session, window, known }) {
      await openTab(session, window, known);
      const spun = await session.request('POST', '/task', {
        target: 'visible',
        script: "await fetch('/report', {method: 'POST', body: JSON.stringify({kind: 'spinning'})}); for (;;) {}",
      });
      assert.ok(spun.id);
      const start = (await session.waitForReport('the page to spin', (r) => r.kind === 'spinning')).at * 1000;
      const hung = await spinningProcess(session);
      // Once the hung process is seen, a new tab gets a process of its own: it loads while the
      // hung one still waits to be ended, not after.
      await sleep(Math.max(0, start + 3000 - Date.now()));
      const opened = await openTab(session, window, known);
      assert.ok(alive(hung), 'the new tab loaded beside the hung process');
      const deadline = GRACE_MS + SLACK_MS - (Date.now() - start);
      for (const what of ['a tab of the hung process loaded again', 'the other one loaded again']) {
        known.add((await newLoad(session, known, what, Math.max(deadline, 1000))).page);
      }
      assert.equal(alive(hung), false);
      // The tab opened meanwhile was never in the hung process: it answers as it did.
      assert.equal((await session.runInPage('return 7', opened.page, 5000)).result, 7);
      // And a tab opened now works at once.
      const later = await openTab(session, window, known);
      assert.equal((await session.runInPage('return document.visibilityState', later.page, 5000)).result, 'visible');
      assert.equal(session.app.exited, false);
    },
  },
  {
    name: 'an unreachable console: the error page, then Ctrl+R loads the console once it is back',
    async run({ session, window, bar, known }) {
      const server = session.processes.find((entry) => entry.name === 'console server' && !entry.exited);
      server.child.kill('SIGTERM');
      await waitFor('the console server to end', () => server.exited);
      x11.key(session.display, window, 'ctrl+t');
      // The new tab shows the engine's error page, and its load is seen through to the end.
      await waitFor('the error page', () => darkPixelsBelowBar(x11.screenshot(session.display, window), bar) > 50);
      await waitFor('the loading line to go', () => {
        const image = x11.screenshot(session.display, window);
        return !lineShows(image, bar) && near(image.pixel(bar.loadingLine(600).x, bar.loadingLine(600).y), COLOURS.barLine);
      }, 5000);

      await session.startConsole();
      x11.key(session.display, window, 'ctrl+r');
      const load = await session.waitForReport('the console page', (r) => r.kind === 'load', 10000);
      assert.equal(new URL(load.url).pathname, '/console.html');
      assert.equal(load.visibility, 'visible');
    },
  },
];

// Runs `run` in a session of its own, given the window, its tab bar and the pages seen so far.
async function inSession(run) {
  const session = new Session();
  try {
    const { window, load } = await session.start();
    const bar = layout(x11.geometry(session.display, window), load);
    await run({ session, window, bar, known: new Set([load.page]) });
  } finally {
    await session.stop();
  }
}

for (const { name, run } of cases) test(name, () => inSession(run));

// Not a failure of the console: the hang watch must tell a page that waits on the user (an alert,
// a confirm before a form is dropped) from one that spins, though neither answers meanwhile.
test('a page waiting on an alert past the grace period is left alone and goes on once answered', () => inSession(async ({ session, window, known }) => {
  const asking = await openTab(session, window, known);
  await session.request('POST', '/task', {
    target: asking.page,
    script: "const say = (kind) => fetch('/report', {method: 'POST', body: JSON.stringify({kind})});" +
      " await say('asking'); alert('a question'); await say('answered');",
  });
  await session.waitForReport('the alert', (r) => r.kind === 'asking');
  await sleep(GRACE_MS + 3000);
  assert.equal((await loads(session)).length, 2, 'no tab was loaded again');
  x11.key(session.display, window, 'Return');
  // The same page goes on: it was not loaded again meanwhile.
  await session.waitForReport('the answer', (r) => r.kind === 'answered', 5000);
  assert.equal((await loads(session)).length, 2);
}));

// A tab that is not showing has nobody to ask: its dialogs are answered at once as dismissed,
// and neither it nor the tabs that share its process wait on a dialog nobody sees.
test('a dialog in a tab that is not showing is answered at once as dismissed', () => inSession(async ({ session, window, known }) => {
  const behind = await openTab(session, window, known);
  await openTab(session, window, known);
  await session.request('POST', '/task', {
    target: behind.page,
    script: "const confirmed = confirm('a question'); const text = prompt('a question', 'a default');" +
      " alert('a message'); await fetch('/report', {method: 'POST'," +
      " body: JSON.stringify({kind: 'dismissed', confirmed, text, visibility: document.visibilityState})});",
  });
  const answer = await session.waitForReport('the answers', (r) => r.kind === 'dismissed', 10000);
  assert.deepEqual([answer.confirmed, answer.text, answer.visibility], [false, null, 'hidden']);
  assert.equal((await loads(session)).length, 3, 'no tab was loaded again');
}));
