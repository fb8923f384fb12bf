'use strict';
// A console page is remote: every command it calls is refused, and nothing changes.

const { test } = require('node:test');
const assert = require('node:assert/strict');
const { sleep } = require('./lib/session');
const { sessionForFile } = require('./lib/file_session');

const file = sessionForFile();

test('the tab bar commands and plugin commands are not allowed to a console page', async () => {
  const calls = [
    ['get_tabs', undefined],
    ['new_tab', undefined],
    ['plugin:event|listen', { event: 'tabs-changed', target: { kind: 'Any' }, handler: 1 }],
    ['plugin:notification|notify', { options: { title: 'hello' } }],
  ];
  for (const [command, args] of calls) {
    const task = await file.session.runInPage(
      `return await window.__SHELL__.core.invoke(${JSON.stringify(command)}, ${JSON.stringify(args ?? null)});`);
    assert.deepEqual({ ok: task.ok, error: task.error }, { ok: false, error: `Command ${command} not allowed by ACL` });
  }
  const viaApi = await file.session.runInPage('return await window.__SHELL__.notification.sendNotification("hi");');
  assert.equal(viaApi.error, 'Command plugin:notification|notify not allowed by ACL');
  await sleep(1000);
  const loads = (await file.session.reports()).filter((r) => r.kind === 'load');
  assert.equal(loads.length, 1, 'no tab was opened');
});

test('a message without the launch key is never answered', async () => {
  const task = await file.session.runInPage(`
    window.webkit.messageHandlers.shellIpc.postMessage(
      JSON.stringify({ cmd: 'new_tab', callback: 1, key: 'not-the-key' }));
    await new Promise((resolve) => setTimeout(resolve, 1000));
    return 'sent';`);
  assert.equal(task.result, 'sent');
  const loads = (await file.session.reports()).filter((r) => r.kind === 'load');
  assert.equal(loads.length, 1);
  assert.match(file.session.app.stderr, /ignored a call of "new_tab" from web view `tab-1`: it does not carry the launch's invoke key/);
  assert.doesNotMatch(file.session.app.stderr, /not-the-key/);
});
