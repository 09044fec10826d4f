#!/usr/bin/python3
"""The browser build played in Debian's headless Chromium, checked against
the headless program: the same trace, the same picture, the store kept
across a reload, and touch input.

  web_test.py --site build/web --bin build/asan/src/app/pricklet --source . CASE [ARG]

CASE is one of: title (Play tapped by touch reaches the main room, whose
picture matches the headless one), scenario ROOM (the room's input script
gives the headless run's events), store (a tutorial mark survives a reload),
kitchen-touch (a fruit dragged by a finger is eaten). Exits non-zero on any
fault, including a missing browser build.
"""
import argparse
import json
import os
import subprocess
import sys
import tempfile
import time
import urllib.parse

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, "..", "..", "tools", "web"))

from browser import Browser, BrowserError  # noqa: E402
import serve  # noqa: E402

# The page as a phone shows it: 540x960 CSS pixels at a device pixel ratio of
# 2, so the canvas draws 1080x1920, the headless screen.
WIDTH, HEIGHT, SCALE = 540, 960, 2.0
SEED = "7"

# Each room's scenario: the scene, its input script, how long it plays, the
# ads it runs with and a setting stored before it, as its desktop test plays
# it (tests/<room>/...).
SCENARIOS = {
    "bathroom": ("BathRoom", "tests/bathroom/pack_one.txt", 30, None, None),
    "bedroom": ("BedRoom", "tests/bedroom/bedtime.txt", 30, "fill=0", None),
    "kitchen": ("Kitchen", "tests/kitchen/scripts/pack0.txt", 17, None, None),
    "minigame": ("MiniGame", "tests/minigame/scripts/score.txt", 17, None, None),
    "doctor": ("Doctor", "tests/doctor/examination.txt", 46, None, ("Doctor", "2")),
}

# Trace events compared between the browser and the headless run: what
# happened to which object, never a float. A frame may differ by this much
# where the browser's maths library rounds a threshold the other way.
COMPARED = {
    "scene": ("name", "phase"),
    "active": ("object", "on"),
    "anim": ("object", "trigger"),
    "click": ("object",),
    "pref": ("key",),
    "spawn": ("object",),
    "destroy": ("object",),
    "ad_event": ("name",),
}
FRAME_SLACK = 3


class Failure(Exception):
    pass


def check(cond, what):
    if not cond:
        raise Failure(what)


# --- The headless program -------------------------------------------------------
def headless(args, work, name):
    """Runs the headless program; returns its trace events."""
    trace = os.path.join(work, name + ".jsonl")
    cmd = [ARGS.bin, "--headless", "--seed", SEED, "--trace", trace, "--data-dir", os.path.join(work, name + "-data")]
    r = subprocess.run(cmd + args, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=600)
    check(r.returncode == 0, "headless run %s failed: %s" % (args, r.stdout.decode(errors="replace")[-1500:]))
    with open(trace) as f:
        return [json.loads(line) for line in f if line.strip()]


def summary(events):
    """(frame, kind and objects) of the compared events, in order."""
    out = []
    for e in events:
        keys = COMPARED.get(e.get("ev"))
        if keys is None:
            continue
        out.append((e["f"], (e["ev"],) + tuple(e.get(k) for k in keys)))
    return out


def compare_traces(browser, desktop, what):
    b, d = summary(browser), summary(desktop)
    for i, (be, de) in enumerate(zip(b, d)):
        check(be[1] == de[1], "%s: event %d differs: browser %s at frame %d, headless %s at frame %d"
              % (what, i, be[1], be[0], de[1], de[0]))
        check(abs(be[0] - de[0]) <= FRAME_SLACK, "%s: %s at frame %d in the browser, %d headless"
              % (what, be[1], be[0], de[0]))
    if len(b) != len(d):
        more = b[len(d)] if len(b) > len(d) else d[len(b)]
        raise Failure("%s: %d compared events in the browser, %d headless (the next: %s at frame %d)"
                      % (what, len(b), len(d), more[1], more[0]))
    return len(b), max((abs(be[0] - de[0]) for be, de in zip(b, d)), default=0)


# --- Pictures --------------------------------------------------------------------
def load_rgb(path):
    from PIL import Image  # Debian's python3-pil
    return Image.open(path).convert("RGB")


def saturated(rgb):
    return max(rgb) - min(rgb) > 90


def green_box(img):
    """The pet's outline: the box of its green body's pixels, above the
    room buttons (one of which is green too)."""
    w, h = img.size
    px = img.load()
    xs, ys = [], []
    for y in range(0, int(h * 0.75), 2):
        for x in range(0, w, 2):
            r, g, b = px[x, y]
            if g > 90 and g > r + 40 and g > b + 40:
                xs.append(x)
                ys.append(y)
    check(xs, "no pet in the picture")
    return min(xs), min(ys), max(xs), max(ys)


