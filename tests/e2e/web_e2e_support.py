"""What the browser tests of natterport-web, its screenshots and its benchmark
share: a headless door on a pty with the test as its caller, natterport-web
on a loopback port with a password set as a sysop sets it, a headless
Chromium driven through WebDriver, and the few steps of a sysop's visit
(logging in, waiting for the page to show something)."""
import ctypes, os, re, shutil, signal, socket, subprocess, sys, tempfile, threading, time

here = os.path.dirname(os.path.abspath(__file__))
source = os.path.abspath(os.path.join(here, "../.."))

FAST_SPEEDS = b"150\r\n0.6\r\n0.3\r\n0\r\n0\r\n0\r\n"

_libc = ctypes.CDLL(None, use_errno=True)
PR_SET_PDEATHSIG = 1


def _ends_with_the_test():
    """In the child before exec: SIGTERM when the test's process goes, so a
    test killed by its time limit leaves no door or gateway behind."""
    _libc.prctl(PR_SET_PDEATHSIG, signal.SIGTERM)
PASSWORD = "owls hoot at midnight"


def door_directory(prefix):
    """A scratch door directory: the bundled data, a fast speeds.dat (a reply
    in well under a second), DOOR.SYS for John Public on COM1 as node 3 and
    door.cfg naming it."""
    work = tempfile.mkdtemp(prefix=prefix)
    for name in ("talk.dat", "key.lst", "chat1.asc", "chat2.asc"):
        shutil.copy(os.path.join(source, "data", name), work)
    with open(os.path.join(work, "speeds.dat"), "wb") as f:
        f.write(FAST_SPEEDS)
    with open(os.path.join(source, "tests/doorio/fixtures/doorsys_remote.sys"), "rb") as f:
        doorsys = b"COM1:" + f.read()[5:]
    with open(os.path.join(work, "DOOR.SYS"), "wb") as f:
        f.write(doorsys)
    with open(os.path.join(work, "door.cfg"), "wb") as f:
        f.write(b"DOOR.SYS\r\nThe Night Owl\r\nPat\r\nSysop\r\nSecret\r\nx\r\n100000\r\n-\r\n")
    return work


class Caller:
    """The caller's end of a pty whose other end is the door's COM1. A thread
    keeps reading once started, so the door never waits for the caller."""

    def __init__(self):
        self.master, slave = os.openpty()
        self.slave_path = os.ttyname(slave)
        os.close(slave)
        self.seen = b""
        self.changed = threading.Condition()
        self.reader = threading.Thread(target=self._read, daemon=True)

    def start_reading(self):
        """Starts the reading thread (after the door is started: a fork with
        no other thread running is the safe one)."""
        self.reader.start()

    def _read(self):
        while True:
            try:
                data = os.read(self.master, 65536)
            except OSError as e:
                if e.errno == 5 and self.master >= 0:  # nobody has the slave open (yet)
                    time.sleep(0.01)
                    continue
                return
            if not data:
                return
            with self.changed:
                self.seen += data
                self.changed.notify_all()

    def types(self, text):
        os.write(self.master, text.encode("cp437") if isinstance(text, str) else text)

    def reads_until(self, text, limit=30.0, since=0):
        """Everything seen once `text` has come at or after byte `since`;
        raises AssertionError when it has not within `limit` seconds."""
        needle = text.encode("cp437") if isinstance(text, str) else text
        end = time.monotonic() + limit
        with self.changed:
            while needle not in self.seen[since:]:
                left = end - time.monotonic()
                if left <= 0:
                    raise AssertionError(f"the caller never saw {text!r}; last: {self.seen[-300:]!r}")
                self.changed.wait(left)
            return self.seen

    def screen(self):
        """The caller's screen now: what his terminal made of everything seen."""
        screen = CallerScreen()
        with self.changed:
            screen.feed(self.seen)
        return screen

    def screen_shows(self, text, limit=30.0):
        """Waits until a row of the caller's screen holds `text` (the door
        draws a chat line cell by cell, so the bytes alone need not)."""
        return wait_for(lambda: any(text in row for row in self.screen().text_rows()), limit,
                        f"the caller's screen never showed {text!r}")

    def hang_up(self):
        if self.master >= 0:
            fd, self.master = self.master, -1
            os.close(fd)


