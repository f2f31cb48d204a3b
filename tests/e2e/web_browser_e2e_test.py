#!/usr/bin/env python3
"""natterport-web in a real browser, as a sysop away from the board uses it:
headless Chromium logs in (a wrong password first), finds the node in the
list, opens it and sees the menu as the caller's screen has it, answers the
caller's page during the dots, breaks into the chat with F10, types a line
in the text box that reaches the caller and the chat log, leaves with F10
for the engine to answer; what callers type shows as text and runs nothing;
the node page fits a phone 360 pixels wide; the WebSocket is refused without
the session, from another origin and after logout.

Usage: web_browser_e2e_test.py NATTERPORT NATTERPORT_WEB [unittest options]
Exits 77 (skipped) when Chromium, its driver or Selenium is missing.
"""
import base64, operator, os, shutil, socket, sys, tempfile, unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import web_e2e_support as web  # noqa: E402

NATTERPORT = NATTERPORT_WEB = None
MARKUP = "<img src=x onerror=alert(1)>"


def websocket_upgrade(port, path, origin=None, cookie=None):
    """The status line of the answer to a WebSocket upgrade request."""
    lines = [f"GET {path} HTTP/1.1", f"Host: 127.0.0.1:{port}", "Upgrade: websocket", "Connection: Upgrade",
             "Sec-WebSocket-Version: 13", "Sec-WebSocket-Key: " + base64.b64encode(os.urandom(16)).decode()]
    if origin:
        lines.append("Origin: " + origin)
    if cookie:
        lines.append("Cookie: " + cookie)
    with socket.create_connection(("127.0.0.1", port), timeout=20) as s:
        s.sendall(("\r\n".join(lines) + "\r\n\r\n").encode())
        answer = b""
        while b"\r\n" not in answer:
            data = s.recv(4096)
            if not data:
                break
            answer += data
    return answer.split(b"\r\n", 1)[0].decode(errors="replace")


