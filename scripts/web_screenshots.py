#!/usr/bin/env python3
"""Takes the README's pictures of natterport-web's node page from the real
programs: a headless door with a caller who pages, the sysop answering from
the browser and chatting, shot at desktop width and on a 360-pixel phone.

Usage: scripts/web_screenshots.py [BUILD_DIR]   (default build/release)
Writes docs/natterport-web-node-desktop.png and docs/natterport-web-node-phone.png.
Needs Debian's chromium, chromium-driver and python3-selenium.
"""
import os, shutil, sys, tempfile

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, "../tests/e2e"))
import web_e2e_support as web  # noqa: E402

build = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "../build/release"))
natterport, gateway_program = web.built_programs_or_exit(build)
docs = os.path.abspath(os.path.join(here, "../docs"))


def shoot(driver, path, width, height, scale, mobile):
    driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride",
                           {"width": width, "height": height, "deviceScaleFactor": scale, "mobile": mobile})
    driver.execute_script("window.dispatchEvent(new Event('resize'))")
    # The whole page, however tall the device's window is.
    tall = driver.execute_script("return document.documentElement.scrollHeight")
    driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride",
                           {"width": width, "height": max(height, tall), "deviceScaleFactor": scale, "mobile": mobile})
    driver.execute_script("window.dispatchEvent(new Event('resize')); document.activeElement.blur()")
    # Blinking text and the cursor are caught in their shown phase.
    driver.execute_script("document.getAnimations().forEach((a) => { a.pause(); a.currentTime = 0; })")
    shot = driver.execute_cdp_cmd("Page.captureScreenshot", {"format": "png", "captureBeyondViewport": False})
    import base64

    with open(path, "wb") as f:
        f.write(base64.b64decode(shot["data"]))
    print("wrote", path)


run_dir = tempfile.mkdtemp(prefix="natterport-web-shots-")
os.chmod(run_dir, 0o700)
gateway = web.Gateway(gateway_program, run_dir)
door = web.Door(natterport, run_dir, web_url=gateway.base)
driver = web.browser(1280, 900)
try:
    web.log_in(driver, gateway.base, landing="/node/3")
    wait = web.waits(driver)
    wait.until(lambda d: "Download Gabblebox" in web.screen_text(d))
    caller = door.caller
    caller.types("1")
    caller.reads_until("Reason: ")
    caller.types("my modem keeps dropping\r")
    wait.until(lambda d: "Paging sysop" in web.screen_text(d))
    driver.find_element("id", "key-answer").click()
    caller.reads_until("\x1b[22;1f")
    driver.find_element("id", "key-F10").click()
    door.log_shows("**** Sysop entered chat")
    for line in ("Hi John, Pat here. What seems to be the trouble?",):
        driver.find_element("id", "line-text").send_keys(line)
        driver.find_element("id", "line-send").click()
        door.log_shows("SYSOP: " + line)
    caller.types("my modem drops the line after a minute or so at 2400\r")
    door.log_shows("John Public: my modem drops the line")
    driver.find_element("id", "line-text").send_keys("Try ATS10=50 in the init string")
    driver.find_element("id", "line-send").click()
    door.log_shows("SYSOP: Try ATS10=50")
    wait.until(lambda d: "ATS10=50" in web.screen_text(d))
    driver.find_element("id", "line-text").send_keys("and tell me")
    os.makedirs(docs, exist_ok=True)
    shoot(driver, os.path.join(docs, "natterport-web-node-desktop.png"), 1280, 860, 1, False)
    shoot(driver, os.path.join(docs, "natterport-web-node-phone.png"), 360, 740, 2, True)
finally:
    web.close_browser(driver)
    door.close()
    gateway.stop()
    shutil.rmtree(run_dir, ignore_errors=True)
