#!/usr/bin/env python3
"""A sysop attached to a headless natterport from another terminal.

Runs the built natterport headless with DOOR.SYS on COM1 (a pty slave), the
caller on the master side, and `natterport --attach` on a second pty whose
master side is the sysop's terminal. Reports:
  - with nobody attached: processor time and wake-ups (voluntary context
    switches) of the door idling IDLE seconds at the menu;
  - a change on the door's screen reaching the attached terminal: the
    caller's key from its write on the caller's line to its cell drawn on
    the attached terminal (median and 99th percentile over KEYS keys);
  - a key pressed on the attached terminal reaching the door: the sysop's
    key (after F10) from its write on his terminal to its echo on the
    caller's line, which includes the door's own write to the caller
    (median and 99th percentile over KEYS keys);
  - processor time and wake-ups of the door idling 10 s at the menu with a
    status follower ('U') and a watcher ('W') connected, as a node list and
    a browser leave them;
  - processor time of the door idling 10 s in the chat with a sysop attached.

Usage: bench/door_attach_on_pty.py BUILD_DIR [IDLE_SECONDS] [KEYS]
"""
import fcntl, os, pty, select, shutil, socket, statistics, struct, sys, termios, time

from door_bench_support import built_door, door_directory, processor_time, read_until

build = sys.argv[1] if len(sys.argv) > 1 else "build/release"
idle = float(sys.argv[2]) if len(sys.argv) > 2 else 60.0
keys = int(sys.argv[3]) if len(sys.argv) > 3 else 200
door = built_door(build)
work = door_directory("natterport-attach-bench-")
with open(os.path.join(work, "speeds.dat"), "wb") as f:
    f.write(b"150\r\n0.6\r\n0.3\r\n0\r\n0\r\n0\r\n")
run_dir = os.path.join(work, "run")
env = dict(os.environ, NATTERPORT_RUN_DIR=run_dir, TERM="xterm-256color")


def spawn(args, stdin, stdout, extra_env):
    pid = os.fork()
    if pid == 0:
        os.chdir(work)
        os.setsid()
        os.dup2(stdin, 0)
        os.dup2(stdout, 1)
        null = os.open(os.devnull, os.O_WRONLY)
        os.dup2(null, 2)
        if os.isatty(0):
            fcntl.ioctl(0, termios.TIOCSCTTY, 0)
        os.execve(door, ["natterport"] + args, dict(env, **extra_env))
    return pid


def drain(*fds):
    for fd in fds:
        while select.select([fd], [], [], 0.05)[0]:
            try:
                os.read(fd, 65536)
            except OSError:
                break


def proc(pid):
    cpu = processor_time(pid)
    with open(f"/proc/{pid}/status") as f:
        switches = next(int(l.split()[1]) for l in f if l.startswith("voluntary_ctxt_switches"))
    return cpu, switches


def timed(write_fd, byte, read_fd, count, after):
    trips = []
    for _ in range(count):
        drain(read_fd, write_fd)
        t0 = time.perf_counter()
        os.write(write_fd, byte)
        got = b""
        while byte not in got:
            if not select.select([read_fd], [], [], 2.0)[0]:
                break
            got += os.read(read_fd, 65536)
        trips.append(time.perf_counter() - t0)
        after()
    trips.sort()
    return statistics.median(trips) * 1000, trips[min(len(trips) - 1, int(len(trips) * 0.99))] * 1000


caller, caller_slave = pty.openpty()
null = os.open(os.devnull, os.O_RDWR)
door_pid = spawn(["door.cfg"], null, null, {"NATTERPORT_COM1": os.ttyname(caller_slave)})
read_until(caller, b"Download Gabblebox")
time.sleep(1)

cpu0, wake0 = proc(door_pid)
time.sleep(idle)
cpu1, wake1 = proc(door_pid)
print(f"nobody attached, idling {idle:.0f} s at the menu: processor time {cpu1 - cpu0:.3f} s, "
      f"wake-ups {wake1 - wake0}")

# A node list's status follower and a browser's watcher, as the web gateway
# keeps them: connected and read, saying nothing more.
followers = []
for want in (b"U", b"W"):
    s = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    s.connect(os.path.join(run_dir, "natterport-node3.sock"))
    s.sendall(b"\x02" + want + b"\x00\x00")
    followers.append(s)
time.sleep(0.5)
for s in followers:
    s.setblocking(False)
    try:
        while s.recv(65536):
            pass
    except BlockingIOError:
        pass
cpu0, wake0 = proc(door_pid)
time.sleep(10)
cpu1, wake1 = proc(door_pid)
print(f"a status follower and a watcher connected, idling 10 s at the menu: processor time {cpu1 - cpu0:.3f} s, "
      f"wake-ups {wake1 - wake0}")
for s in followers:
    s.close()
time.sleep(0.2)

sysop, sysop_slave = pty.openpty()
fcntl.ioctl(sysop_slave, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
client_pid = spawn(["--attach", "3"], sysop_slave, sysop_slave, {})
read_until(sysop, b"F10-Enter Chat")
os.write(caller, b"1")
read_until(caller, b"Reason: ")
os.write(caller, b"bench\r")
read_until(caller, b"Paging sysop")
os.write(sysop, b"x")  # the sysop answers the page
read_until(caller, b"\x1b[22;1f")
time.sleep(3)  # the opening line is typed
drain(caller, sysop)

median, p99 = timed(caller, b"#", sysop, keys, lambda: os.write(caller, b"\b"))
print(f"screen change to the attached terminal: median {median:.2f} ms, p99 {p99:.2f} ms ({keys} keys)")

os.write(sysop, b"\x1b[21~")  # F10: the sysop breaks in
read_until(sysop, b"Chat:ON")
drain(caller, sysop)
median, p99 = timed(sysop, b"%", caller, keys, lambda: os.write(sysop, b"\x7f"))
print(f"attached key to the caller's line: median {median:.2f} ms, p99 {p99:.2f} ms ({keys} keys)")

drain(caller, sysop)
cpu0, wake0 = proc(door_pid)
time.sleep(10)
cpu1, wake1 = proc(door_pid)
print(f"a sysop attached, idling 10 s in the chat: processor time {cpu1 - cpu0:.3f} s, wake-ups {wake1 - wake0}")

os.write(sysop, b"\x1d")  # Ctrl-]: detach
os.waitpid(client_pid, 0)
os.close(caller)  # the caller hangs up
os.waitpid(door_pid, 0)
shutil.rmtree(work)
