'use strict';
// The application's helper processes, read from /proc.

const fs = require('node:fs');

function read(file) {
  try {
    return fs.readFileSync(file, 'utf8');
  } catch {
    return undefined;  // ended meanwhile
  }
}

// Every process below `root`, with its command name and the order it was started in.
function descendants(root) {
  const children = new Map();
  for (const entry of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    const stat = read(`/proc/${entry}/stat`);
    if (!stat) continue;
    // pid (comm) state ppid ... starttime is the 22nd field; the name may hold spaces and brackets.
    const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
    const comm = stat.slice(stat.indexOf('(') + 1, stat.lastIndexOf(')'));
    const ppid = Number(fields[1]);
    if (!children.has(ppid)) children.set(ppid, []);
    children.get(ppid).push({ pid: Number(entry), comm, start: Number(fields[19]) });
  }
  const found = [];
  const todo = [root];
  while (todo.length) {
    for (const child of children.get(todo.pop()) || []) {
      found.push(child);
      todo.push(child.pid);
    }
  }
  // Process ids are handed out in turn, which orders processes started in the same clock tick.
  return found.sort((a, b) => a.start - b.start || a.pid - b.pid);
}

function webProcesses(root) {
  return descendants(root).filter((p) => p.comm.startsWith('WebKitWebProces'));
}

function threadNames(pid) {
  let tasks = [];
  try {
    tasks = fs.readdirSync(`/proc/${pid}/task`);
  } catch {
    return [];
  }
  return tasks.map((task) => (read(`/proc/${pid}/task/${task}/comm`) || '').trim());
}

// The process's environment as it was started.
function environment(pid) {
  const text = read(`/proc/${pid}/environ`) || '';
  return new Map(text.split('\0').filter(Boolean).map((entry) => {
    const at = entry.indexOf('=');
    return [entry.slice(0, at), entry.slice(at + 1)];
  }));
}

module.exports = { descendants, webProcesses, threadNames, environment };
