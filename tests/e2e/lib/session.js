'use strict';
// One end-to-end session: a private X display with a window manager (and a tray host when
// asked), a session bus of its own, the console server on loopback, and the application built
// for these tests. Every process started here is ended by stop(), in reverse order. The bus keeps
// the application of one session from finding, and handing over to, that of another.

const { afterEach } = require('node:test');
const assert = require('node:assert/strict');
const { spawn } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');

const ROOT = path.resolve(__dirname, '..', '..', '..');
const APP = process.env.TEMBREL_E2E_APP || path.join(ROOT, 'build', 'e2e', 'src', 'tembrel-lite');
// Fixed at build time in the application (see tests/e2e/run.sh).
const CONSOLE_PORT = 18765;
const CONSOLE_ORIGIN = `http://127.0.0.1:${CONSOLE_PORT}`;

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// Polls `probe` until it gives something other than undefined/false, or fails after `ms`.
async function waitFor(what, probe, ms = 15000, every = 100) {
  const deadline = Date.now() + ms;
  let last;
  while (Date.now() < deadline) {
    try {
      last = await probe();
      if (last !== undefined && last !== false && last !== null) return last;
    } catch (error) {
      last = error;
    }
    await sleep(every);
  }
  throw new Error(`timed out waiting for ${what}${last instanceof Error ? `: ${last.message}` : ''}`);
}

// Ends every process of the group and waits until none is left.
async function endGroup(pgid) {
  const signal = (name) => {
    try {
      process.kill(-pgid, name);
      return true;
    } catch {
      return false;  // the group is empty
    }
  };
  if (!signal('SIGTERM')) return;
  for (let i = 0; i < 30; i++) {
    await sleep(100);
    if (!signal(0)) return;
  }
  signal('SIGKILL');
  for (let i = 0; i < 30 && signal(0); i++) await sleep(100);
}

// Sessions still running when this test process is ended (a test that timed out is ended with
// a signal, and its after() never runs): their processes go with it, not left to the machine.
const live = new Set();
function endAllNow() {
  for (const session of live) {
    for (const entry of session.processes) {
      try {
        if (entry.group) process.kill(-entry.child.pid, 'SIGKILL');
        else if (!entry.exited) entry.child.kill('SIGKILL');
      } catch {
        // already gone
      }
    }
  }
}
process.on('exit', endAllNow);
for (const signal of ['SIGTERM', 'SIGINT', 'SIGHUP']) {
  process.on(signal, () => {
    endAllNow();
    process.exit(1);
  });
}

// A line GLib writes for a CRITICAL or WARNING of GLib, GTK, GDK or WebKit, from the application
// or one of its web processes (which write to the same stream):
// "(prog:pid): Gdk-CRITICAL **: ..." or, without a domain, "** (prog:pid): WARNING **: ...".
const TOOLKIT_WARNING = /^(?:\*\* )?\([^()\n]*:\d+\): (?:[\w-]+-)?(?:CRITICAL|WARNING) \*\*: .*$/gm;

// Every session of this test file, stopped ones too: a test fails on such a line written while it ran.
const watched = new Set();
afterEach(() => {
  for (const session of watched) {
    const lines = session.takeToolkitWarnings();
    assert.deepEqual(lines, [], `the application logged ${lines.length} toolkit warning(s)`);
  }
});

class Session {
  constructor() {
    live.add(this);
    watched.add(this);
    this.warningsRead = new Map();  // a started application -> how much of its stderr was checked
    this.processes = [];
    this.dir = fs.mkdtempSync(path.join(os.tmpdir(), 'tembrel-e2e-'));
    this.display = null;
    this.bus = null;
    this.app = null;
    this.openerLog = path.join(this.dir, 'opened.txt');
  }

  track(name, child) {
    const entry = { name, child, exited: false, code: null, signal: null, stderr: '' };
    child.on('exit', (code, signal) => Object.assign(entry, { exited: true, code, signal }));
    if (child.stderr) child.stderr.on('data', (chunk) => { entry.stderr += chunk; });
    this.processes.push(entry);
    return entry;
  }

