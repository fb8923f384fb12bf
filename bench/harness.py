#!/usr/bin/env python3
"""Start-up, memory and command round trip of the application against a baseline measured in
the same run, in alternating runs. Prints figures and ratios; each benchmark ends with its median
ratio. Fails only when it cannot measure.

Runs on the display in $DISPLAY, or with --virtual-display on one of its own. A loopback HTTP server plays
the console: its page reports its load event, and the bench-only tab-bar page fetches its plan
(how many tabs to open, whether to time the commands) and posts its figures here.
"""

import argparse
import http.server
import json
import os
import select
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import threading
import time

CONSOLE_PAGE = b"""<!doctype html>
<html><head><meta charset="utf-8"><title>console</title></head>
<body><h1>console</h1><p>A local stand-in for the console page.</p>
<script>
window.addEventListener('load', () => {
  fetch('/loaded', {method: 'POST', body: String(performance.now())});
});
</script></body></html>
"""


class Unmeasurable(Exception):
    pass


class Recorder:
    """What the pages reported, with the monotonic time of arrival."""

    def __init__(self):
        self.cond = threading.Condition()
        self.events = []  # (kind, time, body)
        self.plan = {"tabs": 1, "round_trip": False}
        self.run_start = 0  # index of the first event of the current run

    def loads(self):
        with self.cond:
            return sum(1 for e in self.events[self.run_start:] if e[0] == "loaded")

    def add(self, kind, body):
        with self.cond:
            self.events.append((kind, time.monotonic(), body))
            self.cond.notify_all()

    def mark(self):
        with self.cond:
            return len(self.events)

    def wait(self, kind, since, count=1, timeout=60.0):
        deadline = time.monotonic() + timeout
        with self.cond:
            while True:
                found = [e for e in self.events[since:] if e[0] == kind]
                if len(found) >= count:
                    return found[:count]
                left = deadline - time.monotonic()
                if left <= 0:
                    raise Unmeasurable(f"waited {timeout:.0f} s for {count} '{kind}' reports, got {len(found)}")
                self.cond.wait(left)


