"""What the benchmarks of natterport on a pty share: the built program, a
door directory (a scratch copy of data/ with DOOR.SYS on COM1 and door.cfg),
a telnet node's drop file and configuration, reading a pty until a text has
come, and a process's processor time."""
import os, select, shutil, sys, tempfile, time

here = os.path.dirname(os.path.abspath(__file__))


def built_door(build):
    door = os.path.abspath(os.path.join(build, "src/door/natterport"))
    if not os.access(door, os.X_OK):
        sys.exit(f"build {door} first")
    return door


def door_directory(prefix):
    work = tempfile.mkdtemp(prefix=prefix)
    shutil.copytree(os.path.join(here, "../data"), work, dirs_exist_ok=True)
    with open(os.path.join(here, "../tests/doorio/fixtures/doorsys_remote.sys"), "rb") as f:
        doorsys = b"COM1:" + f.read()[5:]
    with open(os.path.join(work, "DOOR.SYS"), "wb") as f:
        f.write(doorsys)
    with open(os.path.join(work, "door.cfg"), "wb") as f:
        f.write(b"DOOR.SYS\r\nBench Board\r\nPat\r\nSysop\r\nSecret\r\nx\r\n1000000\r\n-\r\n")
    return work


def telnet_node_files(work, node):
    """Writes node `node`'s DOOR32.SYS (a telnet socket as fd 5) and its door
    configuration into `work`; returns the configuration's name."""
    with open(os.path.join(work, f"n{node}door32.sys"), "wb") as f:
        f.write(b"2\n5\n115200\nBench 1.0\n1\nCaller %d\nc\n30\n546\n1\n%d\n" % (node, node))
    with open(os.path.join(work, f"door.{node}"), "wb") as f:
        f.write(b"n%ddoor32.sys\r\nBench Board\r\nPat\r\nSysop\r\nSecret\r\nx\r\n100000000\r\n-\r\n" % node)
    return f"door.{node}"


def read_until(fd, marker, limit=20.0):
    seen = b""
    end = time.monotonic() + limit
    while marker not in seen and time.monotonic() < end:
        if select.select([fd], [], [], 0.1)[0]:
            try:
                seen += os.read(fd, 65536)
            except OSError:  # the door has not opened its side yet
                time.sleep(0.001)
    return seen


def processor_time(pid):
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")
