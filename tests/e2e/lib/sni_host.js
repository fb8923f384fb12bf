'use strict';
// The tests' own status-bar watcher and host (sni_host.py) on a session's bus: registrations as
// they arrive, and requests to the registered item and its menu.

const { spawn } = require('node:child_process');
const path = require('node:path');
const { waitFor } = require('./session');

// Debian's python3-gi belongs to the system's interpreter, whatever else is first on PATH.
const PYTHON = '/usr/bin/python3';

class SniHost {
  constructor(session) {
    this.session = session;
    this.registrations = [];
    this.ready = false;
    this.answers = new Map();
    this.next = 1;
  }

  async start() {
    const child = spawn(PYTHON, [path.join(__dirname, 'sni_host.py')], {
      env: this.session.env(),
      stdio: ['pipe', 'pipe', 'pipe'],
    });
    this.child = child;
    this.entry = this.session.track('status-bar host', child);
    let text = '';
    child.stdout.on('data', (chunk) => {
      text += chunk;
      for (let end = text.indexOf('\n'); end >= 0; end = text.indexOf('\n')) {
        const message = JSON.parse(text.slice(0, end));
        text = text.slice(end + 1);
        if (message.event === 'ready') this.ready = true;
        else if (message.event === 'registered') this.registrations.push(message);
        else if (message.id !== undefined) this.answers.set(message.id, message);
      }
    });
    await waitFor('the status-bar host to own the watcher name', () => this.ready || this.ended(), 10000);
    if (!this.ready) throw new Error(`the status-bar host ended: ${this.entry.stderr}`);
  }

  ended() {
    return this.entry.exited ? 'ended' : undefined;
  }

  // Sends a request and gives its result; a failed request throws with the host's error.
  async request(cmd, extra = {}) {
    const id = this.next++;
    this.child.stdin.write(`${JSON.stringify({ id, cmd, ...extra })}\n`);
    const answer = await waitFor(`the answer to ${cmd}`, () => this.answers.get(id), 10000);
    if (!answer.ok) throw new Error(`${cmd}: ${answer.error}`);
    return answer.result;
  }

  async stop() {
    this.child.stdin.end();
    await waitFor('the status-bar host to end', () => this.entry.exited, 5000).catch(() => this.child.kill('SIGKILL'));
  }
}

module.exports = { SniHost };