class Door:
    """natterport for one caller on a pty, headless (nobody reads a local
    screen), its attach socket in `run_dir`, with page alerts written to
    `alerts` one argument a line."""

    def __init__(self, natterport, run_dir, web_url=None, prefix="natterport-web-door-"):
        self.work = door_directory(prefix)
        self.caller = Caller()
        self.alerts = os.path.join(self.work, "alerts")
        alert = os.path.join(self.work, "alert.sh")
        with open(alert, "w") as f:
            f.write('#!/bin/sh\nfor a in "$@"; do echo "$a"; done > %s.new && mv %s.new %s\n'
                    % (self.alerts, self.alerts, self.alerts))
        os.chmod(alert, 0o755)
        env = dict(os.environ, NATTERPORT_COM1=self.caller.slave_path, NATTERPORT_RUN_DIR=run_dir,
                   NATTERPORT_PAGE_COMMAND=alert)
        env.pop("NATTERPORT_WEB_URL", None)
        if web_url:
            env["NATTERPORT_WEB_URL"] = web_url
        self.errors = open(os.path.join(self.work, "stderr"), "wb")
        self.process = subprocess.Popen([natterport, "door.cfg"], cwd=self.work, env=env, stdin=subprocess.DEVNULL,
                                        stdout=subprocess.DEVNULL, stderr=self.errors, preexec_fn=_ends_with_the_test)
        self.caller.start_reading()
        try:
            self.caller.reads_until("Download Gabblebox")
        except AssertionError:
            self.close()
            raise

    def chat_log(self):
        try:
            with open(os.path.join(self.work, "chatlog.txt"), "rb") as f:
                return f.read().decode("cp437")
        except FileNotFoundError:
            return ""

    def log_shows(self, text, limit=30.0):
        return wait_for(lambda: text in self.chat_log(), limit, f"the chat log never showed {text!r}")

    def close(self):
        self.caller.hang_up()
        try:
            self.process.wait(15)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
        self.errors.close()
        shutil.rmtree(self.work, ignore_errors=True)


def node_screen(run_dir, node, limit=10.0):
    """The node's own screen as the door sends a watcher (the attach socket,
    'W'): 4000 cell bytes, then the cursor's row, column (1-based) and shown."""
    with socket.socket(socket.AF_UNIX) as s:
        s.settimeout(limit)
        s.connect(os.path.join(run_dir, f"natterport-node{node}.sock"))
        s.sendall(b"\x02W\x00\x00")  # version 2, then a watch frame with no payload
        data = b""
        while True:
            chunk = s.recv(65536)
            if not chunk:
                raise AssertionError("the door closed the watch before a screen")
            data += chunk
            if data[:1] != b"\x02":
                raise AssertionError(f"the door answered {data[:16]!r}")
            at = 1
            while len(data) >= at + 3:
                kind, size = data[at:at + 1], int.from_bytes(data[at + 1:at + 3], "big")
                if len(data) < at + 3 + size:
                    break
                if kind == b"S":
                    return data[at + 3:at + 3 + size]
                at += 3 + size


def glyph_cells_of(frame):
    """A screen frame's rows as (glyph, foreground, background, blink) cells."""
    rows = []
    for r in range(25):
        row = []
        for c in range(80):
            code, attribute = frame[2 * (r * 80 + c)], frame[2 * (r * 80 + c) + 1]
            row.append((pc_glyph(code), attribute & 0x0F, (attribute >> 4) & 0x07, bool(attribute & 0x80)))
        rows.append(row)
    return rows


def pc_glyph(code):
    """The glyph of a PC character (the symbols of 01h-1Fh are not needed here)."""
    return " " if code == 0 else ("\u2302" if code == 0x7F else bytes([code]).decode("cp437"))


def wait_for(condition, limit=30.0, what="the condition"):
    """Polls `condition` until it gives something true; raises after `limit` s."""
    end = time.monotonic() + limit
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() > end:
            raise AssertionError(f"timed out: {what}")
        time.sleep(0.02)


