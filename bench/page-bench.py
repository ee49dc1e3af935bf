#!/usr/bin/env python3
"""How long the saved page takes to show its icons, against a static HTML page with the same images.

usage: page-bench.py PAGE_FOLDER [ROUNDS]

PAGE_FOLDER holds rizava.html, rizava.js, icons/ and static.html (the same images in plain markup), as
bench/page-bench.sh makes it. Both pages are loaded in turn, ROUNDS times each, in one headless Chromium
with the cache off, opened from disk and from a loopback web server. The time of a page is from the start
of its navigation until its load event has come and every icon of its first screen has loaded (the saved
page asks for the others only as they come near the screen); all of those must show a picture. Prints
the median of each and their ratio.

Chromium is driven over its DevTools protocol by the small client below (standard library only): a fresh
profile, the debugging port read from DevToolsActivePort, one page, and a WebSocket (RFC 6455, client
side: masked text frames).
"""

import base64
import functools
import http.server
import json
import os
import shutil
import socket
import statistics
import struct
import subprocess
import sys
import tempfile
import threading
import time

# Headless, without sandbox or GPU, and without the browser's own traffic (updates, sync, ...), which
# would be timed with the page.
QUIET_HEADLESS_FLAGS = [
    "--headless",
    "--no-sandbox",
    "--disable-gpu",
    "--no-first-run",
    "--disable-background-networking",
    "--disable-component-update",
    "--disable-sync",
    "--disable-quic",
]
CHROMIUM_FLAGS = QUIET_HEADLESS_FLAGS + ["--remote-debugging-port=0", "--window-size=1280,900"]


class WebSocket:
    def __init__(self, port, path):
        self.sock = socket.create_connection(("127.0.0.1", port), timeout=30)
        key = base64.b64encode(os.urandom(16)).decode()
        request = (f"GET {path} HTTP/1.1\r\nHost: 127.0.0.1:{port}\r\nUpgrade: websocket\r\n"
                   f"Connection: Upgrade\r\nSec-WebSocket-Key: {key}\r\nSec-WebSocket-Version: 13\r\n\r\n")
        self.sock.sendall(request.encode())
        head = b""
        while b"\r\n\r\n" not in head:
            chunk = self.sock.recv(1)
            if not chunk:
                raise ConnectionError("DevTools closed the connection during the handshake")
            head += chunk
        if b" 101 " not in head.split(b"\r\n", 1)[0]:
            raise ConnectionError("DevTools refused the WebSocket: " + head.decode(errors="replace"))

    def send(self, text):
        payload = text.encode()
        mask = os.urandom(4)
        length = len(payload)
        if length < 126:
            header = struct.pack("!BB", 0x81, 0x80 | length)
        elif length < 65536:
            header = struct.pack("!BBH", 0x81, 0x80 | 126, length)
        else:
            header = struct.pack("!BBQ", 0x81, 0x80 | 127, length)
        masked = bytes(b ^ mask[i % 4] for i, b in enumerate(payload))
        self.sock.sendall(header + mask + masked)

    def _read(self, count):
        data = b""
        while len(data) < count:
            chunk = self.sock.recv(count - len(data))
            if not chunk:
                raise ConnectionError("DevTools closed the connection")
            data += chunk
        return data

    def receive(self):
        message = b""
        while True:
            first, second = self._read(2)
            length = second & 0x7F
            if length == 126:
                (length,) = struct.unpack("!H", self._read(2))
            elif length == 127:
                (length,) = struct.unpack("!Q", self._read(8))
            payload = self._read(length)
            opcode = first & 0x0F
            if opcode == 0x8:
                raise ConnectionError("DevTools closed the WebSocket")
            if opcode in (0x9, 0xA):
                continue
            message += payload
            if first & 0x80:
                return message.decode()


