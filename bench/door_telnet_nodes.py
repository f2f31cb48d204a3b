#!/usr/bin/env python3
"""natterport on DOOR32.SYS telnet sockets, as today's boards start it.

Reports:
  - the round trip of one caller key to its echo over the telnet socket
    while the engine types a reply (median and 99th percentile over KEYS keys);
  - NODES doors at once, each in a silent chat on its own socket (a blank
    every 7 s keeps the idle prompts away): their processor time together
    over IDLE seconds, as a share of one core, and their private memory.

Usage: bench/door_telnet_nodes.py BUILD_DIR [KEYS] [NODES] [IDLE_SECONDS]
"""
import os, select, shutil, socket, statistics, sys, tempfile, time
from door_bench_support import telnet_node_files

build = sys.argv[1] if len(sys.argv) > 1 else "build/release"
keys = int(sys.argv[2]) if len(sys.argv) > 2 else 300
nodes = int(sys.argv[3]) if len(sys.argv) > 3 else 200
idle = float(sys.argv[4]) if len(sys.argv) > 4 else 60.0
here = os.path.dirname(os.path.abspath(__file__))
door = os.path.abspath(os.path.join(build, "src/door/natterport"))
if not os.access(door, os.X_OK):
    sys.exit(f"build {door} first")
work = tempfile.mkdtemp(prefix="natterport-telnet-")
shutil.copytree(os.path.join(here, "../data"), work, dirs_exist_ok=True)


class Caller:
    """A telnet caller on one end of a socket pair; the door has the other as fd 5."""

    def __init__(self, node, speeds=None):
        if speeds is not None:
            with open(os.path.join(work, "speeds.dat"), "wb") as f:
                f.write(speeds)
        self.sock, theirs = socket.socketpair()
        telnet_node_files(work, node)
        self.pid = os.fork()
        if self.pid == 0:
            os.chdir(work)
            if theirs.fileno() != 5:
                os.dup2(theirs.fileno(), 5)
            os.set_inheritable(5, True)
            null = os.open(os.devnull, os.O_RDWR)
            for fd in (0, 1, 2):
                os.dup2(null, fd)
            os.execv(door, ["natterport", f"door.{node}"])
        theirs.close()
        self.seen = b""

    def until(self, marker, limit=30.0, since=0):
        end = time.monotonic() + limit
        while marker not in self.seen[since:] and time.monotonic() < end:
            if select.select([self.sock], [], [], 0.05)[0]:
                data = self.sock.recv(65536)
                if not data:
                    break
                self.seen += data
        return self.seen

    def drain(self):
        while select.select([self.sock], [], [], 0)[0]:
            data = self.sock.recv(65536)
            if not data:
                return
            self.seen += data

    def to_chat(self):
        self.until(b"Download Gabblebox")
        self.sock.send(b"1")
        self.until(b"Reason: ")
        self.sock.send(b"bench\r\n")
        self.until(b"\x1b[22;1f", 30)

    def cpu(self):
        with open(f"/proc/{self.pid}/stat") as f:
            fields = f.read().rsplit(")", 1)[1].split()
        return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")

    def anonymous_kb(self):
        with open(f"/proc/{self.pid}/smaps_rollup") as f:
            for line in f:
                if line.startswith("Anonymous:"):
                    return int(line.split()[1])
        return 0

    def hang_up(self):
        self.sock.close()
        os.waitpid(self.pid, 0)


# The echo over telnet while the engine types slowly (about 0.4 s a character).
caller = Caller(0, speeds=b"10\r\n0.3\r\n0.1\r\n0\r\n0\r\n0\r\n")
caller.to_chat()
trips = []
while len(trips) < keys:
    caller.sock.send(b"tell me about your files\r\n")
    time.sleep(1.5)  # past the thinking pause: the reply is being typed
    for _ in range(min(60, keys - len(trips))):
        caller.drain()
        mark = len(caller.seen)
        t0 = time.perf_counter()
        caller.sock.send(b"#")
        caller.until(b"#", 2.0, mark)
        trips.append(time.perf_counter() - t0)
        time.sleep(0.02)
    caller.sock.send(b"\b" * 60)
trips.sort()
p99 = trips[min(len(trips) - 1, int(len(trips) * 0.99))]
print(f"caller key to echo over telnet while the engine types: median {statistics.median(trips) * 1000:.3f} ms, "
      f"p99 {p99 * 1000:.3f} ms ({len(trips)} keys)")
caller.hang_up()

# Many nodes in silent chat at once.
os.remove(os.path.join(work, "speeds.dat"))
shutil.copy(os.path.join(here, "../data/speeds.dat"), work)
callers = [Caller(n + 1) for n in range(nodes)]
for c in callers:
    c.until(b"Download Gabblebox")
    c.sock.send(b"1")
for c in callers:
    c.until(b"Reason: ")
    c.sock.send(b"bench\r\n")
# All page at once; a blank every few seconds keeps the idle prompts away
# from those already in the chat.
deadline = time.monotonic() + 120
while time.monotonic() < deadline and not all(b"\x1b[22;1f" in c.seen for c in callers):
    for c in callers:
        c.drain()
        if b"\x1b[22;1f" in c.seen:
            c.sock.send(b" ")
    time.sleep(3)
time.sleep(5)  # the last opening lines typed
for c in callers:
    c.drain()
before = sum(c.cpu() for c in callers)
end = time.monotonic() + idle
while time.monotonic() < end:
    for c in callers:
        c.sock.send(b" ")
    time.sleep(min(7, max(0, end - time.monotonic())))
    for c in callers:
        c.drain()
used = sum(c.cpu() for c in callers) - before
memory = sum(c.anonymous_kb() for c in callers)
print(f"{nodes} doors in silent chat for {idle:.0f} s: {used:.2f} s of processor time together "
      f"({100 * used / idle:.2f}% of one core), private anonymous memory {memory / 1024:.1f} MB together")
for c in callers:
    c.hang_up()
shutil.rmtree(work)