def read_text(path):
    """A file's text; empty while it is not there."""
    try:
        with open(path, encoding="utf-8", errors="replace") as f:
            return f.read()
    except FileNotFoundError:
        return ""


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class Gateway:
    """natterport-web on a loopback port, its password set with
    --set-password from standard input (no terminal) as a script would."""

    def __init__(self, program, run_dir, password=PASSWORD):
        self.home = tempfile.mkdtemp(prefix="natterport-web-home-")
        self.password_file = os.path.join(self.home, "web-password")
        env = dict(os.environ, NATTERPORT_RUN_DIR=run_dir, HOME=self.home,
                   XDG_CONFIG_HOME=os.path.join(self.home, ".config"))
        setting = subprocess.run([program, "--set-password", "--password-file", self.password_file],
                                 input=(password + "\n").encode(), env=env, capture_output=True, timeout=60)
        if setting.returncode != 0:
            raise AssertionError(f"--set-password failed: {setting.stderr.decode(errors='replace')}")
        self.errors_path = os.path.join(self.home, "stderr")
        self.errors = open(self.errors_path, "wb")
        for _ in range(5):  # another program may take the free port first
            self.port = free_port()
            self.base = f"http://127.0.0.1:{self.port}"
            self.process = subprocess.Popen(
                [program, "--listen", f"127.0.0.1:{self.port}", "--password-file", self.password_file],
                env=env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=self.errors,
                preexec_fn=_ends_with_the_test)
            if self._answers():
                return
            self.process.kill()
            self.process.wait()
        raise AssertionError("natterport-web never listened: " + self.error_text())

    def _answers(self):
        end = time.monotonic() + 30
        while time.monotonic() < end and self.process.poll() is None:
            try:
                with socket.create_connection(("127.0.0.1", self.port), timeout=1):
                    return True
            except OSError:
                time.sleep(0.02)
        return False

    def error_text(self):
        with open(self.errors_path, "rb") as f:
            return f.read().decode(errors="replace")

    def stop(self):
        """SIGTERM, as systemd stops it; its exit status (what it wrote on
        standard error is kept in self.errors_text)."""
        if self.process.poll() is None:
            self.process.send_signal(signal.SIGTERM)
        try:
            status = self.process.wait(20)
        except subprocess.TimeoutExpired:
            self.process.kill()
            status = self.process.wait()
        self.errors.close()
        self.errors_text = self.error_text()
        shutil.rmtree(self.home, ignore_errors=True)
        return status


def built_programs_or_exit(build):
    """The door and the gateway in a build directory, with the browser they
    are watched in; the script ends saying what is missing."""
    natterport = os.path.join(build, "src/door/natterport")
    gateway = os.path.join(build, "src/web/natterport-web")
    for program in (natterport, gateway):
        if not os.access(program, os.X_OK):
            sys.exit(f"build {program} first")
    missing = chromium_missing()
    if missing:
        sys.exit(missing)
    return natterport, gateway


def chromium_missing():
    """Why the browser tests cannot run here, or None."""
    for program in ("/usr/bin/chromium", "/usr/bin/chromedriver"):
        if not os.access(program, os.X_OK):
            return f"{program} is not installed (Debian's chromium and chromium-driver)"
    try:
        import selenium  # noqa: F401
    except ImportError:
        return "python3-selenium is not installed"
    return None


def browser(width=1280, height=900):
    """A headless Chromium of its own (a fresh profile), through chromedriver."""
    from selenium import webdriver
    from selenium.webdriver.chrome.service import Service

    profile = tempfile.mkdtemp(prefix="natterport-web-chromium-")
    options = webdriver.ChromeOptions()
    options.binary_location = "/usr/bin/chromium"
    for flag in ("--headless", "--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
                 "--disable-component-update", "--disable-sync", "--disable-dev-shm-usage",
                 f"--window-size={width},{height}", "--user-data-dir=" + profile):
        options.add_argument(flag)
    if os.geteuid() == 0:  # Chromium's sandbox refuses to run as root
        options.add_argument("--no-sandbox")
    driver = webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=options)
    driver.set_page_load_timeout(60)
    driver.profile_directory = profile
    return driver


def close_browser(driver):
    profile = getattr(driver, "profile_directory", None)
    try:
        driver.quit()
    finally:
        if profile:
            shutil.rmtree(profile, ignore_errors=True)


def waits(driver, limit=30.0):
    from selenium.webdriver.support.ui import WebDriverWait

    return WebDriverWait(driver, limit, poll_frequency=0.02)


def log_in(driver, base, password=PASSWORD, landing="/"):
    """Logs in through the login page the gateway sends a browser without a
    session to; waits for the page it then shows."""
    from selenium.webdriver.common.by import By

    driver.get(base + landing)
    waits(driver).until(lambda d: d.find_elements(By.CSS_SELECTOR, "form#login-form input[name=password]"))
    field = driver.find_element(By.CSS_SELECTOR, "form#login-form input[name=password]")
    field.clear()
    field.send_keys(password)
    field.submit()


