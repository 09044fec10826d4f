#!/usr/bin/python3
"""The browser build as an app: it hears through the browser's microphone,
plays on when the microphone is refused, starts with the server gone after
one visit, takes a new build whole, and Chromium finds it installable.

  web_app_test.py --site build/web --source . CASE

CASE is one of:
  talk-back    a spoken phrase as Chromium's fake microphone: in the main room
               the pet listens, says it back at pitch 1.6 and goes back to idle
  quiet        a quiet room's noise as the microphone: no reply
  voice-lab    the voice lab's Record (the page's first touch) records the
               phrase and plays it back
  refused      the microphone denied before the visit (DevTools'
               Browser.setPermission) or at the prompt (a flag): the main room
               plays and the log says so once; a permission taken back from a
               live microphone is said once too
  offline      one visit from a subfolder, the server process stopped, a
               reload: the title draws and Play reaches the main room
  new-build    build A visited, build B served (every file marked), two
               reloads: every file the first used is A's, every file the
               second used is B's, and A's copy is gone
  installable  no installability errors, from a subfolder, and the manifest
               as the build wrote it
Exits non-zero on any fault, including a missing browser build.
"""
import argparse
import base64
import hashlib
import json
import os
import shutil
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

from browser import Browser, BrowserError  # noqa: E402

WIDTH, HEIGHT, SCALE = 540, 960, 2.0
# Where the subfolder cases serve the game.
SUBFOLDER = "/play/pricklet/"
PHRASE = "Hello little cactus, how are you today?"
MIC_LINE = "microphone: the browser"


class Failure(Exception):
    pass


def check(cond, what):
    if not cond:
        raise Failure(what)


