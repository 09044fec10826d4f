"""Debian's headless Chromium driven through the DevTools protocol, for the
browser tests and the web benchmark: a fresh profile each time, WebGL 2 drawn
by SwiftShader, nothing fetched but from the page's own server."""
import base64
import json
import os
import shutil
import signal
import subprocess
import tempfile
import time

import websocket  # Debian's python3-websocket


class BrowserError(RuntimeError):
    pass


def chromium_binary():
    for name in ("chromium", "chromium-browser"):
        path = shutil.which(name) or (os.path.exists("/usr/bin/" + name) and "/usr/bin/" + name)
        if path:
            return path
    raise BrowserError("chromium is missing (apt-get install chromium)")


class Browser:
    """One headless Chromium with one page, closed by close() or `with`."""

    def __init__(self, width=540, height=960, scale=1.0, touch=True, flags=()):
        """flags: more of Chromium's command line (a test's fake microphone)."""
        self.profile = tempfile.mkdtemp(prefix="pricklet-chromium-")
        args = [
            chromium_binary(),
            "--headless=new",
            "--use-angle=swiftshader",
            "--enable-unsafe-swiftshader",
            "--no-first-run",
            "--no-default-browser-check",
            "--disable-background-networking",
            "--disable-component-update",
            "--disable-sync",
            "--disable-extensions",
            "--disable-default-apps",
            "--disable-background-timer-throttling",
            "--disable-renderer-backgrounding",
            "--disable-backgrounding-occluded-windows",
            "--autoplay-policy=user-gesture-required",
            "--remote-debugging-port=0",
            "--user-data-dir=" + self.profile,
            "--window-size=%d,%d" % (width, height),
        ]
        args += list(flags)
        # Chromium's sandbox refuses to start as root.
        if os.geteuid() == 0:
            args.append("--no-sandbox")
        args.append("about:blank")
        self.proc = subprocess.Popen(args, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                                     start_new_session=True)
        self.next_id = 0
        self.events = []
        self.ws = None
        try:
            self._connect()
            self._open_page(width, height, scale, touch)
        except Exception:
            self.close()
            raise

    # --- Connection -------------------------------------------------------
    def _connect(self):
        port_file = os.path.join(self.profile, "DevToolsActivePort")
        deadline = time.time() + 30
        while not os.path.exists(port_file) or os.path.getsize(port_file) == 0:
            if self.proc.poll() is not None:
                raise BrowserError("chromium ended at start: " + self.proc.stderr.read().decode(errors="replace")[-2000:])
            if time.time() > deadline:
                raise BrowserError("chromium did not open its debugging port")
            time.sleep(0.05)
        time.sleep(0.05)
        with open(port_file) as f:
            port, path = f.read().split()[:2]
        self.ws = websocket.create_connection("ws://127.0.0.1:%s%s" % (port, path), timeout=60,
                                              suppress_origin=True)

    def _open_page(self, width, height, scale, touch):
        target = self.call("Target.createTarget", {"url": "about:blank"}, session=False)["targetId"]
        self.session = self.call("Target.attachToTarget", {"targetId": target, "flatten": True},
                                 session=False)["sessionId"]
        self.call("Page.enable")
        self.call("Runtime.enable")
        self.call("Network.enable")
        self.call("Emulation.setDeviceMetricsOverride",
                  {"width": width, "height": height, "deviceScaleFactor": scale, "mobile": touch})
        if touch:
            self.call("Emulation.setTouchEmulationEnabled", {"enabled": True, "maxTouchPoints": 5})
        self.width, self.height, self.scale = width, height, scale

    def call(self, method, params=None, session=True, timeout=60):
        self.next_id += 1
        msg = {"id": self.next_id, "method": method, "params": params or {}}
        if session:
            msg["sessionId"] = self.session
        self.ws.send(json.dumps(msg))
        deadline = time.time() + timeout
        while True:
            self.ws.settimeout(max(0.1, deadline - time.time()))
            try:
                reply = json.loads(self.ws.recv())
            except websocket.WebSocketTimeoutException:
                raise BrowserError("no answer to " + method)
            if reply.get("id") == self.next_id:
                if "error" in reply:
                    raise BrowserError("%s: %s" % (method, reply["error"].get("message")))
                return reply.get("result", {})
            if "method" in reply:
                self.events.append(reply)

    def close(self):
        try:
            if self.ws:
                try:
                    self.call("Browser.close", session=False, timeout=5)
                except Exception:
                    pass
                self.ws.close()
        finally:
            if self.proc.poll() is None:
                try:
                    os.killpg(self.proc.pid, signal.SIGTERM)
                    self.proc.wait(10)
                except (ProcessLookupError, subprocess.TimeoutExpired):
                    os.killpg(self.proc.pid, signal.SIGKILL)
            shutil.rmtree(self.profile, ignore_errors=True)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()

    # --- The page -----------------------------------------------------------
    def navigate(self, url):
        self.events.clear()
        self.call("Page.navigate", {"url": url})

    def reload(self):
        self.events.clear()
        self.call("Page.reload", {"ignoreCache": False})

    def js(self, expression, timeout=60):
        """The value of a JavaScript expression in the page (awaited)."""
        r = self.call("Runtime.evaluate", {"expression": expression, "returnByValue": True, "awaitPromise": True},
                      timeout=timeout)
        if "exceptionDetails" in r:
            raise BrowserError("%s: %s" % (expression[:80], r["exceptionDetails"].get("text")))
        return r.get("result", {}).get("value")

    def wait(self, expression, timeout=60, what=None):
        """Waits until an expression is truthy in the page; returns its value."""
        deadline = time.time() + timeout
        while True:
            try:
                value = self.js(expression)
            except BrowserError:
                value = None
            if value:
                return value
            error = None
            try:
                error = self.js("window.prickletError || null")
            except BrowserError:
                pass
            if error:
                raise BrowserError("the page stopped: %s (%s)" % (error, self.log_tail()))
            if time.time() > deadline:
                raise BrowserError("timed out waiting for %s (%s)" % (what or expression, self.log_tail()))
            time.sleep(0.05)

    def log_tail(self, n=15):
        try:
            return " | ".join(self.js("(window.prickletLog || []).slice(-%d)" % n) or [])
        except BrowserError:
            return "no log"

    def trace(self):
        """The trace events the page has collected so far."""
        return [json.loads(line) for line in self.js("window.prickletTrace || []")]

    def screenshot(self, path):
        data = self.call("Page.captureScreenshot", {"format": "png"})["data"]
        with open(path, "wb") as f:
            f.write(base64.b64decode(data))
        return path

    # --- Touch, in CSS pixels of the page -------------------------------------
    def touch(self, kind, x, y):
        points = [] if kind == "touchEnd" else [{"x": x, "y": y, "id": 1, "radiusX": 2, "radiusY": 2, "force": 1}]
        self.call("Input.dispatchTouchEvent", {"type": kind, "touchPoints": points})

    def tap(self, x, y, hold=0.08):
        self.touch("touchStart", x, y)
        time.sleep(hold)
        self.touch("touchEnd", x, y)

    def drag(self, path, step=0.016):
        """A finger put down at the first point, moved along the rest, lifted."""
        (x, y), rest = path[0], path[1:]
        self.touch("touchStart", x, y)
        for x, y in rest:
            time.sleep(step)
            self.touch("touchMove", x, y)
        time.sleep(step)
        self.touch("touchEnd", x, y)

    def canvas_box(self):
        """The canvas's place in the page: left, top, width, height (CSS px)."""
        return self.js("(() => { const r = document.getElementById('canvas').getBoundingClientRect();"
                       " return [r.left, r.top, r.width, r.height]; })()")