def screen_text(driver):
    """The node page's screen as the plain-text copy beside the drawn one."""
    return driver.execute_script("const t = document.getElementById('screen-text'); return t ? t.textContent : '';")


def screen_cursor(driver):
    """The drawn cursor's cell, (row, column) 1-based, or None."""
    return driver.execute_script(
        "const cells = Array.from(document.querySelectorAll('#screen .row span'));"
        "const i = cells.findIndex((c) => c.classList.contains('cursor'));"
        "return i < 0 ? null : [Math.floor(i / 80) + 1, i % 80 + 1];")


def screen_cells(driver):
    """The drawn screen's cells, row by row: (glyph, foreground, background, blink)."""
    cells = driver.execute_script(
        "return Array.from(document.querySelectorAll('#screen .row')).map("
        "  (row) => Array.from(row.children).map((cell) => [cell.textContent, cell.className]));")
    out = []
    for row in cells:
        line = []
        for text, classes in row:
            names = classes.split()
            fg = next(int(n[1:]) for n in names if re.fullmatch(r"f\d+", n))
            bg = next(int(n[1:]) for n in names if re.fullmatch(r"b\d+", n))
            line.append((text, fg, bg, "blink" in names))
        out.append(line)
    return out


class CallerScreen:
    """What the caller's ANSI terminal shows (80x25, the PC character set):
    enough of ANSI for what the door sends (clear, locate, colours, erase to
    the end of the row)."""

    ANSI_TO_PC = [0, 4, 2, 6, 1, 5, 3, 7]

    def __init__(self, rows=25, columns=80):
        self.rows, self.columns = rows, columns
        self.fg, self.bg, self.bold, self.blink = 7, 0, False, False
        self.clear()

    def clear(self):
        self.cells = [[(0x20, 0x07)] * self.columns for _ in range(self.rows)]
        self.row = self.col = 0

    def attribute(self):
        return (self.fg + (8 if self.bold else 0)) | (self.bg << 4) | (0x80 if self.blink else 0)

    def _sgr(self, params):
        for p in params or [0]:
            if p == 0:
                self.fg, self.bg, self.bold, self.blink = 7, 0, False, False
            elif p == 1:
                self.bold = True
            elif p == 5:
                self.blink = True
            elif 30 <= p <= 37:
                self.fg = self.ANSI_TO_PC[p - 30]
            elif 40 <= p <= 47:
                self.bg = self.ANSI_TO_PC[p - 40]

    def _line_feed(self):
        self.row += 1
        if self.row == self.rows:
            self.cells = self.cells[1:] + [[(0x20, 0x07)] * self.columns]
            self.row -= 1

    def feed(self, data):
        i = 0
        while i < len(data):
            b = data[i]
            if b == 0x1B:
                m = re.match(rb"\x1b\[([0-9;]*)([A-Za-z])", data[i:])
                if not m:
                    i += 1
                    continue
                params = [int(p) if p else 0 for p in m.group(1).split(b";")] if m.group(1) else []
                command = m.group(2)
                if command in b"Hf":
                    self.row = min(max((params + [1])[0], 1), self.rows) - 1
                    self.col = min(max((params[1:] + [1])[0], 1), self.columns) - 1
                elif command == b"m":
                    self._sgr(params)
                elif command == b"J":
                    self.clear()
                elif command == b"K":
                    for c in range(self.col, self.columns):
                        self.cells[self.row][c] = (0x20, self.attribute())
                i += m.end()
                continue
            if b == 0x0C:
                self.clear()
            elif b == 0x0D:
                self.col = 0
            elif b == 0x0A:
                self._line_feed()
            elif b == 0x08:
                self.col = max(self.col - 1, 0)
            elif b >= 0x20:
                if self.col == self.columns:
                    self.col = 0
                    self._line_feed()
                self.cells[self.row][self.col] = (b, self.attribute())
                self.col += 1
            i += 1

    def text_rows(self):
        return ["".join(glyph for glyph, _, _, _ in self.glyph_cells(r)) for r in range(self.rows)]

    def glyph_cells(self, row):
        """Row `row` (0-based) as (glyph, foreground, background, blink)."""
        out = []
        for code, attribute in self.cells[row]:
            out.append((pc_glyph(code), attribute & 0x0F, (attribute >> 4) & 0x07, bool(attribute & 0x80)))
        return out
