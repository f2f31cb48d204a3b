#!/usr/bin/env python3
"""natterport-web with real doors and a real browser (headless Chromium).

Reports:
  - a change on a node's screen reaching the browser's page: the caller's
    key, from its write on the door's line to the page's plain-text copy of
    the screen changing (a MutationObserver's time stamp), median and 99th
    percentile over SAMPLES keys (a key, then Backspace, at the reason prompt);
  - the gateway with nobody connected: its processor time and wake-ups
    (voluntary context switches) over IDLE seconds while NODES doors chat with
    their engines;
  - NODES browser windows watching NODES nodes whose engines type (each
    caller says a line every few seconds and the engine answers at the bundled
    speeds): the gateway's processor time over WATCH seconds as a share of
    one core, and the frames the browsers drew.

Usage: bench/web_gateway_browsers.py BUILD_DIR [SAMPLES] [NODES] [IDLE_SECONDS] [WATCH_SECONDS]
"""
import os, random, select, shutil, socket, statistics, sys, tempfile, threading, time

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, "../tests/e2e"))
import web_e2e_support as web  # noqa: E402
from door_bench_support import processor_time, telnet_node_files  # noqa: E402

build = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else "build/release")
samples = int(sys.argv[2]) if len(sys.argv) > 2 else 200
nodes = int(sys.argv[3]) if len(sys.argv) > 3 else 20
idle = float(sys.argv[4]) if len(sys.argv) > 4 else 30.0
watch = float(sys.argv[5]) if len(sys.argv) > 5 else 30.0
natterport, gateway_program = web.built_programs_or_exit(build)


def wake_ups(pid):
    with open(f"/proc/{pid}/status") as f:
        return next(int(line.split()[1]) for line in f if line.startswith("voluntary_ctxt_switches"))


class TelnetCaller:
    """A caller on a DOOR32.SYS telnet socket (the door has the other end as
    fd 5), as node `node`, with the bundled typing speeds: the engine types
    at a person's pace. A thread drains what the door sends."""

    def __init__(self, work, run_dir, node):
        self.sock, theirs = socket.socketpair()
        telnet_node_files(work, node)
        self.pid = os.fork()
        if self.pid == 0:
            os.chdir(work)
            os.dup2(theirs.fileno(), 5)
            os.set_inheritable(5, True)
            null = os.open(os.devnull, os.O_RDWR)
            for fd in (0, 1, 2):
                os.dup2(null, fd)
            os.execve(natterport, ["natterport", f"door.{node}", "HEADLESS"],
                      dict(os.environ, NATTERPORT_RUN_DIR=run_dir))
        theirs.close()
        self.seen = b""
        self.lock = threading.Lock()
        threading.Thread(target=self._drain, daemon=True).start()

    def _drain(self):
        while True:
            try:
                data = self.sock.recv(65536)
            except OSError:
                return
            if not data:
                return
            with self.lock:
                self.seen = (self.seen + data)[-8192:]

    def until(self, marker, limit=30.0):
        end = time.monotonic() + limit
        while time.monotonic() < end:
            with self.lock:
                if marker in self.seen:
                    self.seen = b""
                    return True
            time.sleep(0.02)
        return False

    def says(self, text):
        self.sock.sendall(text)

    def close(self):
        self.sock.close()
        try:
            os.waitpid(self.pid, 0)
        except ChildProcessError:  # already reaped
            pass


LINES = [b"hi there\r", b"how are you today\r", b"what is new on the board\r", b"do you like modems\r",
         b"i am looking for files\r", b"tell me a joke\r", b"what time is it there\r", b"the weather is cold here\r",
         b"i got a new hard drive\r", b"any good games on here\r",
         b"the upload ratio is steep\r", b"what music do you like\r", b"i live near the lake\r",
         b"my dog ate my mouse\r", b"is the message base busy\r", b"i run a board too\r"]


def chatter(callers, stop):
    """Each caller says a line every 5-9 s; the engines answer in their typing."""
    rng = random.Random(7)
    due = {c: time.monotonic() + rng.uniform(0, 5) for c in callers}
    while not stop.is_set():
        now = time.monotonic()
        for c, when in list(due.items()):
            if now >= when:
                try:
                    c.says(rng.choice(LINES))
                except OSError:  # the engine ended that call: the node is gone
                    del due[c]
                    continue
                due[c] = now + rng.uniform(5, 9)
        stop.wait(0.1)