def button_row(img, band=(0.815, 0.915)):
    """The room buttons' row: the box of the saturated pixels in the band
    they sit in, and how many buttons a line above their labels crosses."""
    w, h = img.size
    px = img.load()
    xs, ys = [], []
    for y in range(int(h * band[0]), int(h * band[1]), 2):
        for x in range(0, w, 2):
            if saturated(px[x, y]):
                xs.append(x)
                ys.append(y)
    check(xs, "no room buttons in the picture")
    line = min(ys) + (max(ys) - min(ys)) // 5
    runs, inside = 0, False
    for x in range(w):
        now = saturated(px[x, line])
        runs += now and not inside
        inside = now
    return min(xs), min(ys), max(xs), max(ys), runs


def compare_pictures(browser_png, desktop_png, slack=6):
    a, b = load_rgb(browser_png), load_rgb(desktop_png)
    check(a.size == b.size, "picture sizes differ: browser %s, headless %s" % (a.size, b.size))
    for name, measure in (("pet", green_box), ("room buttons", button_row)):
        ba, bb = measure(a), measure(b)
        check(all(abs(p - q) <= slack for p, q in zip(ba[:4], bb[:4])) and ba[4:] == bb[4:],
              "%s at %s in the browser, %s headless" % (name, ba, bb))
    # And the whole picture alike, coarsely: mean colour of 40x40 cells.
    small = (a.size[0] // 40, a.size[1] // 40)
    sa, sb = a.resize(small), b.resize(small)
    pa, pb = sa.load(), sb.load()
    off = sum(1 for y in range(small[1]) for x in range(small[0])
              if max(abs(p - q) for p, q in zip(pa[x, y], pb[x, y])) > 40)
    check(off <= small[0] * small[1] * 0.03, "%d of %d cells of the picture differ" % (off, small[0] * small[1]))


# --- The browser --------------------------------------------------------------
def page_url(server, **params):
    """The page with these options; a game run hears no microphone, as the
    headless one it is compared with."""
    if "settings" not in params:
        params.setdefault("mic", "none")
    return server.url + "index.html?" + urllib.parse.urlencode(params)


def start():
    check(os.path.isfile(os.path.join(ARGS.site, "pricklet.wasm")),
          "no browser build in %s (tools/web/build.sh makes it)" % ARGS.site)
    server = serve.serve(ARGS.site, 0, [("/tests", os.path.join(ARGS.source, "tests"))])
    return server, Browser(WIDTH, HEIGHT, SCALE)


def events_in(browser):
    return browser.trace()


def wait_event(browser, pred, what, timeout=90):
    deadline = time.time() + timeout
    while time.time() < deadline:
        for e in events_in(browser):
            if pred(e):
                return e
        if browser.js("window.prickletDone"):
            break
        time.sleep(0.1)
    raise Failure("no %s in the browser's trace (%s)" % (what, browser.log_tail()))


def picture_point(browser, x, y):
    """A point of the 1080x1920 picture (origin top left) in page pixels."""
    left, top, w, h = browser.canvas_box()
    return left + x * w / 1080.0, top + y * h / 1920.0


# --- The cases ------------------------------------------------------------------
def case_title(work):
    """Play tapped by touch on the title reaches the main room; 120 frames
    later the picture matches the headless one of the same frame."""
    after = 120
    server, b = start()
    with b:
        b.navigate(page_url(server, trace=1, fps=60, seed=SEED, frames=2000))
        wait_event(b, lambda e: e.get("ev") == "ad_event" and e.get("name") == "bannerAdLoaded", "title banner")
        b.js("window.prickletHoldAfter = {match: '\"ev\":\"click\"', frames: %d}" % after)
        # Title_Play: 240 px round, centred, 300 px above the bottom (src/scenes/title.cpp).
        b.tap(*picture_point(b, 540, 1920 - 300))
        click = wait_event(b, lambda e: e.get("ev") == "click", "click on Title_Play")
        check(click.get("object") == "Title_Play", "the tap clicked %s" % click.get("object"))
        wait_event(b, lambda e: e.get("ev") == "scene" and e.get("name") == "MainRoom" and e.get("phase") == "loaded",
                   "main room")
        b.wait("window.prickletHeld", 60, "the held frame")
        shot = b.screenshot(os.path.join(work, "browser-main-room.png"))
        b.js("window.prickletResume()")
    c = click["f"]
    script = os.path.join(work, "tap.txt")
    with open(script, "w") as f:
        f.write("%d down @Title_Play\n%d up @Title_Play\n" % (c - 2, c))
    ref = os.path.join(work, "headless-main-room.png")
    events = headless(["--frames", str(c + after + 1), "--input", script, "--screenshot", ref], work, "title")
    check(any(e.get("ev") == "click" and e["f"] == c for e in events), "headless: no click at frame %d" % c)
    compare_pictures(shot, ref)
    print("the main room at frame %d matches the headless picture" % (c + after))


def case_scenario(work, room):
    scene, script, seconds, ads, stored = SCENARIOS[room]
    params = {"scene": scene, "trace": 1, "fps": 60, "seed": SEED, "seconds": seconds, "input": "/" + script}
    args = ["--scene", scene, "--seconds", str(seconds), "--input", os.path.join(ARGS.source, script)]
    if ads:
        params["ads"] = ads
        args += ["--ads", ads]
    server, b = start()
    with b:
        if stored:
            # The settings tool in the page first, then the room reads it.
            b.navigate(page_url(server, settings="set-int", key=stored[0], value=stored[1]))
            b.wait("window.prickletDone", 60, "the settings tool")
            check(b.js("window.prickletExit") == 0, "settings set-int %s %s: %s" % (stored + (b.log_tail(),)))
            data = os.path.join(work, room + "-data")
            r = subprocess.run([ARGS.bin, "settings", "set-int", stored[0], stored[1], "--data-dir", data],
                               stdout=subprocess.DEVNULL, stderr=subprocess.STDOUT)
            check(r.returncode == 0, "headless settings set-int %s %s" % stored)
        b.navigate(page_url(server, **params))
        b.wait("window.prickletDone", seconds * 20 + 120, "the end of the scenario")
        check(b.js("window.prickletError || null") is None, "the page stopped: %s" % b.js("window.prickletError"))
        browser_events = events_in(b)
    with open(os.path.join(work, room + "-browser.jsonl"), "w") as f:
        f.writelines(json.dumps(e) + "\n" for e in browser_events)
    desktop_events = headless(args, work, room)
    n, shift = compare_traces(browser_events, desktop_events, room)
    print("%s: %d events alike in kind, object and order, at most %d frames apart" % (room, n, shift))


def case_store(work):
    """The bathroom played until a tutorial mark is stored and its copy to
    IndexedDB is kept; the settings tool, loaded anew, finds the mark."""
    scene, script, seconds = SCENARIOS["bathroom"][:3]
    server, b = start()
    with b:
        b.navigate(page_url(server, scene=scene, trace=1, fps=60, seed=SEED, seconds=seconds, input="/" + script))
        mark = wait_event(b, lambda e: e.get("ev") == "pref" and str(e.get("key", "")).startswith("Tutorial"),
                          "tutorial mark", timeout=300)
        key = mark["key"]
        # Kept only once the copy to IndexedDB has completed: its own event.
        wait_event(b, lambda e: e.get("ev") == "pref_synced" and e.get("key") == key,
                   "pref_synced of %r" % key, timeout=60)
        b.navigate(page_url(server, settings="get", key=key))
        b.wait("window.prickletDone", 60, "the settings tool")
        log = b.js("window.prickletLog")
        check(b.js("window.prickletExit") == 0, "settings get %r after the reload: %s" % (key, log))
        check(any(line.strip() == str(mark["value"]) for line in log),
              "%r after the reload: %s (stored %r)" % (key, log, mark["value"]))
    print("%s = %s kept across the reload" % (key, mark["value"]))


def case_kitchen_touch(work):
    """A finger drags the kitchen's first fruit to the mouth: it is eaten."""
    server, b = start()
    with b:
        b.navigate(page_url(server, scene="Kitchen", trace=1, fps=60, seed=SEED, seconds=20))
        shown = wait_event(b, lambda e: e.get("ev") == "active" and e.get("object") == "Fruit_Pack01[0]" and e.get("on"),
                           "the first fruit")
        # It slides in from the right for about a second after it shows.
        b.wait("(window.prickletTrace.length && JSON.parse(window.prickletTrace.at(-1)).f > %d) || "
               "window.prickletFrames.count > %d" % (shown["f"] + 70, shown["f"] + 70), 30)
        time.sleep(0.5)
        # The fruit rests at about (540, 1448) of the picture and the mouth
        # at about (523, 1236), as the headless kitchen draws them.
        fx, fy = picture_point(b, 540, 1448)
        mx, my = picture_point(b, 523, 1236)
        path = [(fx, fy), (fx, fy - 30), (fx, fy - 60)]
        steps = 8
        for i in range(1, steps + 1):
            path.append((fx + (mx - fx) * i / steps, fy - 60 + (my - fy + 60) * i / steps))
        path += [(mx, my)] * 6
        b.drag(path, step=0.03)
        eat = wait_event(b, lambda e: e.get("ev") == "anim" and e.get("object") == "Cactus" and e.get("trigger") == "Eat",
                         "the pet eating", timeout=30)
    print("the pet ate the fruit at frame %d" % eat["f"])


def main():
    global ARGS
    ap = argparse.ArgumentParser()
    ap.add_argument("--site", required=True)
    ap.add_argument("--bin", required=True)
    ap.add_argument("--source", required=True)
    ap.add_argument("case", choices=["title", "scenario", "store", "kitchen-touch"])
    ap.add_argument("room", nargs="?", choices=sorted(SCENARIOS))
    ARGS = ap.parse_args()
    with tempfile.TemporaryDirectory(prefix="pricklet-web-") as work:
        try:
            if ARGS.case == "title":
                case_title(work)
            elif ARGS.case == "scenario":
                case_scenario(work, ARGS.room)
            elif ARGS.case == "store":
                case_store(work)
            else:
                case_kitchen_touch(work)
        except (Failure, BrowserError) as e:
            keep = tempfile.mkdtemp(prefix="pricklet-web-failed-%s-" % ARGS.case)
            subprocess.run(["cp", "-r", work + "/.", keep])
            print("FAILED: %s (files kept in %s)" % (e, keep), file=sys.stderr)
            return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
