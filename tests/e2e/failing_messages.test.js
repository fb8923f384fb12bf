'use strict';
// A console page that sends garbage on the command channel: messages nested deeper or larger
// than the bridge takes, raw or through the page API, and hooks that try to read the invoke key
// while a call is built. Each is refused with a clear text or dropped; afterwards the application,
// the tab bar and every console tab still answer, and the log holds no toolkit warning.

const { test } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const { waitFor } = require('./lib/session');
const { sessionForFile } = require('./lib/file_session');
const x11 = require('./lib/x11');

const file = sessionForFile({ tray: true });

const TOO_DEEP = 'the message is nested deeper than 128 levels';
const TOO_LARGE = 'the message is larger than 1048576 bytes';
const refused = (command) => `Command ${command} not allowed by ACL`;

// The console tabs, in the tab bar's order, by the page id each reports; and the one shown.
const pages = [];
let shown = 0;

const peakMemoryKiB = () =>
  Number(/^VmHWM:\s*(\d+)/m.exec(fs.readFileSync(`/proc/${file.session.app.child.pid}/status`, 'utf8'))[1]);

// Page code that calls the command and gives its rejection's text (or 'answered').
const outcome = (call) => `${call}.then(() => 'answered', (error) => String(error))`;

// What a page's hooks record: every text they can reach from the objects they are handed.
const RECORDER = `
  const seen = [];
  const record = (...values) => {
    for (const value of values) {
      if (value !== null && typeof value === 'object') {
        for (const name of Object.getOwnPropertyNames(value)) seen.push(String(value[name]));
      } else {
        seen.push(String(value));
      }
    }
  };`;

// The calls made under a hook: arguments, none, and the two byte forms.
const CALLS_UNDER_HOOK = `
  const invoke = window.__SHELL__.core.invoke;
  try {
    return {
      outcomes: await Promise.all([
        ${outcome("invoke('plugin:event|emit', { event: 'x', payload: { list: [1, { a: 2 }] } })")},
        ${outcome("invoke('plugin:event|emit')")},
        ${outcome("invoke('plugin:event|emit', new Uint8Array([1, 2]))")},
        ${outcome("invoke('plugin:event|emit', new ArrayBuffer(2))")},
      ]),
      hooked: seen.length > 0,
      key: seen.some((text) => /[0-9a-f]{32}/.test(text)),
    };
  } finally {
    unhook();
  }`;

const UNDER_HOOK = {
  outcomes: Array(4).fill(refused('plugin:event|emit')),
  hooked: true,
  key: false,
};

async function inPage(script, page = pages[shown], ms = 30000) {
  const task = await file.session.runInPage(script, page, ms);
  return task.ok ? task.result : `failed: ${task.error}`;
}

// The application lives, every console tab's bridge answers, and the tab bar switches tabs at once.
async function everythingAnswers() {
  assert.equal(file.session.app.exited, false, `the application ended: ${file.session.app.stderr.slice(-2000)}`);
  for (const page of pages) {
    const answer = await inPage(`return await ${outcome("window.__SHELL__.core.invoke('get_tabs')")};`, page, 5000);
    assert.equal(answer, refused('get_tabs'), `the tab of page ${page}`);
  }
  if (pages.length < 2) return;
  const other = 1 - shown;
  const clicked = Date.now() / 1000;
  const tab = file.bar.tab(other);
  x11.click(file.session.display, file.window, tab.x, tab.y);
  await file.session.waitForReport('the other tab shown by the tab bar', (r) =>
    r.kind === 'visibility' && r.visibility === 'visible' && r.page === pages[other] && r.at >= clicked, 3000);
  shown = other;
}

