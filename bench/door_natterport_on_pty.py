#!/usr/bin/env python3
"""natterport on a pty, as a board starts it and a caller uses it.

Runs the built natterport in a scratch copy of data/ with DOOR.SYS on COM1
(a pty slave) and the caller on the master side, headless, and reports:
  - start-up: from exec to the menu's last item on the caller's line
    (median and worst of RUNS starts);
  - processor time (user + system) idling IDLE seconds at the menu, and
    IDLE seconds in a silent chat (the caller sends one blank every 7 s, so
    no idle prompt comes and the engine types nothing);
  - the round trip of one caller key to its echo while the engine types a
    reply (median and 99th percentile over KEYS keys), with slow typing so
    that every key lands in the middle of a reply;
  - the door's private anonymous resident memory in the chat.

Usage: bench/door_natterport_on_pty.py BUILD_DIR [IDLE_SECONDS] [KEYS] [RUNS]
"""
import os, pty, select, shutil, statistics, sys, time

from door_bench_support import built_door, door_directory, processor_time as cpu, read_until

build = sys.argv[1] if len(sys.argv) > 1 else "build/release"
idle = float(sys.argv[2]) if len(sys.argv) > 2 else 60.0
keys = int(sys.argv[3]) if len(sys.argv) > 3 else 300
runs = int(sys.argv[4]) if len(sys.argv) > 4 else 20
door = built_door(build)
work = door_directory("natterport-bench-")


def start(speeds=None):
    if speeds is not None:
        with open(os.path.join(work, "speeds.dat"), "wb") as f:
            f.write(speeds)
    master, slave = pty.openpty()
    env = dict(os.environ, NATTERPORT_COM1=os.ttyname(slave))
    out = os.open(os.devnull, os.O_WRONLY)
    began = time.perf_counter()
    pid = os.fork()
    if pid == 0:
        os.chdir(work)
        os.dup2(out, 0)
        os.dup2(out, 1)
        os.dup2(out, 2)
        os.execve(door, ["natterport", "door.cfg"], env)
    os.close(slave)
    os.close(out)
    return pid, master, began


def anonymous_kb(pid):
    with open(f"/proc/{pid}/smaps_rollup") as f:
        for line in f:
            if line.startswith("Anonymous:"):
                return int(line.split()[1])
    return -1


def finish(pid, master):
    os.write(master, b"bye\r")
    read_until(master, b"Please wait", 30)
    os.waitpid(pid, 0)
    os.close(master)


# Start-up to the menu.
starts = []
for _ in range(runs):
    pid, master, began = start()
    read_until(master, b"Download Gabblebox")
    starts.append(time.perf_counter() - began)
    os.write(master, b"5")
    read_until(master, b"Please wait")
    os.waitpid(pid, 0)
    os.close(master)
starts.sort()
print(f"start-up to the menu: median {statistics.median(starts) * 1000:.1f} ms, worst {starts[-1] * 1000:.1f} ms ({runs} starts)")

# Idle at the menu, then in a silent chat.
pid, master, _ = start()
read_until(master, b"Download Gabblebox")
before = cpu(pid)
time.sleep(idle)
print(f"processor time idling {idle:.0f} s at the menu: {cpu(pid) - before:.3f} s")
os.write(master, b"1")
read_until(master, b"Reason: ")
os.write(master, b"bench\r")
read_until(master, b"\x1b[22;1f")
time.sleep(12)  # the opening line is typed
before = cpu(pid)
end = time.monotonic() + idle
while time.monotonic() < end:
    os.write(master, b" ")
    time.sleep(min(7, max(0, end - time.monotonic())))
    while select.select([master], [], [], 0)[0]:
        os.read(master, 4096)
print(f"processor time idling {idle:.0f} s in a silent chat: {cpu(pid) - before:.3f} s")
print(f"private anonymous resident memory in the chat: {anonymous_kb(pid)} kB")
finish(pid, master)

# The echo while the engine types, slowly (about 0.4 s a character).
pid, master, _ = start(speeds=b"10\r\n0.3\r\n0.1\r\n0\r\n0\r\n0\r\n")
read_until(master, b"Download Gabblebox")
os.write(master, b"1")
read_until(master, b"Reason: ")
os.write(master, b"bench\r")
read_until(master, b"\x1b[22;1f")
trips = []
while len(trips) < keys:
    os.write(master, b"tell me about your files\r")
    time.sleep(1.5)  # past the thinking pause: the reply is being typed
    for i in range(min(60, keys - len(trips))):
        while select.select([master], [], [], 0)[0]:
            os.read(master, 4096)
        t0 = time.perf_counter()
        os.write(master, b"#")
        got = b""
        while b"#" not in got:
            select.select([master], [], [], 1.0)
            got += os.read(master, 4096)
        trips.append(time.perf_counter() - t0)
        time.sleep(0.02)
    for _ in range(60):
        os.write(master, b"\b")
trips.sort()
p99 = trips[min(len(trips) - 1, int(len(trips) * 0.99))]
print(f"caller key to echo while the engine types: median {statistics.median(trips) * 1000:.3f} ms, "
      f"p99 {p99 * 1000:.3f} ms ({len(trips)} keys)")
finish(pid, master)
shutil.rmtree(work)