class Chromium:
    def __init__(self):
        self.profile = tempfile.mkdtemp(prefix="rizava-chromium-")
        self.process = subprocess.Popen(["chromium", *CHROMIUM_FLAGS, f"--user-data-dir={self.profile}",
                                         "about:blank"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        port_file = os.path.join(self.profile, "DevToolsActivePort")
        deadline = time.monotonic() + 30
        while not os.path.exists(port_file) or len(open(port_file).read().splitlines()) < 2:
            if time.monotonic() > deadline or self.process.poll() is not None:
                self.close()
                raise RuntimeError("Chromium did not open its debugging port within 30 s")
            time.sleep(0.05)
        port, path = open(port_file).read().splitlines()[:2]
        self.socket = WebSocket(int(port), path)
        self.next_id = 0
        self.events = []
        target = self.call("Target.createTarget", {"url": "about:blank"})["targetId"]
        self.session = self.call("Target.attachToTarget", {"targetId": target, "flatten": True})["sessionId"]

    def call(self, method, params=None, session=None):
        self.next_id += 1
        message = {"id": self.next_id, "method": method, "params": params or {}}
        if session:
            message["sessionId"] = session
        self.socket.send(json.dumps(message))
        while True:
            reply = json.loads(self.socket.receive())
            if reply.get("id") == self.next_id:
                if "error" in reply:
                    raise RuntimeError(f"{method} failed: {reply['error']}")
                return reply.get("result", {})
            self.keep(reply)

    def page(self, method, params=None):
        return self.call(method, params, self.session)

    def keep(self, message):
        # Network events come by the thousand and only the cache setting of that domain is used.
        if "method" in message and not message["method"].startswith("Network."):
            self.events.append(message)

    def wait_event(self, method, timeout=30):
        for index, event in enumerate(self.events):
            if event["method"] == method:
                return self.events.pop(index)
        deadline = time.monotonic() + timeout
        try:
            while time.monotonic() < deadline:
                self.socket.sock.settimeout(max(0.01, deadline - time.monotonic()))
                message = json.loads(self.socket.receive())
                if message.get("method") == method:
                    return message
                self.keep(message)
        except socket.timeout:
            pass
        finally:
            self.socket.sock.settimeout(30)
        raise TimeoutError(f"no {method} within {timeout} s")

    def evaluate(self, expression):
        result = self.page("Runtime.evaluate", {"expression": expression, "returnByValue": True,
                                                "awaitPromise": True})
        if "exceptionDetails" in result:
            raise RuntimeError(f"script failed: {result['exceptionDetails']}")
        return result["result"].get("value")

    def close(self):
        if self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(10)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        shutil.rmtree(self.profile, ignore_errors=True)


# Put into every page before its own scripts run: when each image finished loading, in ms from the start
# of the navigation.
RECORD = """window.rizavaBenchLoaded = new Map();
document.addEventListener("load", (event) => {
    if (event.target instanceof HTMLImageElement)
        window.rizavaBenchLoaded.set(event.target, performance.now());
}, true);"""

# Waits until every icon of the first screen has loaded (or failed); then the time from the start of the
# navigation until both the load event had come and the last of those icons was there, and how many of
# them show a picture.
MEASURE = """new Promise((resolve) => {
    const firstScreen = () => [...document.images].filter((image) => {
        const box = image.getBoundingClientRect();
        return box.bottom > 0 && box.top < innerHeight && box.right > 0 && box.left < innerWidth;
    });
    const check = () => {
        const images = firstScreen();
        if (!images.every((image) => image.complete))
            return setTimeout(check, 5);
        const entry = performance.getEntriesByType("navigation")[0];
        const loaded = images.map((image) => window.rizavaBenchLoaded.get(image) || 0);
        resolve({
            icons: images.length,
            shown: images.filter((image) => image.naturalWidth > 0).length,
            ms: Math.max(entry.loadEventStart, ...loaded) - entry.startTime,
        });
    };
    check();
})"""


def load_time(chromium, url):
    chromium.page("Page.navigate", {"url": "about:blank"})
    chromium.wait_event("Page.loadEventFired")
    chromium.page("Page.navigate", {"url": url})
    chromium.wait_event("Page.loadEventFired")
    result = chromium.evaluate(MEASURE)
    if result["icons"] == 0 or result["shown"] != result["icons"]:
        raise RuntimeError(f"{url} shows {result['shown']} of the {result['icons']} icons of its first screen")
    return result["ms"]


def serve(folder):
    class Quiet(http.server.SimpleHTTPRequestHandler):
        def log_message(self, *args):
            pass

    class Server(http.server.ThreadingHTTPServer):
        # The default backlog of 5 drops the connections a browser opens at once, and each dropped one
        # costs a second or more before it is tried again: that would time the server, not the page.
        request_queue_size = 128

    server = Server(("127.0.0.1", 0), functools.partial(Quiet, directory=folder))
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


def main():
    folder = os.path.abspath(sys.argv[1])
    rounds = int(sys.argv[2]) if len(sys.argv) > 2 else 15
    icons = len(os.listdir(os.path.join(folder, "icons")))
    server = serve(folder)
    chromium = Chromium()
    try:
        chromium.page("Page.enable")
        chromium.page("Page.addScriptToEvaluateOnNewDocument", {"source": RECORD})
        chromium.page("Network.enable")
        chromium.page("Network.setCacheDisabled", {"cacheDisabled": True})
        bases = {"file": "file://" + folder.replace(" ", "%20") + "/",
                 "http": f"http://127.0.0.1:{server.server_address[1]}/"}
        worst = 0
        for mode, base in bases.items():
            times = {"rizava.html": [], "static.html": []}
            for round_ in range(rounds):
                order = ["rizava.html", "static.html"] if round_ % 2 == 0 else ["static.html", "rizava.html"]
                for page in order:
                    times[page].append(load_time(chromium, base + page))
            page_ms = statistics.median(times["rizava.html"])
            static_ms = statistics.median(times["static.html"])
            ratio = page_ms / static_ms
            worst = max(worst, ratio)
            print(f"{mode:5} {icons} icons, median of {rounds}: rizava.html {page_ms:7.1f} ms, "
                  f"static.html {static_ms:7.1f} ms, ratio {ratio:.2f} (goal <= 1.5)")
        return 0 if worst <= 1.5 else 1
    finally:
        chromium.close()
        server.shutdown()


if __name__ == "__main__":
    sys.exit(main())
