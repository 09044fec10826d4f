#!/usr/bin/python3
"""Serves the browser build (build/web) on 127.0.0.1 with the right types and
gzip, as a web server would, and prints its address.

  tools/web/serve.py [--port N] [--dir DIR] [--mount /PREFIX=DIR ...]

Port 0 takes a free one. A mount serves another folder under a path (the
tests serve their input scripts so). Files are compressed once per change.
"""
import argparse
import gzip
import http.server
import os
import sys
import threading
import urllib.parse

TYPES = {
    ".html": "text/html; charset=utf-8",
    ".js": "text/javascript; charset=utf-8",
    ".css": "text/css; charset=utf-8",
    ".wasm": "application/wasm",
    ".data": "application/octet-stream",
    ".json": "application/json",
    ".webmanifest": "application/manifest+json",
    ".svg": "image/svg+xml",
    ".png": "image/png",
    ".txt": "text/plain; charset=utf-8",
}
# Already compressed: sent as they are.
STORED = {".png"}


class Site:
    def __init__(self, root, mounts):
        self.root = os.path.realpath(root)
        self.mounts = [(p.rstrip("/") + "/", os.path.realpath(d)) for p, d in mounts]
        self.lock = threading.Lock()
        self.packed = {}  # path -> (mtime, size, gzip bytes)

    def file(self, url_path):
        """The file a request path names, never outside the served folders."""
        path = urllib.parse.unquote(url_path.split("?", 1)[0].split("#", 1)[0])
        base, rest = self.root, path
        for prefix, folder in self.mounts:
            if path.startswith(prefix):
                base, rest = folder, path[len(prefix) - 1:]
                break
        full = os.path.realpath(os.path.join(base, rest.lstrip("/")))
        if full != base and not full.startswith(base + os.sep):
            return None
        if os.path.isdir(full):
            full = os.path.join(full, "index.html")
        return full if os.path.isfile(full) else None

    def gzipped(self, full):
        st = os.stat(full)
        with self.lock:
            hit = self.packed.get(full)
            if hit and hit[0] == st.st_mtime_ns and hit[1] == st.st_size:
                return hit[2]
        with open(full, "rb") as f:
            body = gzip.compress(f.read(), compresslevel=9, mtime=0)
        with self.lock:
            self.packed[full] = (st.st_mtime_ns, st.st_size, body)
        return body


def handler(site, quiet):
    class Handler(http.server.BaseHTTPRequestHandler):
        protocol_version = "HTTP/1.1"

        def do_GET(self):
            self.send(head=False)

        def do_HEAD(self):
            self.send(head=True)

        def send(self, head):
            full = site.file(self.path)
            if full is None:
                body = b"not found\n"
                self.send_response(404)
                self.send_header("Content-Type", "text/plain")
                self.send_header("Content-Length", str(len(body)))
                self.end_headers()
                if not head:
                    self.wfile.write(body)
                return
            ext = os.path.splitext(full)[1]
            self.send_response(200)
            self.send_header("Content-Type", TYPES.get(ext, "application/octet-stream"))
            # Every visit asks again, so a new build is never mixed with an old one.
            self.send_header("Cache-Control", "no-cache")
            accepts = "gzip" in self.headers.get("Accept-Encoding", "")
            if accepts and ext not in STORED:
                body = site.gzipped(full)
                self.send_header("Content-Encoding", "gzip")
                self.send_header("Vary", "Accept-Encoding")
            else:
                with open(full, "rb") as f:
                    body = f.read()
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            if not head:
                self.wfile.write(body)

        def log_message(self, fmt, *args):
            if not quiet:
                sys.stderr.write("%s %s\n" % (self.address_string(), fmt % args))

    return Handler


def serve(root, port=0, mounts=(), quiet=True):
    """A server running in a thread; its address is server.url."""
    site = Site(root, mounts)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", port), handler(site, quiet))
    server.daemon_threads = True
    server.url = "http://127.0.0.1:%d/" % server.server_address[1]
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--port", type=int, default=8032)
    ap.add_argument("--dir", default=os.path.join(here, "..", "..", "build", "web"))
    ap.add_argument("--mount", action="append", default=[], help="/PREFIX=DIR")
    ap.add_argument("--log", action="store_true", help="print each request")
    a = ap.parse_args()
    mounts = [m.split("=", 1) for m in a.mount]
    if not os.path.isfile(os.path.join(a.dir, "index.html")):
        sys.exit("serve.py: no page in %s (tools/web/build.sh makes it)" % a.dir)
    server = serve(a.dir, a.port, mounts, quiet=not a.log)
    print("Pricklet in the browser: %s  (Ctrl+C stops)" % server.url, flush=True)
    try:
        threading.Event().wait()
    except KeyboardInterrupt:
        server.shutdown()


if __name__ == "__main__":
    main()
