#!/usr/bin/env python3
"""Many nodes at once: NODES doors on NODES ptys sharing one data directory
and one chatlog.txt, each caller paging and chatting, while talk.dat is
edited between the first half's start and the second's (so the second half
rebuilds talk.loc while the first half chats).

Checks: every line of the chat log is one of the entries' forms and the log
ends with a line end; every caller's lines are in it; talk.loc is whole;
every node's drop file is its own, written back.

Usage: tests/stress/many_nodes.py BUILD_DIR [NODES]
"""
import os, pty, re, select, shutil, subprocess, sys, tempfile, threading, time

build = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else "build/release")
nodes = int(sys.argv[2]) if len(sys.argv) > 2 else 20
source = os.path.abspath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "../.."))
door = os.path.join(build, "src/door/natterport")
work = tempfile.mkdtemp(prefix="natterport-nodes-")
for name in ("talk.dat", "key.lst", "chat1.asc", "chat2.asc"):
    shutil.copy(os.path.join(source, "data", name), work)
with open(os.path.join(work, "speeds.dat"), "wb") as f:
    f.write(b"120\r\n0.5\r\n0.2\r\n2\r\n20\r\n20\r\n")
with open(os.path.join(source, "tests/doorio/fixtures/doorsys_remote.sys"), "rb") as f:
    template = b"COM1:" + f.read()[5:]
for n in range(nodes):
    os.mkdir(os.path.join(work, f"node{n}"))
    with open(os.path.join(work, f"node{n}", "DOOR.SYS"), "wb") as f:
        f.write(template.replace(b"JOHN PUBLIC", b"CALLER %03d" % n))
    with open(os.path.join(work, f"node{n}.cfg"), "wb") as f:
        f.write(b"node%d/DOOR.SYS\r\nNodes Board\r\nPat\r\nSysop\r\nSecret\r\nx\r\n100000000\r\n-\r\n" % n)


def caller(n, results):
    master, slave = pty.openpty()
    env = dict(os.environ, NATTERPORT_COM1=os.ttyname(slave))
    env.pop("TERM", None)
    proc = subprocess.Popen([door, f"node{n}.cfg"], cwd=work, env=env, stdin=subprocess.DEVNULL,
                            stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    os.close(slave)
    seen = [b""]

    def until(marker, limit=30.0):
        end = time.monotonic() + limit
        while marker not in seen[0] and time.monotonic() < end:
            if select.select([master], [], [], 0.05)[0]:
                try:
                    seen[0] += os.read(master, 65536)
                except OSError:
                    time.sleep(0.01)
        return marker in seen[0]

    ok = until(b"Download Gabblebox")
    os.write(master, b"1")
    ok = ok and until(b"Reason: ")
    os.write(master, b"node %d paging\r" % n)
    ok = ok and until(b"\x1b[22;1f", 40)
    time.sleep(0.3)
    for i in range(4):
        os.write(master, b"line %d from node %d\r" % (i, n))
        time.sleep(1.5)
    os.write(master, b"bye\r")
    until(b"Please wait", 60)
    try:
        proc.wait(timeout=30)
    except subprocess.TimeoutExpired:
        proc.kill()
        proc.wait()
    os.close(master)
    results[n] = (ok, proc.returncode)


results = {}
threads = [threading.Thread(target=caller, args=(n, results)) for n in range(nodes)]
for t in threads[: nodes // 2]:
    t.start()
time.sleep(3)
# The sysop edits talk.dat while the first half chats: a note added at the top.
dat = os.path.join(work, "talk.dat")
with open(dat, "rb") as f:
    text = f.read()
with open(dat + ".new", "wb") as f:
    f.write(b"Edited while the board was busy.\r\n" + text)
os.replace(dat + ".new", dat)
for t in threads[nodes // 2:]:
    t.start()
for t in threads:
    t.join()

problems = []
entry = re.compile(
    r"( {34}Gabblebox Chatlog| {34}By Pemberwick| |"
    r" \*\*\*\*\* NEW USER ENTERED ON [0-9-]+ AT [0-9:]+ GABBLEBOX \*\*\*\*\*|"
    r"Caller \d{3}'s reason for page was:|node \d+ paging|Caller \d{3}: .*|COMPUTER: .*|"
    r"\(\(\(\(\( Caller \d{3} TERMINATED FROM GABBLEBOX AT [0-9:]+ \)\)\)\)\)|)")
log = open(os.path.join(work, "chatlog.txt"), "rb").read().decode("cp437")
if not log.endswith("\r\n"):
    problems.append("the chat log ends inside a line")
for line in log.split("\r\n")[:-1]:
    if not entry.fullmatch(line):
        problems.append(f"not an entry: {line[:70]!r}")
for n in range(nodes):
    for i in range(4):
        if f"Caller {n:03d}: line {i} from node {n}\r\n" not in log:
            problems.append(f"node {n} line {i} missing from the log")
    ok, status = results.get(n, (False, None))
    if not ok:
        problems.append(f"node {n} did not reach the chat")
    if status != 0:
        problems.append(f"node {n} exit status {status}")
    drop = open(os.path.join(work, f"node{n}", "DOOR.SYS"), "rb").read()
    if b"CALLER %03d" % n not in drop or not drop.startswith(b"COM1:") or drop.count(b"\r\n") < 31:
        problems.append(f"node {n}'s drop file is not its own")
loc = open(os.path.join(work, "talk.loc"), "rb").read().split(b"\r\n")
if len([x for x in loc if x.strip()]) != 27:
    problems.append("talk.loc is not whole")
elif int(loc[26]) != os.path.getsize(dat):
    problems.append("talk.loc does not match the edited talk.dat")
print(f"{nodes} nodes on one chat log, talk.dat edited half-way: {len(problems)} problems, "
      f"{log.count(chr(13) + chr(10))} log lines")
for p in problems[:20]:
    print("  " + p)
shutil.rmtree(work, ignore_errors=True)
sys.exit(1 if problems else 0)
