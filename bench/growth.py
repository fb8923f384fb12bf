#!/usr/bin/env python3
"""Reads Google Benchmark's JSON output of the tab operations and prints, per operation, how its
median cost grows from 1 to 1,000 open tabs, and the cost per open tab at the largest count."""

import json
import sys

medians = {}
for b in json.load(open(sys.argv[1]))["benchmarks"]:
    if b.get("aggregate_name") != "median" or "/" not in b["run_name"]:
        continue
    name, tabs = b["run_name"].split("/")
    medians.setdefault(name, {})[int(tabs)] = b["real_time"] * {"ns": 1, "us": 1e3, "ms": 1e6}[b["time_unit"]]
if not medians:
    sys.exit("cannot measure: no tab operation figures in " + sys.argv[1])
for name, by_tabs in medians.items():
    lo, hi = min(by_tabs), max(by_tabs)
    print(f"  {name}: {hi:,} tabs / {lo} tab = {by_tabs[hi] / by_tabs[lo]:.0f} x, "
          f"{by_tabs[hi] / hi:.0f} ns per open tab at {hi:,}")