def make_server(port, recorder):
    class Handler(http.server.BaseHTTPRequestHandler):
        protocol_version = "HTTP/1.1"

        def log_message(self, *args):
            pass

        def reply(self, status, body=b"", content_type="text/plain"):
            self.send_response(status)
            self.send_header("Content-Type", content_type)
            self.send_header("Content-Length", str(len(body)))
            self.send_header("Cache-Control", "no-store")
            # The tab-bar pages are served by their programs' own schemes.
            self.send_header("Access-Control-Allow-Origin", "*")
            self.end_headers()
            self.wfile.write(body)

        def do_GET(self):
            path = self.path.split("?")[0]
            if path == "/console.html":
                self.reply(200, CONSOLE_PAGE, "text/html; charset=utf-8")
            elif path == "/plan":
                self.reply(200, json.dumps(recorder.plan).encode(), "application/json")
            elif path == "/loads":
                self.reply(200, str(recorder.loads()).encode(), "application/json")
            else:
                self.reply(404)

        def do_POST(self):
            length = int(self.headers.get("Content-Length") or 0)
            body = self.rfile.read(length).decode("utf-8", "replace")
            path = self.path.split("?")[0]
            if path in ("/loaded", "/report", "/painted"):
                recorder.add(path[1:], body)
                self.reply(204)
            else:
                self.reply(404)

    class Server(http.server.ThreadingHTTPServer):
        daemon_threads = True

        def handle_error(self, request, client_address):
            # A program ended by the bench drops its connections; that is no failure to measure.
            if not isinstance(sys.exc_info()[1], ConnectionError):
                super().handle_error(request, client_address)

    server = Server(("127.0.0.1", port), Handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


# ------------------------------------------------------------------ processes


def children_table():
    table = {}
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/stat") as f:
                stat = f.read()
        except OSError:
            continue
        ppid = int(stat[stat.rindex(")") + 2 :].split()[1])
        table.setdefault(ppid, []).append(int(entry))
    return table


def process_tree(root):
    table = children_table()
    tree, todo = [], [root]
    while todo:
        pid = todo.pop()
        tree.append(pid)
        todo.extend(table.get(pid, []))
    return tree


def pss_kib(pid):
    try:
        with open(f"/proc/{pid}/smaps_rollup") as f:
            for line in f:
                if line.startswith("Pss:"):
                    return int(line.split()[1])
    except OSError:
        pass
    return 0


def tree_pss_mib(root):
    return sum(pss_kib(pid) for pid in process_tree(root)) / 1024.0


class Subject:
    """One program under measurement, started in a session of its own so that it and every
    process it starts can be ended together."""

    def __init__(self, name, argv, env=None):
        self.name, self.argv, self.env = name, argv, env
        self.proc = None
        self.started = 0.0

    def start(self):
        env = dict(os.environ)
        env.update(self.env or {})
        self.started = time.monotonic()
        self.proc = subprocess.Popen(
            self.argv, env=env, start_new_session=True, stdin=subprocess.DEVNULL,
            stdout=subprocess.DEVNULL, stderr=self.log,
        )

    def alive(self):
        return self.proc is not None and self.proc.poll() is None

    def stop(self):
        if self.proc is None:
            return
        tree = process_tree(self.proc.pid)
        for sig in (signal.SIGTERM, signal.SIGKILL):
            try:
                os.killpg(self.proc.pid, sig)
            except ProcessLookupError:
                pass
            for pid in tree:
                try:
                    os.kill(pid, sig)
                except ProcessLookupError:
                    pass
            try:
                self.proc.wait(timeout=3)
                break
            except subprocess.TimeoutExpired:
                continue
        self.proc = None


class VirtualDisplay:
    """An Xvfb display of our own (it picks a free number) with a window manager, as a desktop
    has; the subjects inherit it through $DISPLAY."""

    def __init__(self, log):
        read_end, write_end = os.pipe()
        self.procs = [subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1600x1100x24", "-nolisten", "tcp"],
            pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=log, start_new_session=True,
        )]
        os.close(write_end)
        ready, _, _ = select.select([read_end], [], [], 20)
        number = os.read(read_end, 64).decode().strip() if ready else ""
        os.close(read_end)
        if not number:
            self.close()
            raise Unmeasurable("the virtual display did not start")
        os.environ["DISPLAY"] = f":{number}"
        self.procs.append(subprocess.Popen(["openbox"], stdout=subprocess.DEVNULL, stderr=log, start_new_session=True))

    def close(self):
        for proc in reversed(self.procs):
            proc.terminate()
            try:
                proc.wait(timeout=5)
            except subprocess.TimeoutExpired:
                proc.kill()


# ------------------------------------------------------------------ subjects


class Bench:
    def __init__(self, args):
        self.args = args
        self.port = args.port
        self.console = f"http://127.0.0.1:{self.port}/console.html"
        self.server_url = f"http://127.0.0.1:{self.port}"
        self.recorder = Recorder()
        self.work = tempfile.mkdtemp(prefix="tembrel-bench-")
        self.log = open(os.path.join(self.work, "subjects.log"), "w")
        self.server = make_server(self.port, self.recorder)
        self.display = VirtualDisplay(self.log) if args.virtual_display else None

    def close(self):
        if self.display:
            self.display.close()
        self.server.shutdown()
        self.log.close()
        if self.args.keep_logs:
            print(f"logs: {self.work}")
        else:
            shutil.rmtree(self.work, ignore_errors=True)

    def subject(self, kind, views=1, echo=False, app=None, paint=False):
        if kind == "baseline":
            argv = [self.args.baseline, "--console", self.console, "--views", str(views)]
            if echo:
                argv += ["--echo", self.server_url + "/report"]
            if paint:
                argv += ["--paint-report", self.server_url + "/painted"]
            s = Subject("baseline", argv)
        elif kind == "app":
            # No session bus: on the desktop's bus the app would hand over to a copy already
            # running there, and the runs of the bench would hand over to one another.
            s = Subject("app", [app or self.args.app],
                        env={"DBUS_SESSION_BUS_ADDRESS": f"unix:path={self.work}/no-session-bus"})
        elif kind == "chromium":
            profile = tempfile.mkdtemp(prefix="chromium-profile-", dir=self.work)
            argv = [
                self.args.chromium, f"--app={self.console}", f"--user-data-dir={profile}",
                "--no-first-run", "--disable-background-networking", "--disable-component-update",
                "--disable-sync", "--disable-gpu", "--window-size=1280,860",
            ]
            if os.geteuid() == 0:
                argv.append("--no-sandbox")
            s = Subject("chromium", argv)
        else:
            raise ValueError(kind)
        s.log = self.log
        return s

    # A run: start the subject, wait for `loads` console load reports, measure, stop.
    def run(self, subject, loads=1, plan=None, measure=None, timeout=60.0):
        self.recorder.plan = plan or {"tabs": 1, "round_trip": False}
        since = self.recorder.mark()
        self.recorder.run_start = since
        self.log.write(f"--- {subject.name}: {' '.join(subject.argv)}\n")
        self.log.flush()
        subject.start()
        try:
            first = self.recorder.wait("loaded", since, loads, timeout)
            startup = first[0][1] - subject.started
            if not subject.alive():
                raise Unmeasurable(f"{subject.name} ended during the run")
            result = measure(subject, since) if measure else None
            return startup, result
        finally:
            subject.stop()


