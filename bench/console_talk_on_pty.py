#!/usr/bin/env python3
"""talk on a pty as its terminal (TERM=xterm), as a person at the console.

Runs the built talk in a scratch copy of data/ and reports:
  - processor time (user + system) idling IDLE seconds at the menu, and
    IDLE seconds in a silent chat (a blank every 7 s keeps the idle prompts
    away, so the computer types nothing);
  - the time from a key to its echo on the terminal while the computer types
    a reply (median and 99th percentile over KEYS keys), with slow typing.

Usage: bench/console_talk_on_pty.py BUILD_DIR [IDLE_SECONDS] [KEYS]
"""
import os, pty, select, shutil, statistics, struct, sys, tempfile, time, fcntl, termios

build = sys.argv[1] if len(sys.argv) > 1 else "build/release"
idle = float(sys.argv[2]) if len(sys.argv) > 2 else 60.0
keys = int(sys.argv[3]) if len(sys.argv) > 3 else 300
here = os.path.dirname(os.path.abspath(__file__))
talk = os.path.abspath(os.path.join(build, "src/console/talk"))
if not os.access(talk, os.X_OK):
    sys.exit(f"build {talk} first")

work = tempfile.mkdtemp(prefix="talk-bench-")
shutil.copytree(os.path.join(here, "../data"), work, dirs_exist_ok=True)


def start(speeds=None):
    if speeds is not None:
        with open(os.path.join(work, "speeds.dat"), "wb") as f:
            f.write(speeds)
    pid, master = pty.fork()
    if pid == 0:
        os.chdir(work)
        os.execve(talk, ["talk"], dict(os.environ, TERM="xterm"))
    fcntl.ioctl(master, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
    return pid, master


def drain(master, marker=None, limit=20.0):
    seen = b""
    end = time.monotonic() + limit
    while time.monotonic() < end:
        if marker is not None and marker in seen:
            break
        if select.select([master], [], [], 0.05)[0]:
            try:
                seen += os.read(master, 65536)
            except OSError:
                break
        elif marker is None:
            break
    return seen


def cpu(pid):
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def to_chat(master):
    drain(master, b"Quit")
    os.write(master, b"1")
    drain(master, b"Reason: ")
    os.write(master, b"bench\r")
    drain(master, b"arrived", 30)
    time.sleep(3)
    drain(master)


pid, master = start()
drain(master, b"Quit")
before = cpu(pid)
end = time.monotonic() + idle
while time.monotonic() < end:
    drain(master, None, 0)
    time.sleep(min(1, max(0, end - time.monotonic())))
print(f"processor time idling {idle:.0f} s at the menu: {cpu(pid) - before:.3f} s")
os.write(master, b"1")
drain(master, b"Reason: ")
os.write(master, b"bench\r")
drain(master, b"arrived", 30)
time.sleep(12)  # the opening line is typed
drain(master)
before = cpu(pid)
end = time.monotonic() + idle
while time.monotonic() < end:
    os.write(master, b" ")
    time.sleep(min(7, max(0, end - time.monotonic())))
    drain(master)
print(f"processor time idling {idle:.0f} s in a silent chat: {cpu(pid) - before:.3f} s")
os.kill(pid, 15)
os.waitpid(pid, 0)

# The echo while the computer types, slowly (about 0.4 s a character).
pid, master = start(speeds=b"10\r\n0.3\r\n0.1\r\n0\r\n0\r\n0\r\n")
to_chat(master)
trips = []
while len(trips) < keys:
    os.write(master, b"tell me about your files\r")
    time.sleep(1.5)  # past the thinking pause: the reply is being typed
    for _ in range(min(60, keys - len(trips))):
        drain(master)
        t0 = time.perf_counter()
        os.write(master, b"#")
        got = b""
        while b"#" not in got:
            select.select([master], [], [], 1.0)
            got += os.read(master, 65536)
        trips.append(time.perf_counter() - t0)
        time.sleep(0.02)
    for _ in range(60):
        os.write(master, b"\b")
trips.sort()
p99 = trips[min(len(trips) - 1, int(len(trips) * 0.99))]
print(f"key to its echo on the terminal while the computer types: median {statistics.median(trips) * 1000:.3f} ms, "
      f"p99 {p99 * 1000:.3f} ms ({len(trips)} keys)")
os.kill(pid, 15)
os.waitpid(pid, 0)
shutil.rmtree(work)
