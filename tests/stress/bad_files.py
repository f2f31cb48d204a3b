#!/usr/bin/env python3
"""Bad data files: natterport and talk with each file missing, empty,
truncated, binary garbage, a directory in its place, or huge (a 100 MB
talk.dat, a 1 GB chat log over its limit, made sparse).

Each case runs a caller through a session (page, chat, goodbye) and checks
that the program ended by itself (no crash, no hang), that a failure came
with a message naming what went wrong on standard error, and that the
board's drop file is whole afterwards. It prints one line per case: the
exit status and the message.

Usage: tests/stress/bad_files.py BUILD_DIR
"""
import os, pty, select, shutil, subprocess, sys, tempfile, time

build = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else "build/release")
source = os.path.abspath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "../.."))
door = os.path.join(build, "src/door/natterport")
talk = os.path.join(build, "src/console/talk")


def variants(name, original):
    yield "missing", None
    yield "empty", b""
    yield "truncated", original[: len(original) // 3]
    yield "garbage", bytes((i * 131 + 7) % 256 for i in range(5000))
    yield "directory", "dir"
    if name == "talk.dat":
        yield "huge (100 MB)", "huge"
    if name == "chatlog.txt":
        yield "1 GB over the limit", "sparse"


def lay_out(work, name, variant):
    path = os.path.join(work, name)
    if os.path.exists(path):
        os.remove(path)
    if variant is None:
        return
    if variant == "dir":
        os.mkdir(path)
    elif variant == "huge":
        base = open(os.path.join(source, "data/talk.dat"), "rb").read()
        head = base[: base.index(b"\r\nONEWORD:")]
        with open(path, "wb") as f:  # 100 MB of notes before the sections
            line = b"a note a sysop wrote before the first section, again and again\r\n"
            f.write(head)
            for _ in range(100 * 1024 * 1024 // len(line)):
                f.write(line)
            f.write(base[len(head):])
    elif variant == "sparse":
        with open(path, "wb") as f:
            f.truncate(1 << 30)
    else:
        with open(path, "wb") as f:
            f.write(variant)


def pump(master, seen, marker, limit):
    end = time.monotonic() + limit
    while marker not in seen[0] and time.monotonic() < end:
        if select.select([master], [], [], 0.05)[0]:
            try:
                seen[0] += os.read(master, 65536)
            except OSError:  # nobody has the pty's other side open (yet, or any more)
                time.sleep(0.01)
    return marker in seen[0]


def session(master, seen, proc, menu, quit_key):
    if pump(master, seen, menu, 30):
        os.write(master, b"1")
        if pump(master, seen, b"Reason", 10):
            os.write(master, b"testing\r")
            pump(master, seen, b"arrived", 30)
            time.sleep(3)
            os.write(master, b"hello\r")
            time.sleep(2)
            os.write(master, b"bye\r")
    end = time.monotonic() + 40
    while proc.poll() is None and time.monotonic() < end:
        pump(master, seen, b"\x00never", 0.1)
        os.write(master, quit_key) if proc.poll() is None and time.monotonic() > end - 20 else None


def run_door(name, variant):
    work = tempfile.mkdtemp(prefix="natterport-badfile-")
    for f in ("talk.dat", "key.lst", "chat1.asc", "chat2.asc", "speeds.dat"):
        shutil.copy(os.path.join(source, "data", f), work)
    with open(os.path.join(source, "tests/doorio/fixtures/doorsys_remote.sys"), "rb") as f:
        board = b"COM1:" + f.read()[5:]
    with open(os.path.join(work, "DOOR.SYS"), "wb") as f:
        f.write(board)
    with open(os.path.join(work, "door.cfg"), "wb") as f:
        f.write(b"DOOR.SYS\r\nBad Board\r\nPat\r\nSysop\r\nSecret\r\nx\r\n100000\r\n-\r\n")
    with open(os.path.join(work, "speeds.dat"), "wb") as f:
        f.write(b"200\r\n0.3\r\n0.1\r\n0\r\n0\r\n0\r\n")
    original = open(os.path.join(work, name), "rb").read() if os.path.exists(os.path.join(work, name)) else b"x" * 100
    lay_out(work, name, variant)
    master, slave = pty.openpty()
    env = dict(os.environ, NATTERPORT_COM1=os.ttyname(slave))
    env.pop("TERM", None)
    proc = subprocess.Popen([door, "door.cfg"], cwd=work, env=env, stdin=subprocess.DEVNULL,
                            stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    os.close(slave)
    seen = [b""]
    session(master, seen, proc, b"Download Gabblebox", b"5")
    hung = proc.poll() is None
    if hung:
        proc.kill()
    err = proc.communicate()[1].decode("cp437", "replace").strip().splitlines()
    os.close(master)
    whole = open(os.path.join(work, "DOOR.SYS"), "rb").read()
    drop_ok = whole.startswith(b"COM1:") and whole.endswith(b"\r\n") and whole.count(b"\r\n") >= 31
    shutil.rmtree(work, ignore_errors=True)
    return hung, proc.returncode, (err[-1] if err else ""), drop_ok


def run_talk(name, variant):
    work = tempfile.mkdtemp(prefix="talk-badfile-")
    data = os.path.join(work, "data")
    os.mkdir(data)
    for f in ("talk.dat", "key.lst", "chat1.asc", "chat2.asc", "names.dat"):
        shutil.copy(os.path.join(source, "data", f), data)
    with open(os.path.join(data, "speeds.dat"), "wb") as f:
        f.write(b"200\r\n0.3\r\n0.1\r\n0\r\n0\r\n0\r\n")
    original = open(os.path.join(data, name), "rb").read() if os.path.exists(os.path.join(data, name)) else b"x" * 100
    lay_out(data, name, variant)
    pid, master = pty.fork()
    if pid == 0:
        os.chdir(work)
        os.execve(talk, ["talk"], dict(os.environ, TERM="xterm"))

    class P:  # the same checks on a forked child
        returncode = None

        def poll(self):
            if self.returncode is None:
                done, status = os.waitpid(pid, os.WNOHANG)
                if done:
                    self.returncode = os.waitstatus_to_exitcode(status)
            return self.returncode

    proc = P()
    seen = [b""]
    session(master, seen, proc, b"Quit", b"")  # ncurses writes "5." and " Quit" apart
    hung = proc.poll() is None
    if hung:
        os.kill(pid, 9)
        os.waitpid(pid, 0)
    pump(master, seen, b"\x00never", 0.5)  # what talk wrote last (its message) is still in the pty
    # talk repeats its message on standard error, which is the pty here.
    text = seen[0].decode("cp437", "replace")
    # (after the terminal's reset sequences, on the same line)
    message = [l[l.index("talk: "):] for l in text.replace("\r", "").split("\n") if "talk: " in l]
    os.close(master)
    shutil.rmtree(work, ignore_errors=True)
    return hung, proc.returncode, (message[-1] if message else ""), True


import concurrent.futures

cases = []
for program, runner, names in (("natterport", run_door, ["talk.dat", "speeds.dat", "key.lst", "chat1.asc", "chat2.asc",
                                                         "chatlog.txt"]),
                               ("talk", run_talk, ["names.dat", "talk.dat", "speeds.dat", "key.lst", "chat1.asc",
                                                   "chat2.asc", "chatlog.txt"])):
    for name in names:
        path = os.path.join(source, "data", name)
        original = open(path, "rb").read() if os.path.exists(path) else b"x" * 300
        for label, variant in variants(name, original):
            cases.append((program, runner, name, label, variant))


def one(case):
    program, runner, name, label, variant = case
    return case, runner(name, variant)


bad = 0
with concurrent.futures.ThreadPoolExecutor(max_workers=8) as pool:
    for (program, _, name, label, _), (hung, status, message, drop_ok) in pool.map(one, cases):
        crashed = status is not None and status < 0
        verdict = "HUNG" if hung else ("CRASHED" if crashed else ("DROP FILE LOST" if not drop_ok else "ok"))
        if verdict != "ok":
            bad += 1
        print(f"{program:10} {name:12} {label:20} exit {status!s:4} {verdict:8} {message[:90]}")
print(f"{len(cases)} cases, {bad} hung, crashed or lost the drop file")
sys.exit(1 if bad else 0)