def median(values):
    return statistics.median(values)


def print_ratio_line(label, ratios):
    print(f"{label}: median ratio {median(ratios):.3f} (runs: {', '.join(f'{r:.3f}' for r in ratios)})")


# ------------------------------------------------------------------ benchmarks


def bench_startup(b, rounds):
    print(f"== start-up: exec to the first console page's load event, {rounds} alternating rounds")
    times = {"baseline": [], "app": [], "chromium": []}
    # One unrecorded run each first: the session's accessibility bus is started by whichever
    # program comes first, and files reach the page cache.
    for kind in times:
        b.run(b.subject(kind, app=b.args.app))
    # The tab bar's first frame, beside the console's load, in runs of their own: the baseline's
    # local page and the driven tab-bar page report their first frame (the product's page does not).
    first_paint = {"baseline": [], "app": []}
    first_load = {"baseline": [], "app": []}

    def painted(subject, since):
        return b.recorder.wait("painted", since, 1)[0][1] - subject.started

    for _ in range(rounds):
        for kind in ("baseline", "app", "chromium"):
            startup, _ = b.run(b.subject(kind, app=b.args.app))
            times[kind].append(startup)
        for kind in ("baseline", "app"):
            startup, paint = b.run(b.subject(kind, app=b.args.driven_app, paint=True), measure=painted)
            first_paint[kind].append(paint)
            first_load[kind].append(startup)
    for kind, values in times.items():
        print(f"  {kind:9s} median {median(values) * 1000:7.1f} ms  ({', '.join(f'{v * 1000:.0f}' for v in values)})")
    for kind in ("baseline", "app"):
        print(f"  {kind:9s} tab bar's first frame {median(first_paint[kind]) * 1000:7.1f} ms, console load "
              f"{median(first_load[kind]) * 1000:7.1f} ms (same runs; app: the driven build)")
    print_ratio_line("  tab bar's first frame app / baseline",
                     [a / c for a, c in zip(first_paint["app"], first_paint["baseline"])])
    vs_baseline = [a / c for a, c in zip(times["app"], times["baseline"])]
    vs_chromium = [a / c for a, c in zip(times["app"], times["chromium"])]
    print(f"  target: app <= 0.9 x baseline")
    print_ratio_line("  app / chromium", vs_chromium)
    print_ratio_line("start-up app / baseline", vs_baseline)


def settled_pss(subject, settle):
    time.sleep(settle)
    samples = []
    for _ in range(3):
        samples.append(tree_pss_mib(subject.proc.pid))
        time.sleep(0.3)
    return median(samples)


