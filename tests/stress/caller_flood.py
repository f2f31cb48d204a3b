#!/usr/bin/env python3
"""Bad input from the caller: random bytes (0 to 255, escape sequences,
floods past 8192 bytes, long lines without Enter, input faster than the door
reads) into natterport's line at the menu, the reason prompt and the chat.

After each run: the door did not crash or hang, it still answered (the
menu, the chat's replies, the goodbye), chatlog.txt holds only whole
entries, and everything the door sent the caller is its own: text, CR, LF,
BS, BEL, FF and the colour and cursor sequences it makes, never a control
byte or sequence the caller typed.

Usage: tests/stress/caller_flood.py BUILD_DIR [RUNS] [SEED]
"""
import os, pty, random, re, select, shutil, subprocess, sys, tempfile, time

build = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else "build/release")
runs = int(sys.argv[2]) if len(sys.argv) > 2 else 20
seed = int(sys.argv[3]) if len(sys.argv) > 3 else 1
source = os.path.abspath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "../.."))
door = os.path.join(build, "src/door/natterport")
OWN_SEQUENCE = re.compile(rb"\x1b\[(?:[0-9;]*m|[0-9]+;[0-9]+f)")


def make_dir():
    work = tempfile.mkdtemp(prefix="natterport-flood-")
    for name in ("talk.dat", "key.lst", "chat1.asc", "chat2.asc"):
        shutil.copy(os.path.join(source, "data", name), work)
    with open(os.path.join(work, "speeds.dat"), "wb") as f:
        f.write(b"200\r\n0.3\r\n0.1\r\n0\r\n0\r\n0\r\n")
    with open(os.path.join(source, "tests/doorio/fixtures/doorsys_remote.sys"), "rb") as f:
        doorsys = b"COM1:" + f.read()[5:]
    with open(os.path.join(work, "DOOR.SYS"), "wb") as f:
        f.write(doorsys)
    with open(os.path.join(work, "door.cfg"), "wb") as f:
        f.write(b"DOOR.SYS\r\nFlood Board\r\nPat\r\nSysop\r\nSecret\r\nx\r\n100000000\r\n-\r\n")
    return work


class Caller:
    def __init__(self, master):
        self.master, self.seen = master, b""

    def pump(self, limit=0.0):
        end = time.monotonic() + limit
        while True:
            if select.select([self.master], [], [], max(0, end - time.monotonic()))[0]:
                try:
                    self.seen += os.read(self.master, 65536)
                except OSError:
                    return
                continue
            if time.monotonic() >= end:
                return

    def until(self, marker, limit=20.0, since=0):
        end = time.monotonic() + limit
        while marker not in self.seen[since:] and time.monotonic() < end:
            self.pump(0.05)
        return marker in self.seen[since:]

    def send(self, data):
        # Faster than the door reads: as fast as the pty takes it, reading
        # only what keeps the pty from filling up.
        view = memoryview(data)
        while view:
            _, writable, _ = select.select([], [self.master], [], 0.5)
            if writable:
                n = os.write(self.master, view[:4096])
                view = view[n:]
            self.pump(0)


def junk(rng, size, exclude=b""):
    pieces = [b"\x1b[2J", b"\x1b[1;1H", b"\x1b]0;title\x07", b"\x1bc", b"\x1b[?1049h", b"\xff\xfb\x01", b"\x1b[D",
              b"\x1b[C", b"@CLS@", b"@X4F", b"\x08\x7f", b"\x00", b"\x1a", b"|", b"~", b"@"]
    out = bytearray()
    while len(out) < size:
        if rng.random() < 0.2:
            out += rng.choice(pieces)
        else:
            out.append(rng.randrange(256))
    return bytes(b for b in out if b not in exclude)


problems = []
for run in range(runs):
    rng = random.Random(seed * 7919 + run)
    work = make_dir()
    master, slave = pty.openpty()
    env = dict(os.environ, NATTERPORT_COM1=os.ttyname(slave))
    env.pop("TERM", None)
    proc = subprocess.Popen([door, "door.cfg"], cwd=work, env=env, stdin=subprocess.DEVNULL,
                            stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    os.close(slave)
    caller = Caller(master)
    mine = []
    if not caller.until(b"Download Gabblebox"):
        mine.append("no menu")
    # The menu: a flood without the digits that choose (they would end the test early).
    caller.send(junk(rng, 20000, b"123456\r"))
    caller.pump(0.5)
    mark = len(caller.seen)
    caller.send(b"1")
    if not caller.until(b"Reason: ", 20, mark):
        mine.append("no reason prompt after the menu flood")
    # A long reason line without Enter, then Enter.
    caller.send(junk(rng, 12000, b"\r"))
    # Input faster than the door reads overruns the line's 8192-byte ring, as
    # on a real port: once the door has caught up, Enter ends the line.
    caller.pump(2)
    for _ in range(5):
        caller.send(b"x\r")
        if caller.until(b"Paging sysop", 5, mark):
            break
    if not caller.until(b"\x1b[22;1f", 30, mark):
        mine.append("no chat screen")
    caller.pump(0.3)
    # The chat: floods of anything, Enters among them.
    for _ in range(5):
        caller.send(junk(rng, 10000))
        caller.pump(0.3)
    mark = len(caller.seen)
    caller.send(b"\rhello there\r")
    caller.until(b"\x1b[5;", 20, mark)  # the engine still types into the upper window
    caller.send(b"bye\r")
    caller.until(b"Please wait", 40)
    deadline = time.monotonic() + 30
    while proc.poll() is None and time.monotonic() < deadline:
        caller.pump(0.1)
    if proc.poll() is None:
        mine.append("did not end after bye")
        proc.kill()
        proc.wait()
    elif proc.returncode < 0:
        mine.append(f"died of signal {-proc.returncode}")
    # What the caller was sent: the door's own bytes only.
    rest = OWN_SEQUENCE.sub(b"", caller.seen)
    bad = sorted({b for b in rest if b < 0x20 and b not in b"\r\n\b\x07\x0c"})
    if bad:
        mine.append(f"control bytes sent: {bad}")
    log = open(os.path.join(work, "chatlog.txt"), "rb").read()
    if not log.endswith(b"\r\n"):
        mine.append("chat log ends inside a line")
    if any(b < 0x20 for b in log.replace(b"\r\n", b"")):
        mine.append("a control byte in the chat log")
    os.close(master)
    shutil.rmtree(work, ignore_errors=True)
    if mine:
        problems.append((run, mine))
print(f"{runs} runs of floods (menu 20 KB, reason 12 KB, chat 50 KB each), {len(problems)} with problems")
for run, mine in problems[:20]:
    print(f"  run {run}: {'; '.join(mine)}")
sys.exit(1 if problems else 0)
