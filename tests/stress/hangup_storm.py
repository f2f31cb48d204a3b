#!/usr/bin/env python3
"""Hang-ups and signals at random points of natterport sessions.

Each run starts the door on a pty as a board does (DOOR.SYS on COM1, the pty's
slave as the COM1 device, headless), plays the caller on the master side up
to a point of the session chosen at random (the menu, the reason, the paging
dots, the hold, the arrival, the thinking pause, the typing, a More prompt,
the download's shell, the goodbye) and then hangs up, or sends SIGTERM or
SIGKILL. After every run it checks:
  - hang-up: the door ended within 5 s of it; SIGTERM: it closed in order
    (exit 0) within 5 s;
  - the drop file is whole: line for line what the door writes back (the
    time-dependent lines aside), or after SIGKILL either that or the board's
    own file;
  - chatlog.txt holds only whole entries (every line one of the entries'
    forms, the file ending with a line end);
  - talk.loc is whole, and no process of the run is left behind.

Usage: tests/stress/hangup_storm.py BUILD_DIR [HANGUPS] [SIGTERMS] [SIGKILLS] [PARALLEL] [SEED]
Prints the counts, the failures and the slowest exits.
"""
import concurrent.futures, os, pty, random, re, select, shutil, signal, subprocess, sys, tempfile, time, tty

build = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else "build/release")
counts = {"hangup": int(sys.argv[2]) if len(sys.argv) > 2 else 300,
          "sigterm": int(sys.argv[3]) if len(sys.argv) > 3 else 100,
          "sigkill": int(sys.argv[4]) if len(sys.argv) > 4 else 100}
parallel = int(sys.argv[5]) if len(sys.argv) > 5 else 8
seed = int(sys.argv[6]) if len(sys.argv) > 6 else 1
here = os.path.dirname(os.path.abspath(__file__))
source = os.path.abspath(os.path.join(here, "../.."))
door = os.path.join(build, "src/door/natterport")
doorcheck = os.path.join(build, "src/tools/doorcheck")
POINTS = ["menu", "reason", "dots", "hold", "arrival", "thinking", "typing", "more", "shell", "goodbye"]
# Lines of DOOR.SYS the door writes from the clock (time left and the like).
TIME_LINES = {18, 19}

ENTRY = re.compile(
    r"( {34}Gabblebox Chatlog| {34}By Pemberwick| |"
    r" \*\*\*\*\* NEW USER ENTERED ON [0-9-]+ AT [0-9:]+ GABBLEBOX \*\*\*\*\*|"
    r".*'s reason for page was:|.* checked sysop availability\.|"
    r".* attempted to (give feedback, reason was|emergency page with a password of):|"
    r"[^:]*: .*|COMPUTER: .*|SYSOP: .*|\*\*\*\* Sysop (entered|left) chat with .* \*\*\*\*|"
    r"\(\(\(\(\( .* TERMINATED FROM GABBLEBOX AT [0-9:]+ \)\)\)\)\)|[a-z ]*|)")


def make_dir(sysop_caller):
    work = tempfile.mkdtemp(prefix="natterport-storm-")
    for name in ("talk.dat", "key.lst", "chat1.asc", "chat2.asc"):
        shutil.copy(os.path.join(source, "data", name), work)
    with open(os.path.join(work, "speeds.dat"), "wb") as f:
        f.write(b"40\r\n1\r\n0.3\r\n3\r\n20\r\n20\r\n")
    with open(os.path.join(source, "tests/doorio/fixtures/doorsys_remote.sys"), "rb") as f:
        doorsys = b"COM1:" + f.read()[5:]
    if sysop_caller:  # the caller is the sysop: the log-file request shows the log
        doorsys = doorsys.replace(b"JOHN PUBLIC", b"Sysop Here")
    with open(os.path.join(work, "DOOR.SYS"), "wb") as f:
        f.write(doorsys)
    with open(os.path.join(work, "door.cfg"), "wb") as f:
        f.write(b"DOOR.SYS\r\nStorm Board\r\nPat\r\nSysop\r\nSecret\r\nx\r\n100000000\r\n-\r\n")
    with open(os.path.join(work, "upload.bat"), "w") as f:
        f.write("sleep 1\n")  # a transfer program that notices the hang-up within a second
    with open(os.path.join(work, "gbbox1_2.zip"), "wb") as f:
        f.write(b"PK" + bytes(range(256)) * 8)
    # A chat log long enough for More prompts.
    with open(os.path.join(work, "chatlog.txt"), "wb") as f:
        f.write(b"".join(b"COMPUTER: line %d of an earlier chat\r\n" % i for i in range(80)))
    return work


def expected_dropfile(work):
    """What the door writes back, made by doorcheck from a copy of the board's file."""
    check = tempfile.mkdtemp(prefix="natterport-expect-")
    shutil.copy(os.path.join(work, "DOOR.SYS"), check)
    with open(os.path.join(check, "door.cfg"), "wb") as f:
        f.write(b"DOOR.SYS\r\nStorm Board\r\nPat\r\nSysop\r\n")
    subprocess.run([doorcheck, "--write-back", "door.cfg"], cwd=check, stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL, check=False)
    with open(os.path.join(check, "DOOR.SYS"), "rb") as f:
        expected = f.read()
    shutil.rmtree(check)
    return expected


def same_dropfile(got, expected):
    a, b = got.split(b"\r\n"), expected.split(b"\r\n")
    if len(a) != len(b):
        return False
    return all(x == y or n + 1 in TIME_LINES for n, (x, y) in enumerate(zip(a, b)))