const cases = [
  {
    name: 'a second tab opens beside the first with no toolkit warning in the log',
    run: async () => {
      pages.push(file.load.page);
      const known = new Set(pages);
      const plus = file.bar.newTab(1);
      x11.click(file.session.display, file.window, plus.x, plus.y);
      const load = await file.session.waitForReport('the second tab', (r) => r.kind === 'load' && !known.has(r.page));
      pages.push(load.page);
      shown = 1;
      await waitFor('the status-bar icon', () => require('./lib/menus').trayIcon(file.session.display));
      return file.session.takeToolkitWarnings();
    },
    expect: [],
  },
  {
    name: 'a raw message nested 300,000 deep is dropped',
    run: () => inPage(`
      const deep = '['.repeat(300000) + ']'.repeat(300000);
      window.webkit.messageHandlers.shellIpc.postMessage('{"cmd":"plugin:event|emit","callback":1,"args":' + deep + '}');
      return 'posted';`),
    expect: 'posted',
    log: /ignored a call of "plugin:event\|emit" from web view `tab-\d+`: it does not carry the launch's invoke key/,
  },
  {
    name: 'a call nested 300,000 deep is rejected with the depth bound',
    run: () => inPage(`
      let value = 0;
      for (let i = 0; i < 300000; i++) value = [value];
      return await ${outcome("window.__SHELL__.core.invoke('plugin:event|emit', { event: 'x', payload: value })")};`),
    expect: TOO_DEEP,
  },
  {
    // The message object is the first level, so the arguments have one level fewer.
    name: 'a call at the depth bound reaches the bridge; one level more is rejected',
    run: () => inPage(`
      const nested = (levels) => { let value = 0; for (let i = 0; i < levels; i++) value = { a: value }; return value; };
      return await Promise.all([127, 128].map((levels) =>
        ${outcome("window.__SHELL__.core.invoke('plugin:event|emit', nested(levels))")}));`),
    expect: [refused('plugin:event|emit'), TOO_DEEP],
  },
  {
    name: 'a raw message of 100 MB is dropped unread',
    run: async () => {
      const before = peakMemoryKiB();
      const posted = await inPage(`
        const huge = '{"cmd":"plugin:event|emit","callback":1,"args":[' + '0,'.repeat(50000000) + '0]}';
        window.webkit.messageHandlers.shellIpc.postMessage(huge);
        return 'posted';`);
      await waitFor('the refusal in the log', () => /the message is larger than 1048576 bytes\n/.test(file.session.app.stderr));
      // The engine brings the text of 100 MB into the process in some 290 MiB at its peak; a copy
      // of our own would add 100 more, and building JSON from it gigabytes. Under a sanitizer the
      // allocator's quarantine and shadow make the peak say nothing.
      const grown = (peakMemoryKiB() - before) / 1024;
      const modest = Boolean(process.env.TEMBREL_E2E_SANITIZED) || grown < 340 || `grew by ${grown.toFixed(0)} MiB`;
      return { posted, modest };
    },
    expect: { posted: 'posted', modest: true },
    log: /ignored a call of "" from web view `tab-\d+`: the message is larger than 1048576 bytes\n/,
  },
  {
    // In bytes of UTF-8: 600,000 "é" are 1.2 MB, though fewer characters than the bound.
    name: 'calls over the size bound are rejected with it; one just under reaches the bridge',
    run: () => inPage(`
      const invoke = window.__SHELL__.core.invoke;
      return await Promise.all([
        ${outcome("invoke('plugin:event|emit', { event: 'x', payload: 'y'.repeat(2 * 1024 * 1024) })")},
        ${outcome("invoke('plugin:event|emit', { event: 'x', payload: 'é'.repeat(600000) })")},
        ${outcome("invoke('plugin:event|emit', new Uint8Array(600000))")},
        ${outcome("invoke('plugin:event|emit', { event: 'x', payload: 'y'.repeat(1024 * 1024 - 200) })")},
      ]);`),
    expect: [TOO_LARGE, TOO_LARGE, TOO_LARGE, refused('plugin:event|emit')],
  },
  {
    name: 'setters on Object.prototype never see the invoke key',
    run: () => inPage(`${RECORDER}
      const names = ['cmd', 'callback', 'key', 'args', 'bytes'];
      for (const name of names) {
        Object.defineProperty(Object.prototype, name, {
          configurable: true,
          set(value) {
            record(this, value);
            Object.defineProperty(this, name, { value, writable: true, enumerable: true, configurable: true });
          },
        });
      }
      // Seen on the page's own arguments, so the hook is known to work.
      ({}).args = 'own';
      const unhook = () => names.forEach((name) => delete Object.prototype[name]);
      ${CALLS_UNDER_HOOK}`),
    expect: UNDER_HOOK,
  },
  {
    name: 'Object.prototype.toJSON never sees the invoke key',
    run: () => inPage(`${RECORDER}
      Object.prototype.toJSON = function () { record(this); return this; };
      const unhook = () => delete Object.prototype.toJSON;
      ${CALLS_UNDER_HOOK}`),
    expect: UNDER_HOOK,
  },
  {
    name: 'a toJSON getter on Object.prototype never sees the invoke key',
    run: () => inPage(`${RECORDER}
      Object.defineProperty(Object.prototype, 'toJSON', { configurable: true, get() { record(this); return undefined; } });
      const unhook = () => delete Object.prototype.toJSON;
      ${CALLS_UNDER_HOOK}`),
    expect: UNDER_HOOK,
  },
  {
    name: 'a replaced JSON.stringify never sees the invoke key',
    run: () => inPage(`${RECORDER}
      const original = JSON.stringify;
      JSON.stringify = function (...args) { record(...args); return original.apply(JSON, args); };
      JSON.stringify({ own: 'arguments' });
      const unhook = () => { JSON.stringify = original; };
      ${CALLS_UNDER_HOOK}`),
    expect: UNDER_HOOK,
  },
];

for (const { name, run, expect, log } of cases) {
  test(name, async () => {
    assert.deepEqual(await run(), expect);
    // The log line is written as the message is dropped, and may reach us a little after.
    if (log) await waitFor(`the log line ${log}`, () => log.test(file.session.app.stderr), 5000);
    await everythingAnswers();
  });
}
