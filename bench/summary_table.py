#!/usr/bin/env python3
"""Reads the output of scripts/bench.sh on standard input and prints its main
figures as one table: the median of each Google benchmark and every
"name: figure" line of the scripts that measure whole processes.

Usage: scripts/bench.sh | tee bench.log; bench/summary_table.py < bench.log
(scripts/bench.sh does this itself at its end.)
"""
import re, sys

rows = []
section = ""
for line in sys.stdin:
    line = line.rstrip("\n")
    if line.startswith("== "):
        section = line[3:]
        continue
    m = re.match(r"(BM_\S+?)(?:/repeats:\d+)?_median\s+([\d.]+ \S+)\s+([\d.]+ \S+)\s+\d+(.*)", line)
    if m:
        extra = m.group(4).strip()
        rows.append((section, m.group(1), m.group(2) + ("  " + extra if extra else "")))
        continue
    m = re.match(r"([a-z0-9 ,()'\-]+?)(?::|;) (.+)", line)
    if m and not line.startswith(" ") and section:
        rows.append((section, m.group(1), m.group(2)))
width = max((len(r[1]) for r in rows), default=10)
last = None
for section, name, figure in rows:
    if section != last:
        print(f"\n{section}")
        last = section
    print(f"  {name:<{width}}  {figure}")