run_dir = tempfile.mkdtemp(prefix="natterport-web-bench-run-")
os.chmod(run_dir, 0o700)
work = tempfile.mkdtemp(prefix="natterport-web-bench-")
shutil.copytree(os.path.join(here, "../data"), work, dirs_exist_ok=True)
gateway = web.Gateway(gateway_program, run_dir)
gpid = gateway.process.pid
door = web.Door(natterport, run_dir)  # node 3, on a pty, fast typing
callers = []
driver = None
stop = threading.Event()
try:
    # --- latency: one browser on node 3, the caller at the reason prompt.
    driver = web.browser(1280, 900)
    web.log_in(driver, gateway.base, landing="/node/3")
    web.waits(driver).until(lambda d: "Download Gabblebox" in web.screen_text(d))
    door.caller.types("1")
    door.caller.reads_until("Reason: ")
    web.waits(driver).until(lambda d: "Reason:" in web.screen_text(d))
    driver.execute_script("""
      window.benchLog = [];
      const text = document.getElementById('screen-text');
      new MutationObserver(() => {
        // The caller types his reason on the row under the prompt.
        const rows = text.textContent.split('\\n');
        const prompt = rows.findIndex((r) => r.includes('Reason:'));
        window.benchLog.push([performance.timeOrigin + performance.now(), prompt >= 0 ? rows[prompt + 1] || '' : '']);
      }).observe(text, {childList: true, characterData: true, subtree: true});""")
    sent = []
    for i in range(samples):
        key, state = (b"x", "x") if i % 2 == 0 else (b"\b", "")
        t0 = time.time() * 1000
        door.caller.types(key)
        sent.append((t0, state))
        time.sleep(0.12)
    log = driver.execute_script("return window.benchLog")
    trips = []
    for t0, state in sent:
        hit = next((t for t, row in log if t >= t0 and row == state), None)
        if hit is not None:
            trips.append(hit - t0)
    trips.sort()
    if trips:
        print(f"screen change on a node to the browser's page: median {statistics.median(trips):.2f} ms, "
              f"p99 {trips[min(len(trips) - 1, int(len(trips) * 0.99))]:.2f} ms "
              f"({len(trips)} of {samples} keys seen)")
    web.close_browser(driver)
    driver = None
    door.close()
    door = None

    # --- nobody connected, while the doors' engines type.
    for n in range(1, nodes + 1):
        callers.append(TelnetCaller(work, run_dir, 100 + n))
    for c in callers:
        c.until(b"Download Gabblebox")
        c.says(b"1")
        c.until(b"Reason: ")
        c.says(b"just saying hi\r")
    for c in callers:
        c.until(b"Please hold", 20)
    threading.Thread(target=chatter, args=(callers, stop), daemon=True).start()
    time.sleep(3)
    cpu0, woke0 = processor_time(gpid), wake_ups(gpid)
    time.sleep(idle)
    cpu1, woke1 = processor_time(gpid), wake_ups(gpid)
    print(f"gateway with nobody connected, {nodes} engines typing, {idle:.0f} s: "
          f"{cpu1 - cpu0:.3f} s processor time, {woke1 - woke0} wake-ups")

    # --- NODES browser windows, one per node.
    driver = web.browser(1024, 768)
    web.log_in(driver, gateway.base)
    web.waits(driver).until(lambda d: d.find_elements("css selector", "table#nodes tr[data-node]"))
    # The nodes whose call is still on (an engine may have ended one).
    running = [101 + i for i, c in enumerate(callers) if os.waitpid(c.pid, os.WNOHANG) == (0, 0)]
    handles = []
    for i, node in enumerate(running):
        if i:
            driver.switch_to.new_window("window")
        driver.get(f"{gateway.base}/node/{node}")
        handles.append(driver.current_window_handle)
    for h in handles:
        driver.switch_to.window(h)
        web.waits(driver).until(lambda d: web.screen_text(d).strip())
        driver.execute_script("""
          window.benchFrames = 0;
          new MutationObserver(() => { window.benchFrames++; }).observe(
            document.getElementById('screen-text'), {childList: true, characterData: true, subtree: true});""")
    t0, cpu0 = time.monotonic(), processor_time(gpid)
    time.sleep(watch)
    t1, cpu1 = time.monotonic(), processor_time(gpid)
    live = sum(1 for i, c in enumerate(callers) if 101 + i in running and os.waitpid(c.pid, os.WNOHANG) == (0, 0))
    frames = 0
    for h in handles:
        driver.switch_to.window(h)
        frames += driver.execute_script("return window.benchFrames")
    print(f"{len(handles)} browsers watching {len(handles)} nodes whose engines type, {watch:.0f} s: gateway "
          f"{cpu1 - cpu0:.2f} s processor time, {100 * (cpu1 - cpu0) / (t1 - t0):.2f} % of one core; "
          f"{frames} screens drawn ({frames / (t1 - t0):.0f} a second), {live} doors still in their chat")
finally:
    stop.set()
    if driver:
        web.close_browser(driver)
    if door:
        door.close()
    for c in callers:
        c.close()
    gateway.stop()
    shutil.rmtree(work, ignore_errors=True)
    shutil.rmtree(run_dir, ignore_errors=True)