  env(extra = {}) {
    const home = path.join(this.dir, 'home');
    fs.mkdirSync(home, { recursive: true });
    return {
      PATH: process.env.PATH,
      HOME: home,
      XDG_DATA_HOME: path.join(home, 'data'),
      XDG_CACHE_HOME: path.join(home, 'cache'),
      XDG_CONFIG_HOME: path.join(home, 'config'),
      XDG_RUNTIME_DIR: this.dir,
      LANG: 'C.UTF-8',
      NO_AT_BRIDGE: '1',
      GDK_BACKEND: 'x11',
      ...(this.display ? { DISPLAY: this.display } : {}),
      ...(this.bus ? { DBUS_SESSION_BUS_ADDRESS: this.bus } : {}),
      ...extra,
    };
  }

  async startDisplay({ tray = false } = {}) {
    // Xvfb picks a free display and writes its number to the descriptor.
    const xvfb = spawn('Xvfb', ['-displayfd', '3', '-screen', '0', '1600x1100x24', '-nolisten', 'tcp'], {
      stdio: ['ignore', 'ignore', 'pipe', 'pipe'],
    });
    this.track('Xvfb', xvfb);
    const number = await new Promise((resolve, reject) => {
      let text = '';
      const timer = setTimeout(() => reject(new Error('Xvfb did not start')), 20000);
      xvfb.stdio[3].on('data', (chunk) => {
        text += chunk;
        if (text.includes('\n')) {
          clearTimeout(timer);
          resolve(text.trim());
        }
      });
      xvfb.on('exit', () => reject(new Error('Xvfb ended')));
    });
    this.display = `:${number}`;
    await this.startBus();
    this.track('openbox', spawn('openbox', [], { env: this.env(), stdio: ['ignore', 'ignore', 'pipe'] }));
    if (tray) {
      const args = ['--edge', 'top', '--align', 'right', '--widthtype', 'request', '--height', '32'];
      this.track('trayer', spawn('trayer', args, { env: this.env(), stdio: ['ignore', 'ignore', 'pipe'] }));
    }
    await sleep(300);
  }

  async startBus() {
    const socket = path.join(this.dir, 'bus');
    // The bus starts the accessibility bus, which puts its socket in the runtime directory it is
    // given: with the session's own, no other session or run can take that socket away.
    const daemon = spawn('dbus-daemon', [
      `--config-file=${path.join(__dirname, 'session-bus.conf')}`, `--address=unix:path=${socket}`,
      '--nofork', '--print-address=1',
    ], { env: this.env(), stdio: ['ignore', 'pipe', 'pipe'] });
    this.track('dbus-daemon', daemon);
    this.bus = await new Promise((resolve, reject) => {
      let text = '';
      const timer = setTimeout(() => reject(new Error('the session bus did not start')), 10000);
      daemon.stdout.on('data', (chunk) => {
        text += chunk;
        if (text.includes('\n')) {
          clearTimeout(timer);
          resolve(text.trim());
        }
      });
      daemon.on('exit', () => reject(new Error('the session bus ended')));
    });
  }

  // The port is fixed in the application, so another run on this machine (a developer's beside
  // CI's) may hold it: wait for it to be free rather than fail.
  async startConsole(ms = 180000) {
    const deadline = Date.now() + ms;
    for (;;) {
      const outcome = await this.tryConsole();
      if (outcome === 'ready') return;
      if (!/Address already in use/.test(outcome) || Date.now() > deadline) {
        throw new Error(`the console server did not start: ${outcome}`);
      }
      await sleep(1000);
    }
  }

