'use strict';
// 300 tabs opened and closed, through the tab bar and through the accelerators, a few at a time.
// After every step the bar shows the tabs the test expects, in order, with the expected one
// active and its page the visible one; every new tab is a fresh page at the end of the strip.
// Afterwards the UI process holds about as much memory as before.

const { test } = require('node:test');
const assert = require('node:assert/strict');
const { execFileSync } = require('node:child_process');
const fs = require('node:fs');
const { waitFor } = require('./lib/session');
const { sessionForFile } = require('./lib/file_session');
const x11 = require('./lib/x11');
const { COLOURS, near } = require('./lib/tab_bar');

// The sanitizer layer runs fewer: it looks for memory errors on the same paths.
const TABS = Number(process.env.TEMBREL_E2E_STRESS_TABS || 300);
const OPEN_AT_ONCE = 4;  // with the first tab, five: all of them drawn at full width

const file = sessionForFile();

// Activating the window and pressing the keys in one run of xdotool: a run per step adds up.
function press(keys) {
  execFileSync('xdotool', ['windowactivate', '--sync', file.window, 'key', '--clearmodifiers', keys],
    { env: { ...process.env, DISPLAY: file.session.display }, stdio: 'ignore' });
}

function residentKiB(pid) {
  return Number(/VmRSS:\s+(\d+)/.exec(fs.readFileSync(`/proc/${pid}/status`, 'utf8'))[1]);
}

// Only the bar's row of the window, straight as RGB bytes: much quicker than a whole picture.
function grabBar() {
  const width = 1280;
  const rgb = execFileSync('import', ['-window', file.window, '-crop', `${width}x40+0+${file.bar.top}`, '-depth', '8',
    'rgb:-'], { env: { ...process.env, DISPLAY: file.session.display }, maxBuffer: 16 * 1024 * 1024 });
  return (x, y) => {
    const at = ((y - file.bar.top) * width + x) * 3;
    return [rgb[at], rgb[at + 1], rgb[at + 2]];
  };
}

// What the bar draws: how many tabs (a tab has its title's ink where the text starts) and
// which one is active (the white one).
function drawnTabs() {
  const pixel = grabBar();
  let count = 0;
  let active = -1;
  for (let slot = 0; slot < 6; slot++) {
    const { x } = file.bar.tab(slot);
    const left = x - 100;
    let ink = false;
    for (let px = left + 30; px < left + 60 && !ink; px++) {
      for (let py = file.bar.top + 12; py < file.bar.top + 28 && !ink; py++) ink = Math.max(...pixel(px, py)) < 170;
    }
    if (!ink) break;
    count++;
    if (near(pixel(left + 140, file.bar.top + 24), COLOURS.activeTab)) active = active < 0 ? slot : -2;
  }
  return { count, active };
}

const latestVisibility = (reports, page) => {
  const seen = reports.filter((r) => r.page === page && (r.kind === 'visibility' || r.kind === 'load'));
  return seen.length ? seen[seen.length - 1].visibility : undefined;
};

// The test's own tab list: the console pages in strip order and the index of the active one.
const model = { pages: [], active: 0 };
const seenPages = new Set();

async function expectList(step) {
  const want = { count: model.pages.length, active: model.active };
  await waitFor(`${step}: the bar to show ${JSON.stringify(want)}`, () => {
    const drawn = drawnTabs();
    return drawn.count === want.count && drawn.active === want.active;
  }, 5000, 50);
  const page = model.pages[model.active];
  await waitFor(`${step}: page ${page} to be visible`, async () =>
    latestVisibility(await file.session.reports(), page) === 'visible', 5000, 20);
}

async function open(how, step) {
  const plus = file.bar.newTab(model.pages.length);
  if (how === 'button') x11.click(file.session.display, file.window, plus.x, plus.y);
  else press('ctrl+t');
  const load = await waitFor(`${step}: a new console page`, async () =>
    (await file.session.reports()).find((r) => r.kind === 'load' && !seenPages.has(r.page)), 10000, 20);
  assert.equal(new URL(load.url).pathname, '/console.html');
  seenPages.add(load.page);
  model.pages.push(load.page);
  model.active = model.pages.length - 1;  // appended, and active
  await expectList(step);
}

async function close(how, step) {
  let index = model.active;
  if (how === 'accelerator') {
    press('ctrl+w');
  } else if (how === 'cross') {
    const { x, y } = file.bar.tab(index);
    x11.click(file.session.display, file.window, x + 84, y - 5);
  } else {
    // A middle click closes a tab that is not the active one.
    index = (model.active + 1) % model.pages.length;
    const { x, y } = file.bar.tab(index);
    x11.click(file.session.display, file.window, x, y, 2);
  }
  const wasActive = index === model.active;
  model.pages.splice(index, 1);
  if (wasActive) model.active = Math.min(index, model.pages.length - 1);
  else if (index < model.active) model.active -= 1;
  await expectList(step);
}

async function switchTo(index, step) {
  const { x, y } = file.bar.tab(index);
  x11.click(file.session.display, file.window, x, y);
  model.active = index;
  await expectList(step);
}

test(`${TABS} tabs opened and closed: the bar, the active tab and the visible page stay in step`, {
  timeout: 400000,
}, async () => {
  seenPages.add(file.load.page);
  model.pages.push(file.load.page);
  await expectList('at start');
  // The first tabs beside the first one warm the web engine up once for the whole process (some
  // 10 % of its size); the memory is measured after one such round, outside the count.
  for (let i = 0; i < OPEN_AT_ONCE; i++) await open(i % 2 ? 'button' : 'accelerator', `warm-up open #${i + 1}`);
  while (model.pages.length > 1) await close('accelerator', 'warm-up close');
  const residentBefore = residentKiB(file.session.app.child.pid);

  const closings = ['accelerator', 'cross', 'middle'];
  let opened = 0;
  let closed = 0;
  for (let round = 0; opened < TABS; round++) {
    for (let i = 0; i < OPEN_AT_ONCE && opened < TABS; i++) {
      opened++;
      await open(opened % 2 ? 'button' : 'accelerator', `open #${opened}`);
    }
    // Any tab but the active one, so that a stale label would show up as the wrong page.
    await switchTo((round * 3) % (model.pages.length - 1), `switch in round ${round}`);
    while (model.pages.length > 1) {
      closed++;
      await close(closings[closed % closings.length], `close #${closed}`);
    }
  }
  assert.equal(seenPages.size, TABS + OPEN_AT_ONCE + 1, 'every tab was a fresh page');

  // Under a sanitizer the allocator keeps freed memory in quarantine, so the size says nothing.
  if (!process.env.TEMBREL_E2E_SANITIZED) {
    const residentAfter = await waitFor('the UI process to give memory back', () => {
      const now = residentKiB(file.session.app.child.pid);
      return now <= residentBefore * 1.1 ? now : undefined;
    }, 10000, 500).catch(() => residentKiB(file.session.app.child.pid));
    assert.ok(residentAfter <= residentBefore * 1.1,
      `resident memory ${residentBefore} KiB before, ${residentAfter} KiB after`);
  }
});