class Browser(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.run_dir = tempfile.mkdtemp(prefix="natterport-web-run-")
        os.chmod(cls.run_dir, 0o700)
        cls.gateway = web.Gateway(NATTERPORT_WEB, cls.run_dir)
        try:
            cls.driver = web.browser()
        except Exception:
            cls.gateway.stop()
            raise

    @classmethod
    def tearDownClass(cls):
        web.close_browser(cls.driver)
        status = cls.gateway.stop()
        shutil.rmtree(cls.run_dir, ignore_errors=True)
        if status != 0:
            raise AssertionError(f"natterport-web's exit after SIGTERM: {status}; it said:\n{cls.gateway.errors_text}")

    def setUp(self):
        self.driver.delete_all_cookies()
        self.door = web.Door(NATTERPORT, self.run_dir, web_url=self.gateway.base + "/")

    def tearDown(self):
        self.door.close()

    def find(self, css):
        from selenium.webdriver.common.by import By

        return self.driver.find_element(By.CSS_SELECTOR, css)

    def until(self, condition, what, limit=30.0):
        return web.waits(self.driver, limit).until(lambda d: condition(), what)

    def until_screen_shows(self, text, limit=30.0):
        return self.until(lambda: text in web.screen_text(self.driver), f"the screen never showed {text!r}", limit)

    def no_markup_ran(self):
        from selenium.common.exceptions import NoAlertPresentException

        with self.assertRaises(NoAlertPresentException):
            self.driver.switch_to.alert.text
        self.assertEqual(self.driver.execute_script("return document.querySelectorAll('img').length"), 0)

    def log_in(self):
        web.log_in(self.driver, self.gateway.base)
        self.until(lambda: self.driver.find_elements("css selector", "table#nodes"), "the list of nodes")

    def test_the_sysop_answers_a_page_from_the_browser_and_chats(self):
        caller, door, driver = self.door.caller, self.door, self.driver
        # A wrong password is refused on the login page.
        web.log_in(driver, self.gateway.base, password="not the password")
        self.until(lambda: "Wrong password." in self.find("#login-error").text, "the wrong password's message")
        self.assertFalse(driver.find_elements("css selector", "table#nodes"))
        self.log_in()

        # The node is in the list with the caller's name; its link opens it.
        row = 'table#nodes tr[data-node="3"]'
        self.until(lambda: "John Public" in self.find(row).text, "node 3 with John Public in the list")
        self.assertIn("menu", self.find(row).text)
        self.find(row + ' a[href="/node/3"]').click()
        self.until_screen_shows("6. Download Gabblebox")

        # The menu's cells are the caller's: glyphs, colours and blinking, on
        # the caller's rows (the key line and status rows are the node's own).
        # The last of the menu may still be on its way to either.
        def rows():
            return web.screen_cells(driver)[:22], [caller.screen().glyph_cells(r) for r in range(22)]

        try:
            self.until(lambda: operator.eq(*rows()), "the menu's cells as the caller's", limit=15)
        except Exception:
            page, callers = rows()
            for r in range(22):
                self.assertEqual(page[r], callers[r], f"row {r + 1}")
        # All 25 rows and the cursor are the node's own screen, key line and
        # status rows included (the clock on them may turn meanwhile).
        def node_and_page():
            frame = web.node_screen(self.run_dir, 3)
            node = (web.glyph_cells_of(frame), [frame[4000], frame[4001]] if frame[4002] else None)
            return node, (web.screen_cells(driver), web.screen_cursor(driver))

        try:
            self.until(lambda: operator.eq(*node_and_page()), "the node's whole screen and cursor", limit=15)
        except Exception:
            (node, node_cursor), (page, page_cursor) = node_and_page()
            for r in range(25):
                self.assertEqual(page[r], node[r], f"row {r + 1}")
            self.assertEqual(page_cursor, node_cursor)
        self.assertIn("F10-Enter Chat:OFF", web.screen_text(driver).splitlines()[24])

        # The caller pages; the answer button during the dots brings the sysop.
        caller.types("1")
        caller.reads_until("Reason: ")
        caller.types("need a hand\r")
        self.until_screen_shows("Paging sysop", limit=10)
        self.find("#key-answer").click()
        paging = caller.seen.index(b"Paging sysop")
        caller.reads_until("The sysop has arrived.", since=paging)
        self.assertNotIn(b"Please hold", caller.seen[paging:])
        self.until(lambda: "You have the keyboard" in self.find("#keyboard-state").text, "the keyboard held")
        # The page alert's link is this node's page.
        alert = web.wait_for(lambda: web.read_text(door.alerts), 10, "the page alert")
        self.assertEqual(alert.splitlines(), ["3", "page", "John Public", "need a hand", self.gateway.base + "/node/3"])

        # F10, then a line from the text box: the caller's screen and the log
        # have it as the sysop's.
        caller.reads_until("\x1b[22;1f")  # the chat screen is drawn
        self.find("#key-F10").click()
        door.log_shows("**** Sysop entered chat with John Public at ")
        self.find("#line-text").send_keys("hello from the browser")
        self.find("#line-send").click()
        door.log_shows("\r\nSYSOP: hello from the browser\r\n")
        caller.screen_shows("hello from the browser")
        self.assertEqual(self.find("#line-text").get_attribute("value"), "")

        # F10 again: the engine answers the caller's next line.
        self.find("#key-F10").click()
        door.log_shows("**** Sysop left chat with John Public at ")
        caller.types("how are you\r")
        door.log_shows("John Public: how are you\r\nCOMPUTER: ")

        # Markup the caller types is shown as the characters he typed.
        caller.types(MARKUP + "\r")
        door.log_shows("John Public: " + MARKUP)
        self.until_screen_shows(MARKUP)
        self.no_markup_ran()
        self.assertEqual(driver.execute_script("return document.querySelectorAll('#screen *').length"),
                         25 + 25 * 80)  # rows and cells, nothing else

        # The caller hangs up: the page says the door ended.
        caller.hang_up()
        self.until(lambda: self.find("#notice").text != "", "the end's notice")

    def test_a_page_no_sysop_answers_waits_in_the_list_with_its_reason_as_text(self):
        self.log_in()
        caller = self.door.caller
        caller.types("1")
        caller.reads_until("Reason: ")
        caller.types(MARKUP + "\r")
        caller.reads_until("Please hold")
        mark = 'table#nodes tr[data-node="3"] .page-waiting'
        self.until(lambda: self.driver.find_elements("css selector", mark) and MARKUP in self.find(mark).text,
                   "the waiting page with its reason")
        self.no_markup_ran()
        # It stays marked while the engine chats in the sysop's place.
        caller.reads_until("\x1b[22;1f")
        self.until(lambda: "chat with the engine" in self.find('table#nodes tr[data-node="3"]').text,
                   "the chat with the engine")
        self.assertTrue(self.driver.find_elements("css selector", mark))

    def test_the_node_page_fits_a_phone_360_pixels_wide(self):
        self.log_in()
        driver = self.driver
        driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride",
                               {"width": 360, "height": 740, "deviceScaleFactor": 2, "mobile": True})
        try:
            driver.get(self.gateway.base + "/node/3")
            self.until_screen_shows("6. Download Gabblebox")
            # Nothing sticks out sideways: the screen scales to the width and
            # the controls wrap, each one whole on the screen.
            self.assertLessEqual(driver.execute_script("return document.documentElement.scrollWidth"), 360)
            for css in ("#screen", "#key-answer", "#key-F10", "#key-F4", "#key-ESC", "#line-text", "#line-send",
                        "#logout", "#back"):
                with self.subTest(element=css):
                    box = driver.execute_script("const r = document.querySelector(arguments[0]).getBoundingClientRect();"
                                                "return [r.left, r.right, r.width];", css)
                    self.assertGreaterEqual(box[0], 0)
                    self.assertLessEqual(box[1], 360)
                    self.assertGreater(box[2], 0)
        finally:
            driver.execute_cdp_cmd("Emulation.clearDeviceMetricsOverride", {})

    def test_the_websocket_needs_the_session_and_this_origin(self):
        self.log_in()
        cookie = self.driver.get_cookie("nwsession")
        self.assertIsNotNone(cookie)
        self.assertTrue(cookie["httpOnly"])
        self.assertEqual(cookie.get("sameSite"), "Strict")
        session = "nwsession=" + cookie["value"]
        port = self.gateway.port
        here = f"http://127.0.0.1:{port}"
        self.assertIn(" 101 ", websocket_upgrade(port, "/ws/nodes", here, session))
        refused = [
            ("/ws/nodes", here, None),
            ("/ws/node/3", here, None),
            ("/ws/nodes", "http://evil.example", session),
            ("/ws/node/3", f"http://127.0.0.1:{port + 1}", session),
            ("/ws/node/3", None, session),
            ("/ws/nodes?nwsession=" + cookie["value"], here, None),
        ]
        for path, origin, cookies in refused:
            with self.subTest(path=path, origin=origin, cookie=bool(cookies)):
                self.assertNotIn(" 101 ", websocket_upgrade(port, path, origin, cookies))
        # After logout the old session opens nothing.
        self.find("#logout").click()
        self.until(lambda: self.driver.find_elements("css selector", "form#login-form"), "the login page")
        self.assertNotIn(" 101 ", websocket_upgrade(port, "/ws/nodes", here, session))


def main():
    global NATTERPORT, NATTERPORT_WEB
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    NATTERPORT, NATTERPORT_WEB = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    missing = web.chromium_missing()
    if missing:
        print("skipped:", missing)
        sys.exit(77)
    unittest.main(argv=[sys.argv[0]] + sys.argv[3:], verbosity=2)


if __name__ == "__main__":
    main()