  tryConsole() {
    const server = spawn('python3', [path.join(__dirname, 'console_server.py'), String(CONSOLE_PORT)], {
      stdio: ['ignore', 'pipe', 'pipe'],
    });
    const entry = this.track('console server', server);
    return new Promise((resolve) => {
      const timer = setTimeout(() => resolve('no answer in 10 s'), 10000);
      server.stdout.on('data', (chunk) => {
        if (String(chunk).includes('ready')) {
          clearTimeout(timer);
          resolve('ready');
        }
      });
      server.on('exit', (code) => {
        clearTimeout(timer);
        this.processes = this.processes.filter((held) => held !== entry);
        resolve(`ended with ${code}: ${entry.stderr.trim().split('\n').pop()}`);
      });
    });
  }

  startApp(env = this.env({ TEMBREL_E2E_OPENER_LOG: this.openerLog })) {
    // A process group of its own, so that stop() ends the web engine's helper processes too.
    const child = spawn(APP, [], { env, stdio: ['ignore', 'ignore', 'pipe'], detached: true });
    this.app = this.track('tembrel-lite', child);
    this.app.group = true;
    return this.app;
  }

  // Display, console and application, up to the first console page's load.
  async start(options = {}) {
    await this.startDisplay(options);
    await this.startConsole();
    this.startApp();
    const window = await this.mainWindow();
    const load = await this.waitForReport('the first console page', (r) => r.kind === 'load');
    return { window, load };
  }

  async stop() {
    live.delete(this);
    for (const entry of [...this.processes].reverse()) {
      if (entry.group) {
        await endGroup(entry.child.pid);
        continue;
      }
      if (entry.exited) continue;
      entry.child.kill('SIGTERM');
      const ended = await Promise.race([
        new Promise((resolve) => entry.child.once('exit', () => resolve(true))),
        sleep(3000).then(() => false),
      ]);
      if (!ended) entry.child.kill('SIGKILL');
    }
    // The web engine's helper processes end just after the application and may still be
    // writing their caches for a moment.
    fs.rmSync(this.dir, { recursive: true, force: true, maxRetries: 20, retryDelay: 100 });
  }

  // The toolkit's warning lines that every application of this session wrote since the last call.
  takeToolkitWarnings() {
    const lines = [];
    for (const entry of this.processes) {
      if (entry.name !== 'tembrel-lite') continue;
      // Whole lines only: the rest of one still being written is read next time.
      const from = this.warningsRead.get(entry) || 0;
      const to = Math.max(from, entry.stderr.lastIndexOf('\n') + 1);
      lines.push(...(entry.stderr.slice(from, to).match(TOOLKIT_WARNING) || []));
      this.warningsRead.set(entry, to);
    }
    return lines;
  }

  // --- the console server ---

  async request(method, route, body) {
    const response = await fetch(CONSOLE_ORIGIN + route, {
      method,
      body: body === undefined ? undefined : JSON.stringify(body),
    });
    return response.json();
  }

  reports() {
    return this.request('GET', '/reports');
  }

  async waitForReport(what, match, ms = 20000) {
    return waitFor(what, async () => (await this.reports()).find(match), ms);
  }

  control(settings) {
    return this.request('POST', '/control', settings);
  }

  // Runs the script (the body of an async function) in a console page (by default the one that
  // is visible) and gives what it reported: {ok, result} or {ok: false, error}.
  async runInPage(script, target = 'visible', ms = 15000) {
    const task = await this.request('POST', '/task', { script, target });
    return this.waitForReport(`task ${task.id}`, (r) => r.kind === 'task' && r.task === task.id, ms);
  }

  openedAddresses() {
    return fs.existsSync(this.openerLog) ? fs.readFileSync(this.openerLog, 'utf8').split('\n').filter(Boolean) : [];
  }

  // --- the window ---

  async mainWindow() {
    const x11 = require('./x11');
    return waitFor('the window "Tembrel"', () => x11.findWindow(this.display, '^Tembrel$'), 20000);
  }
}

module.exports = { Session, CONSOLE_ORIGIN, APP, sleep, waitFor };