# --- The server: a process of its own, so that it can be stopped -------------
class Server:
    def __init__(self, site, port=0, folder="/"):
        self.folder = folder
        cmd = [sys.executable, os.path.join(ARGS.source, "tools", "web", "serve.py"), "--port", str(port)]
        if folder == "/":
            cmd += ["--dir", site]
        else:
            # The site's own folder is empty: the game lives in the subfolder only.
            self.empty = tempfile.mkdtemp(prefix="pricklet-empty-")
            with open(os.path.join(self.empty, "index.html"), "w") as f:
                f.write("<!doctype html><title>not the game</title>\n")
            cmd += ["--dir", self.empty, "--mount", folder.rstrip("/") + "=" + site]
        self.proc = subprocess.Popen(cmd, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
        line = self.proc.stdout.readline()
        check("http://" in line, "the server did not start: %s" % line)
        self.root = line.split("http://", 1)[1].split()[0].rstrip("/")
        self.port = int(self.root.rsplit(":", 1)[1])
        self.url = "http://" + self.root + folder

    def stop(self):
        if self.proc.poll() is None:
            self.proc.terminate()
            self.proc.wait(10)


def start_browser(flags=()):
    check(os.path.isfile(os.path.join(ARGS.site, "sw.js")),
          "no browser build with its offline worker in %s (tools/web/build.sh makes it)" % ARGS.site)
    return Browser(WIDTH, HEIGHT, SCALE, flags=flags)


# --- The page -------------------------------------------------------------------
def events(b):
    return b.trace()


def wait_event(b, pred, what, timeout=60):
    deadline = time.time() + timeout
    while time.time() < deadline:
        try:
            seen = events(b)
        except BrowserError:
            # Asked while the page was going (a reload): the new one answers.
            seen = []
        for e in seen:
            if pred(e):
                return e
        time.sleep(0.1)
    raise Failure("no %s in the browser's trace (%s)" % (what, b.log_tail()))


def scene_loaded(name):
    return lambda e: e.get("ev") == "scene" and e.get("name") == name and e.get("phase") == "loaded"


def tap_play(b):
    """The title's Play, by touch (a 240 px button 300 px above the bottom)."""
    wait_event(b, lambda e: e.get("ev") == "ad_event" and e.get("name") == "bannerAdLoaded", "the title's banner")
    left, top, w, h = b.canvas_box()
    b.tap(left + 540 * w / 1080.0, top + (1920 - 300) * h / 1920.0)
    wait_event(b, scene_loaded("MainRoom"), "the main room")


def pet_triggers(b):
    return [e["trigger"] for e in events(b) if e.get("ev") == "anim" and e.get("object") == "Cactus"]


def log_lines(b, text):
    """The program's log lines holding text (not the trace's copies of them)."""
    return [line for line in b.js("window.prickletLog") if text in line and not line.startswith("{")]


def frames(b):
    return b.js("window.prickletFrames.count")


def plays_on(b, seconds=2.0):
    before = frames(b)
    time.sleep(seconds)
    check(b.js("window.prickletError || null") is None, "the page stopped: %s" % b.js("window.prickletError"))
    check(frames(b) > before + 20, "the game stands still (%d frames, then %d)" % (before, frames(b)))


def fake_microphone(wav):
    # %noloop: the recording plays once, then the fake device gives silence.
    return ["--use-fake-ui-for-media-stream", "--use-fake-device-for-media-stream",
            "--use-file-for-fake-audio-capture=%s%%noloop" % wav]


def make_phrase(work):
    """The voice tests' phrase, with a breath of silence before and a long one after."""
    spoken, out = os.path.join(work, "spoken.wav"), os.path.join(work, "phrase.wav")
    subprocess.run(["espeak-ng", "-w", spoken, PHRASE], check=True)
    subprocess.run(["sox", spoken, "-r", "48000", "-c", "1", "-b", "16", out, "pad", "0.3", "4", "norm", "-3"],
                   check=True)
    return out


# --- The cases --------------------------------------------------------------------
def case_talk_back(work):
    server = Server(ARGS.site)
    try:
        with start_browser(fake_microphone(make_phrase(work))) as b:
            b.navigate(server.url + "index.html?trace=1&seed=7")
            tap_play(b)
            talk = wait_event(b, lambda e: e.get("ev") == "audio" and e.get("object") == "AnimationHandler"
                              and e.get("op") == "play", "the talk-back", timeout=60)
            wait_event(b, lambda e: e.get("ev") == "audio" and e.get("object") == "AnimationHandler"
                       and e.get("op") == "stop", "the talk-back's end", timeout=60)
            triggers = pet_triggers(b)
            check(triggers[:3] == ["Listen", "Talk", "Idle"], "the pet played %s" % triggers)
            check(abs(talk["pitch"] - 1.6) < 1e-6, "the talk-back's pitch is %s" % talk["pitch"])
            start = [e for e in events(b) if e.get("ev") == "mic" and e.get("op") == "start"][0]
            rate = b.js("Module.SDL2.audioContext.sampleRate")
            check(start["rate"] == rate, "the loop records at %s Hz, the browser captures at %s" % (start["rate"], rate))
            check(b.js("window.prickletMic.asked") == 1, "getUserMedia asked %s times" % b.js("window.prickletMic.asked"))
            check(not log_lines(b, MIC_LINE), "the log says the microphone failed: %s" % log_lines(b, MIC_LINE))
    finally:
        server.stop()
    print("the pet heard the phrase at %d Hz and said it back at pitch 1.6: %s" % (rate, " ".join(triggers[:3])))


def case_voice_lab(work):
    """The voice lab's Record, the page's first touch, records the phrase and plays it back."""
    server = Server(ARGS.site)
    try:
        with start_browser(fake_microphone(make_phrase(work))) as b:
            b.navigate(server.url + "index.html?trace=1&seed=7&scene=VoiceLab")
            wait_event(b, scene_loaded("VoiceLab"), "the voice lab")
            b.wait("window.prickletFrames.count > 20", 30, "the lab's frames")
            # Record_Button: 320 px round, 350 px below the middle (src/scenes/voice_lab.cpp).
            left, top, w, h = b.canvas_box()
            b.tap(left + 540 * w / 1080.0, top + (960 + 350) * h / 1920.0)
            click = wait_event(b, lambda e: e.get("ev") == "click", "the click on Record")
            check(click.get("object") == "Record_Button", "the tap clicked %s" % click.get("object"))
            end = wait_event(b, lambda e: e.get("ev") == "mic" and e.get("op") == "end", "the recording's end", 60)
            b.wait("window.prickletLog.includes('pricklet: play')", 30, "the playback")
            heard = len(log_lines(b, "pricklet: funct"))
            check(b.js("window.prickletMic.asked") == 1, "getUserMedia asked %s times" % b.js("window.prickletMic.asked"))
    finally:
        server.stop()
    check(end["position"] > end["rate"] // 2, "the lab recorded %d samples at %d Hz" % (end["position"], end["rate"]))
    print("the voice lab recorded %d samples at %d Hz, heard %d sound steps and played them back"
          % (end["position"], end["rate"], heard))


def case_quiet(work):
    noise = os.path.join(work, "noise.wav")
    # A quiet room: white noise around -60 dBFS, as the loudness test's.
    subprocess.run(["sox", "-n", "-r", "48000", "-c", "1", "-b", "16", noise, "synth", "8", "whitenoise", "vol",
                    "0.002"], check=True)
    server = Server(ARGS.site)
    try:
        with start_browser(fake_microphone(noise)) as b:
            b.navigate(server.url + "index.html?trace=1&seed=7")
            tap_play(b)
            b.wait("window.prickletMic.state === 'live'", 30, "the live microphone")
            plays_on(b, 8)
            triggers = pet_triggers(b)
            check("Listen" not in triggers and "Talk" not in triggers, "the pet answered noise: %s" % triggers)
    finally:
        server.stop()
    print("8 s of a quiet room's noise: no reply (%s)" % (" ".join(triggers) or "no animation"))


def said_once(b, state, asked):
    """The microphone comes to `state`; the main room plays on, the log says
    so once, and getUserMedia was asked `asked` times. Returns the line."""
    b.wait("window.prickletMic.state === '%s'" % state, 30, "the microphone %s" % state)
    plays_on(b, 3)
    lines = log_lines(b, MIC_LINE)
    check(len(lines) == 1, "the log says %d times that the microphone is %s: %s" % (len(lines), state, lines))
    check(b.js("window.prickletMic.asked") == asked, "getUserMedia asked %s times" % b.js("window.prickletMic.asked"))
    check("Talk" not in pet_triggers(b), "the pet talks back without a microphone")
    return lines[0]


def case_refused(work):
    server = Server(ARGS.site)
    origin = "http://" + server.root
    deny = {"permission": {"name": "microphone"}, "setting": "denied", "origin": origin}
    said = []
    try:
        # Refused before the visit: no prompt and no request.
        with start_browser(["--use-fake-device-for-media-stream"]) as b:
            b.call("Browser.setPermission", deny, session=False)
            b.navigate(server.url + "index.html?trace=1&seed=7")
            tap_play(b)
            said.append(said_once(b, "refused", 0))
            check("Listen" not in pet_triggers(b), "the pet listens to a refused microphone")
        # Refused at the prompt: the one request fails; SDL's device would
        # stay open on silence, and the page says so instead.
        with start_browser(["--use-fake-device-for-media-stream", "--deny-permission-prompts"]) as b:
            b.navigate(server.url + "index.html?trace=1&seed=7")
            tap_play(b)
            said.append(said_once(b, "refused", 1))
        # Granted, then taken back while the pet listens.
        with start_browser(fake_microphone(make_phrase(work))) as b:
            b.navigate(server.url + "index.html?trace=1&seed=7")
            tap_play(b)
            b.wait("window.prickletMic.state === 'live'", 30, "the live microphone")
            b.call("Browser.setPermission", deny, session=False)
            said.append(said_once(b, "ended", 1))
    finally:
        server.stop()
    check("refused" in said[0] and "refused" in said[1], "the refusals said: %s" % said[:2])
    print("refused: %r; taken back: %r; the main room played on each time" % (said[0], said[2]))


def wait_kept(b):
    b.wait("window.prickletOffline.state === 'ready' || window.prickletOffline.state === 'failed'", 60,
           "the offline copy")
    check(b.js("window.prickletOffline.state") == "ready", "no offline copy: %s" % b.js("window.prickletOffline.error"))
    return b.js("window.prickletOffline.build()")


def reload(b):
    """Reloads the page and waits for the new one, so that nothing read after
    comes from the page before."""
    b.js("window.prickletBefore = true")
    b.reload()
    b.wait("window.prickletTrace && !window.prickletBefore", 60, "the reloaded page")


def visit(b, url):
    """A first visit: the title plays and the worker keeps the build; its id."""
    b.navigate(url)
    wait_event(b, scene_loaded("Title"), "the title")
    return wait_kept(b)


def lit_pixels(b, path):
    from PIL import Image  # Debian's python3-pil
    b.screenshot(path)
    img = Image.open(path).convert("L")
    return sum(1 for v in img.getdata() if v > 40) / float(img.size[0] * img.size[1])


def case_offline(work):
    server = Server(ARGS.site, folder=SUBFOLDER)
    try:
        with start_browser() as b:
            build = visit(b, server.url + "index.html?trace=1&seed=7")
            server.stop()
            reload(b)
            wait_event(b, scene_loaded("Title"), "the title with the server gone")
            b.wait("window.prickletFrames.count > 30", 60, "the title's frames")
            lit = lit_pixels(b, os.path.join(work, "offline-title.png"))
            check(lit > 0.2, "the title drew %.0f %% of its pixels lit" % (100 * lit))
            tap_play(b)
            plays_on(b, 2)
            check(b.js("window.prickletOffline.state") == "ready", "the reloaded page has no offline copy")
    finally:
        server.stop()
    print("served from %s, build %s: with the server stopped the title drew and Play reached the main room"
          % (SUBFOLDER, build))


# --- Two builds -------------------------------------------------------------------
def mark(path, marker):
    """Changes a file of the site by a marker, keeping it what it is."""
    with open(path, "rb") as f:
        data = f.read()
    ext = os.path.splitext(path)[1]
    text = marker.encode()
    if ext == ".wasm":
        # A custom section: a module may end with any number of them.
        name = b"pricklet-build"
        body = bytes([len(name)]) + name + text
        data += b"\x00" + bytes([len(body)]) + body
    elif ext in (".js", ".css"):
        data += b"\n/* " + text + b" */\n"
    elif ext in (".html", ".svg"):
        data += b"\n<!-- " + text + b" -->\n"
    elif ext == ".webmanifest":
        manifest = json.loads(data)
        manifest["description"] += " (" + marker + ")"
        data = json.dumps(manifest, indent=2).encode()
    else:
        # The packed assets and the icons are read to their known ends.
        data += text
    with open(path, "wb") as f:
        f.write(data)


def stamp(site):
    subprocess.run(["cmake", "-DSITE=" + site, "-DTEMPLATE=" + os.path.join(ARGS.source, "web", "sw.js.in"),
                    "-P", os.path.join(ARGS.source, "tools", "web", "offline.cmake")], check=True)
    with open(os.path.join(site, "sw.js")) as f:
        return f.read().split("const BUILD = '", 1)[1].split("'", 1)[0]


def site_files(site):
    out = {}
    for folder, _, names in os.walk(site):
        for name in names:
            full = os.path.join(folder, name)
            with open(full, "rb") as f:
                out[os.path.relpath(full, site)] = hashlib.sha256(f.read()).hexdigest()
    return out


def responses(b, prefix):
    """What the page fetched from the game's folder: path -> (sha256 of the body, from the worker)."""
    seen = {}
    for e in list(b.events):
        if e.get("method") != "Network.responseReceived" or e.get("sessionId") != b.session:
            continue
        p = e["params"]
        url = p["response"]["url"].split("?", 1)[0]
        if not url.startswith(prefix):
            continue
        path = url[len(prefix):] or "index.html"
        try:
            body = b.call("Network.getResponseBody", {"requestId": p["requestId"]})
        except BrowserError:
            continue
        data = base64.b64decode(body["body"]) if body.get("base64Encoded") else body["body"].encode()
        seen[path] = (hashlib.sha256(data).hexdigest(), p["response"].get("fromServiceWorker", False))
    return seen


def case_new_build(work):
    a, bsite = os.path.join(work, "A"), os.path.join(work, "B")
    shutil.copytree(ARGS.site, a)
    build_a = stamp(a)
    files_a = site_files(a)
    shutil.copytree(a, bsite)
    for path in site_files(bsite):
        if path != "sw.js":
            mark(os.path.join(bsite, path), "build B")
    build_b = stamp(bsite)
    check(build_a != build_b, "the marked build has the same id")
    files_b = site_files(bsite)

    server = Server(a)
    port = server.port
    try:
        with start_browser() as b:
            check(visit(b, server.url + "index.html?trace=1&seed=7") == build_a, "the worker does not keep build A")
            server.stop()
            server = Server(bsite, port=port)
            # The first visit after the new build still plays A, whole, while
            # B is fetched; the second is B's.
            reload(b)
            wait_event(b, scene_loaded("Title"), "the title after the first reload")
            b.wait("window.prickletFrames.count > 30", 60, "the title's frames")
            first = responses(b, server.url)
            b.wait("window.prickletOffline.build().then((id) => id === '%s')" % build_b, 90, "build B kept")
            reload(b)
            wait_event(b, scene_loaded("Title"), "the title after the second reload")
            b.wait("window.prickletFrames.count > 30", 60, "the title's frames")
            seen = responses(b, server.url)
            kept = b.js("caches.keys()")
    finally:
        server.stop()
    for when, got, files, name in (("first", first, files_a, "A"), ("second", seen, files_b, "B")):
        for needed in ("index.html", "page.js", "mic.js", "offline.js", "pricklet.js", "pricklet.wasm", "pricklet.data"):
            check(needed in got, "the page did not fetch %s after the %s reload (fetched: %s)" % (needed, when, sorted(got)))
        for path, (digest, _) in sorted(got.items()):
            check(path in files, "the page fetched %s, not a file of the build" % path)
            check(digest == files[path], "%s is not build %s's after the %s reload" % (path, name, when))
    check(all(worker for _, worker in seen.values()), "not every file came from the offline copy: %s" % seen)
    check("pricklet-" + build_b in kept and "pricklet-" + build_a not in kept,
          "the caches after the second reload: %s" % kept)
    print("build %s replaced %s whole: %d files of B, A's copy deleted" % (build_b, build_a, len(seen)))


def case_installable(work):
    server = Server(ARGS.site, folder=SUBFOLDER)
    try:
        with start_browser() as b:
            # The folder itself, as the manifest's start address names it.
            visit(b, server.url + "?trace=1&seed=7")
            reload(b)
            wait_event(b, scene_loaded("Title"), "the title, served by the worker")
            b.wait("navigator.serviceWorker.controller !== null", 30, "the worker's control of the page")
            deadline = time.time() + 30
            while True:
                errors = b.call("Page.getInstallabilityErrors").get("installabilityErrors", [])
                if not errors or time.time() > deadline:
                    break
                time.sleep(0.5)
            check(errors == [], "installability errors: %s" % errors)
            got = b.call("Page.getAppManifest")
            check(not got.get("errors"), "manifest errors: %s" % got.get("errors"))
            check(got["url"] == server.url + "manifest.webmanifest", "the manifest is %s" % got["url"])
            manifest = json.loads(got["data"])
    finally:
        server.stop()
    sizes = sorted(i["sizes"] for i in manifest["icons"])
    check({"192x192", "512x512"} <= set(sizes), "the manifest's icons: %s" % sizes)
    check(manifest["display"] == "standalone" and manifest["orientation"] == "portrait",
          "display %s, orientation %s" % (manifest["display"], manifest["orientation"]))
    for icon in manifest["icons"]:
        if icon["type"] == "image/png":
            from PIL import Image
            with Image.open(os.path.join(ARGS.site, icon["src"])) as img:
                check("%dx%d" % img.size == icon["sizes"], "%s is %s" % (icon["src"], img.size))
    print("installable from %s: no errors; icons %s" % (SUBFOLDER, ", ".join(sizes)))


CASES = {
    "talk-back": case_talk_back,
    "quiet": case_quiet,
    "voice-lab": case_voice_lab,
    "refused": case_refused,
    "offline": case_offline,
    "new-build": case_new_build,
    "installable": case_installable,
}


def main():
    global ARGS
    ap = argparse.ArgumentParser()
    ap.add_argument("--site", required=True)
    ap.add_argument("--source", required=True)
    ap.add_argument("case", choices=sorted(CASES))
    ARGS = ap.parse_args()
    with tempfile.TemporaryDirectory(prefix="pricklet-web-app-") as work:
        try:
            CASES[ARGS.case](work)
        except (Failure, BrowserError, subprocess.CalledProcessError) as e:
            keep = os.path.join(tempfile.gettempdir(), "pricklet-web-failed-" + ARGS.case)
            shutil.rmtree(keep, ignore_errors=True)
            shutil.copytree(work, keep, ignore=shutil.ignore_patterns("A", "B"))
            print("FAILED: %s (files kept in %s)" % (e, keep), file=sys.stderr)
            return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
