#!/usr/bin/env python3
"""The door at a prompt on a pty, as a caller sees it.

Runs tests/e2e's door_harness with COM1 on a pty slave and the caller on the
master side, and reports:
  - the processor time the door uses while it waits IDLE seconds at DoorInput
    for a key (user + system, from wait4), and
  - the round trip of one key from the caller to its echo, over KEYS keys
    (median and 99th percentile).

Usage: bench/doorio_prompt_on_pty.py BUILD_DIR [IDLE_SECONDS] [KEYS]
"""
import os, pty, select, shutil, statistics, sys, tempfile, time

build = sys.argv[1] if len(sys.argv) > 1 else "build/release"
idle = float(sys.argv[2]) if len(sys.argv) > 2 else 60.0
keys = int(sys.argv[3]) if len(sys.argv) > 3 else 2000
here = os.path.dirname(os.path.abspath(__file__))
harness = os.path.join(build, "tests/e2e/door_harness")
if not os.access(harness, os.X_OK):
    sys.exit(f"build {harness} first")

work = tempfile.mkdtemp(prefix="gabblebox-bench-")
with open(os.path.join(here, "../tests/doorio/fixtures/doorsys_remote.sys"), "rb") as f:
    doorsys = b"COM1:" + f.read()[5:]
with open(os.path.join(work, "DOOR.SYS"), "wb") as f:
    f.write(doorsys)
with open(os.path.join(work, "door.cfg"), "wb") as f:
    f.write(os.path.join(work, "DOOR.SYS").encode() + b"\r\nBench Board\r\nPat\r\nSysop\r\n")

master, slave = pty.openpty()
env = dict(os.environ, NATTERPORT_COM1=os.ttyname(slave), DOOR_HARNESS_PAUSE="0",
           DOOR_HARNESS_PROMPT="1")
out = open(os.devnull, "wb")
pid = os.fork()
if pid == 0:
    os.dup2(out.fileno(), 1)
    os.dup2(out.fileno(), 2)
    os.execve(harness, ["door_harness", os.path.join(work, "door.cfg"), "DOORSYS"], env)
os.close(slave)

def read_until(marker, limit=15.0):
    seen = b""
    end = time.monotonic() + limit
    while marker not in seen and time.monotonic() < end:
        if select.select([master], [], [], 0.1)[0]:
            try:
                seen += os.read(master, 4096)
            except OSError:  # the door has not opened its side yet
                time.sleep(0.01)
    return seen

read_until(b"Your name? ")
with open(f"/proc/{pid}/stat") as f:
    fields = f.read().rsplit(")", 1)[1].split()
ticks = os.sysconf("SC_CLK_TCK")
cpu_before = (int(fields[11]) + int(fields[12])) / ticks
time.sleep(idle)
with open(f"/proc/{pid}/stat") as f:
    fields = f.read().rsplit(")", 1)[1].split()
cpu_idle = (int(fields[11]) + int(fields[12])) / ticks - cpu_before

trips = []
for i in range(keys):
    key = b"abcdefghij"[i % 10:i % 10 + 1]
    start = time.perf_counter()
    os.write(master, key)
    got = b""
    while key not in got:
        select.select([master], [], [], 1.0)
        got += os.read(master, 4096)
    trips.append(time.perf_counter() - start)
    if i % 15 == 14:  # stay under the prompt's 20 characters
        for _ in range(15):
            os.write(master, b"\b")
        read_until(b"\b \b" * 15, 2.0)
os.write(master, b"\r")
read_until(b"Please wait")
_, status, usage = os.wait4(pid, 0)
shutil.rmtree(work)
trips.sort()
print(f"idle at a prompt: {cpu_idle:.3f} s of processor time in {idle:.0f} s (clock ticks of 1/{ticks} s)")
print(f"key round trip over {keys} keys: median {statistics.median(trips)*1e3:.3f} ms, "
      f"p99 {trips[int(len(trips)*0.99)]*1e3:.3f} ms")
print(f"whole door: user {usage.ru_utime:.3f} s, system {usage.ru_stime:.3f} s, exit status {os.waitstatus_to_exitcode(status)}")
