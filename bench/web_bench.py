#!/usr/bin/python3
"""The browser build's size and speed in Debian's headless Chromium, beside
the desktop program's (a benchmark, not a test):

  - the bytes a first visit transfers, compressed as tools/web/serve.py
    serves them (gzip), file by file;
  - the time from navigation to the title's first frame (median of runs);
  - the main room's frame time: the game's work in each animation frame
    (main thread) and the whole browser's CPU a frame, beside the desktop
    program's CPU a frame in a window under Xvfb.

  bench/web_bench.py [--site build/web] [--desktop build/release/src/app/pricklet] [--runs 3]

Build first: tools/web/build.sh and a release build of the desktop program.
"""
import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
sys.path.insert(0, os.path.join(ROOT, "tests", "web"))
sys.path.insert(0, os.path.join(ROOT, "tools", "web"))

from browser import Browser  # noqa: E402
import serve  # noqa: E402

TICKS = os.sysconf("SC_CLK_TCK")


def tree_cpu(pid):
    """CPU seconds (user + system) of a process and all its descendants."""
    children = {}
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open("/proc/%s/stat" % entry) as f:
                fields = f.read().rsplit(")", 1)[1].split()
        except OSError:
            continue
        children.setdefault(int(fields[1]), []).append((int(entry), int(fields[11]) + int(fields[12])))
    total, todo = 0, [pid]
    try:
        with open("/proc/%d/stat" % pid) as f:
            fields = f.read().rsplit(")", 1)[1].split()
        total += int(fields[11]) + int(fields[12])
    except OSError:
        pass
    while todo:
        for child, ticks in children.get(todo.pop(), []):
            total += ticks
            todo.append(child)
    return total / TICKS


def first_visit(server):
    with Browser() as b:
        b.navigate(server.url + "index.html")
        b.wait("window.prickletFrames.first !== null", 60)
        time.sleep(0.5)
        b.call("Runtime.evaluate", {"expression": "1"})
        urls, sizes = {}, {}
        for e in b.events:
            p = e.get("params", {})
            if e.get("method") == "Network.responseReceived":
                urls[p["requestId"]] = p["response"]["url"]
            elif e.get("method") == "Network.loadingFinished":
                sizes[p["requestId"]] = p["encodedDataLength"]
        files = sorted(((urls.get(k, "?").split("/")[-1] or "index.html", v) for k, v in sizes.items()),
                       key=lambda kv: -kv[1])
        return files


def first_frame(server, runs):
    times = []
    for _ in range(runs):
        with Browser() as b:
            b.navigate(server.url + "index.html")
            times.append(b.wait("window.prickletFrames.first", 60))
    return times


def browser_frames(server, frames=600):
    with Browser() as b:
        b.navigate(server.url + "index.html?scene=MainRoom&fps=60")
        b.wait("window.prickletFrames.count > 120", 120)
        start_count = b.js("window.prickletFrames.count")
        cpu0, t0 = tree_cpu(b.proc.pid), time.time()
        b.wait("window.prickletFrames.count > %d" % (start_count + frames), 300)
        cpu1, t1 = tree_cpu(b.proc.pid), time.time()
        end_count = b.js("window.prickletFrames.count")
        work = b.js("window.prickletFrames.times.slice(-%d)" % frames)
    n = end_count - start_count
    return {
        "work_mean": statistics.mean(work),
        "work_p95": sorted(work)[int(len(work) * 0.95)],
        "cpu_per_frame": (cpu1 - cpu0) / n * 1000,
        "rate": n / (t1 - t0),
    }


def desktop_cpu(program, frames=600):
    """CPU a frame of the desktop program's main room in a window: the
    difference between a long and a short run takes the start-up out."""
    xvfb = shutil.which("xvfb-run")
    if not xvfb or not os.path.exists(program):
        return None

    def run(n):
        data = tempfile.mkdtemp(prefix="pricklet-bench-")
        try:
            cmd = [xvfb, "-a", "-s", "-screen 0 1080x1920x24", "/usr/bin/time", "-f", "%U %S", program,
                   "--scene", "MainRoom", "--frames", str(n), "--fps", "60", "--data-dir", data]
            r = subprocess.run(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True, timeout=600)
            user, system = r.stderr.strip().splitlines()[-1].split()
            return float(user) + float(system)
        finally:
            shutil.rmtree(data, ignore_errors=True)

    return (run(60 + frames) - run(60)) / frames * 1000


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--site", default=os.path.join(ROOT, "build", "web"))
    ap.add_argument("--desktop", default=os.path.join(ROOT, "build", "release", "src", "app", "pricklet"))
    ap.add_argument("--runs", type=int, default=3)
    a = ap.parse_args()
    if not os.path.isfile(os.path.join(a.site, "pricklet.wasm")):
        sys.exit("no browser build in %s (tools/web/build.sh)" % a.site)
    server = serve.serve(a.site)

    files = first_visit(server)
    total = sum(v for _, v in files)
    print("first visit: %.2f MB transferred (gzip as served)" % (total / 1e6))
    for name, size in files:
        print("  %-16s %9d bytes" % (name, size))

    times = first_frame(server, a.runs)
    print("navigation to the title's first frame: median %.0f ms (runs: %s)"
          % (statistics.median(times), ", ".join("%.0f" % t for t in times)))

    f = browser_frames(server)
    print("main room in the browser: the game's work %.2f ms a frame (p95 %.2f), the whole browser's CPU "
          "%.2f ms a frame, %.1f frames a second" % (f["work_mean"], f["work_p95"], f["cpu_per_frame"], f["rate"]))
    d = desktop_cpu(a.desktop)
    if d is None:
        print("desktop: no release build or xvfb-run; build/release/src/app/pricklet is compared")
    else:
        print("main room on the desktop (Xvfb, Mesa): %.2f ms of CPU a frame; browser/desktop %.2f"
              % (d, f["cpu_per_frame"] / d))


if __name__ == "__main__":
    main()