class Caller:
    def __init__(self, master):
        self.master, self.seen = master, b""

    def until(self, marker, limit=20.0):
        end = time.monotonic() + limit
        while marker not in self.seen and time.monotonic() < end:
            if select.select([self.master], [], [], 0.05)[0]:
                try:
                    data = os.read(self.master, 65536)
                except OSError:
                    time.sleep(0.01)
                    continue
                self.seen += data
        return marker in self.seen

    def send(self, data):
        os.write(self.master, data)


def drive(caller, point, rng):
    """Plays the caller up to the point; returns when the end should come."""
    caller.until(b"Download Gabblebox")
    if point == "menu":
        time.sleep(rng.uniform(0, 0.5))
        return
    if point == "goodbye":
        caller.send(b"5")
        caller.until(b"Closing Door")
        time.sleep(rng.uniform(0, 2.5))
        return
    if point == "shell":
        caller.send(b"6")
        caller.until(b"Via Zmodem.")
        time.sleep(rng.uniform(0, 1.5))
        return
    caller.send(b"1")
    caller.until(b"Reason: ")
    if point == "reason":
        caller.send(b"just a re")
        time.sleep(rng.uniform(0, 0.3))
        return
    caller.send(b"storm\r")
    if point == "dots":
        caller.until(b"Paging sysop")
        time.sleep(rng.uniform(0, 2.4))
        return
    if point == "hold":
        if caller.until(b"Please hold", 10):
            time.sleep(rng.uniform(0, 1))
        return
    caller.until(b"arrived", 20)
    if point == "arrival":
        time.sleep(rng.uniform(0, 1.2))
        return
    caller.until(b"\x1b[22;1f", 20)
    time.sleep(0.2)
    if point == "more":
        caller.send(b"I wanna see the logfile\r")
        caller.until(b"More [Y]es", 20)
        time.sleep(rng.uniform(0, 0.5))
        return
    caller.send(b"tell me about the files on this board\r")
    time.sleep(rng.uniform(0.05, 0.6) if point == "thinking" else rng.uniform(1.2, 3))


def one_run(n, kind):
    rng = random.Random(seed * 100003 + n * 7 + len(kind))
    point = POINTS[rng.randrange(len(POINTS))]
    work = make_dir(point == "more")
    board_file = open(os.path.join(work, "DOOR.SYS"), "rb").read()
    expected = expected_dropfile(work)
    master, slave = pty.openpty()
    env = dict(os.environ, NATTERPORT_COM1=os.ttyname(slave))
    env.pop("TERM", None)
    proc = subprocess.Popen([door, "door.cfg"], cwd=work, env=env, stdin=subprocess.DEVNULL,
                            stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, start_new_session=True)
    os.close(slave)
    caller = Caller(master)
    problems = []
    try:
        drive(caller, point, rng)
    except OSError:
        pass
    t0 = time.monotonic()
    if kind == "hangup":
        os.close(master)
    elif kind == "sigterm":
        proc.send_signal(signal.SIGTERM)
    else:
        proc.send_signal(signal.SIGKILL)
    # The caller's terminal keeps reading after a signal, as a real one would.
    deadline = t0 + 10
    while proc.poll() is None and time.monotonic() < deadline:
        if kind != "hangup":
            caller.until(b"\x00never", 0.05)
        else:
            time.sleep(0.01)
    took = time.monotonic() - t0
    status = proc.poll()
    if status is None:
        problems.append("did not end within 10 s")
        proc.kill()
        proc.wait()
    elif kind != "sigkill" and took > 5:
        problems.append(f"ended {took:.2f} s after the {kind}")
    if kind == "sigterm" and status != 0:
        problems.append(f"exit status {status} after SIGTERM")
    if kind != "hangup":
        os.close(master)
    got = open(os.path.join(work, "DOOR.SYS"), "rb").read()
    if kind == "sigkill":
        if got != board_file and not same_dropfile(got, expected):
            problems.append("torn drop file")
    elif not same_dropfile(got, expected):
        problems.append("drop file not as the door writes it")
    log = open(os.path.join(work, "chatlog.txt"), "rb").read().decode("cp437")
    if log and not log.endswith("\r\n"):
        problems.append("chat log ends inside a line")
    for line in log.split("\r\n")[:-1]:
        if not ENTRY.fullmatch(line):
            problems.append(f"chat log line not an entry: {line[:60]!r}")
            break
    loc = os.path.join(work, "talk.loc")
    if os.path.exists(loc):
        numbers = open(loc, "rb").read().split(b"\r\n")
        if len([x for x in numbers if x.strip()]) != 27:
            problems.append("talk.loc half written")
    leftover = subprocess.run(["pgrep", "-f", work], stdout=subprocess.PIPE).stdout.strip()
    if leftover:
        problems.append("processes left behind")
        subprocess.run(["pkill", "-9", "-f", work])
    shutil.rmtree(work, ignore_errors=True)
    return kind, point, took, problems


jobs = [(n, kind) for kind, count in counts.items() for n in range(count)]
results = []
with concurrent.futures.ThreadPoolExecutor(max_workers=parallel) as pool:
    for result in pool.map(lambda job: one_run(*job), jobs):
        results.append(result)
for kind in counts:
    mine = [r for r in results if r[0] == kind]
    if not mine:
        continue
    bad = [r for r in mine if r[3]]
    slowest = max(mine, key=lambda r: r[2])
    by_point = {}
    for r in mine:
        by_point[r[1]] = by_point.get(r[1], 0) + 1
    print(f"{kind}: {len(mine)} runs, {len(bad)} with problems; slowest exit {slowest[2]:.2f} s (at {slowest[1]}); "
          f"points: " + ", ".join(f"{p} {c}" for p, c in sorted(by_point.items())))
    for r in bad[:20]:
        print(f"  {r[1]}: {'; '.join(r[3])}")
sys.exit(1 if any(r[3] for r in results) else 0)
