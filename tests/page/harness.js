'use strict';
// Opens the tab-bar page in Debian's headless Chromium with a stand-in for the platform's page API.
// The stand-in records every command and subscription in order and lets a test fire events.
const { before, after } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const { pathToFileURL } = require('node:url');
const { chromium } = require('playwright-core');

const PAGE_URL = pathToFileURL(path.resolve(__dirname, '../../ui/chrome.html')).href;

function findChromium() {
  const candidates = [process.env.CHROMIUM_PATH, '/usr/bin/chromium', '/usr/bin/chromium-browser'];
  for (const dir of (process.env.PATH || '').split(path.delimiter)) {
    candidates.push(path.join(dir, 'chromium'));
  }
  const found = candidates.find((p) => p && fs.existsSync(p));
  if (!found) throw new Error('chromium not found on PATH (install the Debian package "chromium")');
  return found;
}

function launch() {
  return chromium.launch({
    executablePath: findChromium(),
    // Headless runs hide scroll bars by default, which would hide a strip that shows one.
    ignoreDefaultArgs: ['--hide-scrollbars'],
    args: [
      '--disable-gpu',
      '--no-first-run',
      '--disable-background-networking',
      '--disable-component-update',
      '--disable-sync',
    ],
  });
}

// One browser for a test file: launched before its first test, closed after its last.
function sharedBrowser() {
  let browser;
  before(async () => {
    browser = await launch();
  });
  after(() => browser && browser.close());
  return () => browser;
}

// Runs in the page before its own script. `config.getTabs` is the answer of get_tabs:
// {result} resolves with result, {error} rejects with that message. The commands named in
// `config.refuse` are rejected the way the command bridge refuses a call.
function installShellStub(config) {
  const log = [];
  const handlers = new Map();
  const answerOf = (cmd) => {
    if ((config.refuse || []).includes(cmd)) return Promise.reject(`Command ${cmd} not allowed by ACL`);
    if (cmd === 'get_tabs') {
      const g = config.getTabs || { result: { tabs: [], active: null } };
      return 'error' in g ? Promise.reject(new Error(g.error)) : Promise.resolve(g.result);
    }
    return Promise.resolve(null);
  };
  window.__SHELL__ = {
    core: {
      invoke(cmd, args) {
        // Argument count tells "no arguments" from an explicit undefined.
        log.push(arguments.length > 1 ? { invoke: cmd, args } : { invoke: cmd });
        return answerOf(cmd);
      },
    },
    event: {
      listen(name, handler) {
        log.push({ listen: name });
        if (!handlers.has(name)) handlers.set(name, []);
        handlers.get(name).push(handler);
        return Promise.resolve(() => {});
      },
    },
  };
  // Test-side controls; kept out of __SHELL__ so the page cannot lean on them.
  window.__stub = {
    log,
    fire(name, event) {
      for (const h of handlers.get(name) || []) h(event);
    },
    listening: (name) => (handlers.get(name) || []).length > 0,
  };
}

// Opens a fresh page. Options: getTabs and refuse (see above), viewport width, colorScheme, clock
// (install fake timers).
async function openBar(browser, { getTabs, refuse, width = 1280, colorScheme = 'light', clock = false } = {}) {
  const context = await browser.newContext({ viewport: { width, height: 40 }, colorScheme });
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (e) => errors.push(e));
  if (clock) {
    // Installed timers keep running in real time until paused; paused, only runFor moves them.
    const start = new Date('2030-01-01T00:00:00Z');
    await page.clock.install({ time: start });
    await page.clock.pauseAt(new Date(start.getTime() + 1000));
  }
  await page.addInitScript(installShellStub, { getTabs, refuse });
  await page.goto(PAGE_URL);
  await page.waitForFunction(() => window.__stub.listening('tab-loading'));
  // The stub answers get_tabs at once, so one microtask turn lets the page draw from it
  // (a timer would not do: with fake timers it would never fire).
  await page.evaluate(() => new Promise((r) => queueMicrotask(r)));
  return { page, context, errors };
}

// Opens a page, runs body(page), and fails the test if the page threw anywhere along the way.
async function withBar(browser, options, body) {
  const bar = await openBar(browser, options);
  try {
    await body(bar.page);
    assert.deepEqual(bar.errors, [], 'the page threw');
  } finally {
    await bar.context.close();
  }
}

// Fires an event the way the platform delivers it: the handler gets {payload}.
const fire = (page, name, payload) =>
  page.evaluate(([n, p]) => window.__stub.fire(n, { payload: p }), [name, payload]);

// Fires an event object as given (for events that carry no payload member at all).
const fireRaw = (page, name, event) => page.evaluate(([n, e]) => window.__stub.fire(n, e), [name, event]);

const commands = (page) => page.evaluate(() => window.__stub.log.filter((e) => 'invoke' in e));
const clearLog = (page) => page.evaluate(() => window.__stub.log.splice(0));

const tabTexts = (page) => page.$$eval('#tabs .tab .t', (els) => els.map((e) => e.textContent));
const tabClasses = (page) => page.$$eval('#tabs .tab', (els) => els.map((e) => e.className));

const makeTabs = (n, title = '工作台') =>
  Array.from({ length: n }, (_, i) => ({ label: `tab-${i + 1}`, title }));

module.exports = {
  PAGE_URL,
  launch,
  sharedBrowser,
  openBar,
  withBar,
  fire,
  fireRaw,
  commands,
  clearLog,
  tabTexts,
  tabClasses,
  makeTabs,
};