def bench_memory(b, rounds, counts, settle):
    print(f"== memory: PSS of the whole process tree (MiB), {rounds} alternating rounds, {settle:.0f} s settle")
    pss = {(kind, n): [] for kind in ("baseline", "app") for n in counts}
    chromium = []
    measure = lambda s, since: settled_pss(s, settle)
    for _ in range(rounds):
        for n in counts:
            _, value = b.run(b.subject("baseline", views=n), loads=n, measure=measure, timeout=120)
            pss[("baseline", n)].append(value)
            _, value = b.run(b.subject("app", app=b.args.driven_app), loads=n, plan={"tabs": n, "round_trip": False},
                             measure=measure, timeout=120)
            pss[("app", n)].append(value)
        _, value = b.run(b.subject("chromium"), measure=measure)
        chromium.append(value)
    for n in counts:
        print(f"  {n:2d} views: baseline {median(pss[('baseline', n)]):7.1f}   app {median(pss[('app', n)]):7.1f}")
    print(f"   1 view : chromium --app {median(chromium):7.1f}")
    lo, hi = counts[0], counts[-1]
    fixed_delta, per_tab_ratio = [], []
    for r in range(rounds):
        base_lo, base_hi = pss[("baseline", lo)][r], pss[("baseline", hi)][r]
        app_lo, app_hi = pss[("app", lo)][r], pss[("app", hi)][r]
        fixed_delta.append(app_lo - base_lo)
        per_tab_ratio.append(((app_hi - app_lo) / (hi - lo)) / ((base_hi - base_lo) / (hi - lo)))
    base_per = median([(pss[("baseline", hi)][r] - pss[("baseline", lo)][r]) / (hi - lo) for r in range(rounds)])
    app_per = median([(pss[("app", hi)][r] - pss[("app", lo)][r]) / (hi - lo) for r in range(rounds)])
    print(f"  per extra view ({lo} to {hi}): baseline {base_per:.1f} MiB, app {app_per:.1f} MiB")
    print(f"  fixed cost, app - baseline: median {median(fixed_delta):+.1f} MiB; "
          f"app / chromium --app: {median(pss[('app', lo)]) / median(chromium):.3f}")
    print(f"  target: fixed cost <= 0.95 x chromium --app; per extra tab <= 0.4 x baseline")
    print_ratio_line("memory per extra tab app / baseline", per_tab_ratio)


def bench_round_trip(b, rounds):
    print(f"== command round trip from the tab-bar page, 2,000 calls each, page clock (ms), {rounds} alternating rounds")
    report = lambda s, since: json.loads(b.recorder.wait("report", since, 1, 120)[0][2])
    rows = []
    for _ in range(rounds):
        _, echo = b.run(b.subject("baseline", echo=True), measure=report, timeout=120)
        _, app = b.run(b.subject("app", app=b.args.driven_app), loads=2, plan={"tabs": 2, "round_trip": True},
                       measure=report, timeout=120)
        for name, r in (("baseline", echo), ("app", app)):
            if "error" in r:
                raise Unmeasurable(f"{name} page: {r['error']}")
        rows.append((echo, app))
    for key, source in (("echo", 0), ("get_tabs", 1), ("switch_tab", 1)):
        p50 = median([row[source][key]["p50"] for row in rows])
        p99 = median([row[source][key]["p99"] for row in rows])
        print(f"  {key:10s} p50 {p50:6.3f}  p99 {p99:6.3f}")
    print("  target: switch_tab p99 under one frame (16.7 ms); get_tabs p99 within 1.5 x the echo")
    print_ratio_line("  switch_tab p99 / echo p99", [a["switch_tab"]["p99"] / e["echo"]["p99"] for e, a in rows])
    print_ratio_line("round trip get_tabs p99 / echo p99", [a["get_tabs"]["p99"] / e["echo"]["p99"] for e, a in rows])


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--port", type=int, required=True)
    parser.add_argument("--baseline", required=True)
    parser.add_argument("--app", required=True, help="the application built with the local console")
    parser.add_argument("--driven-app", required=True, help="the same with the bench-only tab-bar page")
    parser.add_argument("--chromium", default="chromium")
    parser.add_argument("--rounds", type=int, default=5)
    parser.add_argument("--memory-rounds", type=int, default=3)
    parser.add_argument("--settle", type=float, default=3.0)
    parser.add_argument("--only", choices=["startup", "memory", "round-trip"])
    parser.add_argument("--keep-logs", action="store_true")
    parser.add_argument("--virtual-display", action="store_true", help="start Xvfb and openbox of its own")
    args = parser.parse_args()
    for path in (args.baseline, args.app, args.driven_app):
        if not os.access(path, os.X_OK):
            sys.exit(f"cannot measure: {path} is not built")
    if not shutil.which(args.chromium):
        sys.exit(f"cannot measure: {args.chromium} is not installed")

    try:
        b = Bench(args)
    except Unmeasurable as e:
        sys.exit(f"cannot measure: {e}")
    try:
        if args.only in (None, "startup"):
            bench_startup(b, args.rounds)
        if args.only in (None, "memory"):
            bench_memory(b, args.memory_rounds, [1, 5, 20], args.settle)
        if args.only in (None, "round-trip"):
            bench_round_trip(b, args.memory_rounds)
    except Unmeasurable as e:
        args.keep_logs = True
        sys.exit(f"cannot measure: {e}")
    finally:
        b.close()


if __name__ == "__main__":
    main()
