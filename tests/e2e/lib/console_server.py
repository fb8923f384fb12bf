#!/usr/bin/env python3
"""Plays the console for the end-to-end tests, on loopback only.

Serves the pages in ../www, records what they report (POST /report) and hands them scripts to
run (POST /task queues one, the pages poll GET /task). POST /control {"slow_loads": n} makes
the next n console pages arrive in two parts, two seconds apart, so that a load is seen going on;
{"broken_loads": n} makes the next n end after their first part, the connection cut. A page asked
for with ?attachment=NAME comes as a download, to be saved under that name.
"""
import json
import sys
import threading
import time
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer
from pathlib import Path
from urllib.parse import parse_qs, urlparse

WWW = Path(__file__).resolve().parent.parent / "www"
lock = threading.Lock()
reports = []
tasks = []  # {"id", "target", "script"}; target is "visible" or a page id
next_task = [1]
control = {"slow_loads": 0, "broken_loads": 0}


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def send_json(self, value, status=200):
        body = json.dumps(value).encode()
        self.send_response(status)
        self.send_header("Content-Type", "application/json")
        self.send_header("Content-Length", str(len(body)))
        self.send_header("Cache-Control", "no-store")
        self.end_headers()
        self.wfile.write(body)

    def read_json(self):
        length = int(self.headers.get("Content-Length") or 0)
        return json.loads(self.rfile.read(length) or b"{}")

    def do_GET(self):
        url = urlparse(self.path)
        query = parse_qs(url.query)
        if url.path == "/reports":
            with lock:
                return self.send_json(list(reports))
        if url.path == "/task":
            page = query.get("page", [""])[0]
            visible = query.get("visible", [""])[0] == "visible"
            with lock:
                for task in tasks:
                    if task["target"] == page or (task["target"] == "visible" and visible):
                        tasks.remove(task)
                        return self.send_json(task)
            return self.send_json({})
        name = url.path.lstrip("/") or "console.html"
        path = (WWW / name).resolve()
        if path.parent != WWW or not path.is_file():
            return self.send_json({"error": "not found"}, 404)
        body = path.read_bytes()
        slow = broken = False
        if name == "console.html":
            with lock:
                if control["broken_loads"] > 0:
                    control["broken_loads"] -= 1
                    broken = True
                elif control["slow_loads"] > 0:
                    control["slow_loads"] -= 1
                    slow = True
        self.send_response(200)
        attachment = query.get("attachment", [""])[0]
        if attachment:
            self.send_header("Content-Type", "application/octet-stream")
            self.send_header("Content-Disposition", f'attachment; filename="{attachment}"')
        else:
            self.send_header("Content-Type", "text/html; charset=utf-8")
        self.send_header("Content-Length", str(len(body)))
        self.send_header("Cache-Control", "no-store")
        self.end_headers()
        if broken:
            self.wfile.write(body[: len(body) // 2])
            self.wfile.flush()
            time.sleep(0.5)
            self.close_connection = True
            return
        if slow:
            half = len(body) // 2
            self.wfile.write(body[:half])
            self.wfile.flush()
            time.sleep(2)
            self.wfile.write(body[half:])
        else:
            self.wfile.write(body)

    def do_POST(self):
        url = urlparse(self.path)
        value = self.read_json()
        with lock:
            if url.path == "/report":
                value["at"] = time.time()
                reports.append(value)
                return self.send_json({})
            if url.path == "/task":
                task = {"id": next_task[0], "target": value.get("target", "visible"), "script": value["script"]}
                next_task[0] += 1
                tasks.append(task)
                return self.send_json(task)
            if url.path == "/control":
                control.update(value)
                return self.send_json(control)
        self.send_json({"error": "not found"}, 404)


def main():
    port = int(sys.argv[1])
    server = ThreadingHTTPServer(("127.0.0.1", port), Handler)
    server.daemon_threads = True
    print("ready", flush=True)
    server.serve_forever()


if __name__ == "__main__":
    main()
