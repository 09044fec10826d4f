#!/usr/bin/python3
"""The talk-back's CPU in the browser beside the desktop program's.

  bench/web_talkback.py --site build/web --bin build/release/src/app/pricklet [--runs 3]

A 10 s phrase (tools/audio-make-speech.sh, then 10 s of silence for the
last reply) is the microphone of the main room, and the same length of silence
is the baseline: the difference is what listening and saying back cost.
Browser: headless Chromium with the phrase as its fake microphone, the
main room reached by Play; the page's main-thread task time (DevTools'
Performance.getMetrics TaskDuration) over the 20 s from the microphone going
live. Desktop: the program headless (no window here) with the phrase as
--mic for 20 s of the main room; its CPU time (user + system). Prints the
medians, the ratios, and what the browser's reply differs by (capture rate,
the resampling it takes, the reply's length in clip samples).
"""
import argparse
import json
import os
import resource
import statistics
import subprocess
import sys
import tempfile
import time

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
sys.path.insert(0, os.path.join(ROOT, "tests", "web"))
sys.path.insert(0, os.path.join(ROOT, "tools", "web"))

from browser import Browser  # noqa: E402
import serve  # noqa: E402

# The phrase, the reply after its last word (10 s / 1.6) and some to spare.
SECONDS = 20


def metric(b, name):
    return next(m["value"] for m in b.call("Performance.getMetrics")["metrics"] if m["name"] == name)


def browser_run(server, wav):
    flags = ["--use-fake-ui-for-media-stream", "--use-fake-device-for-media-stream",
             "--use-file-for-fake-audio-capture=%s%%noloop" % wav]
    with Browser(540, 960, 2.0, flags=flags) as b:
        b.navigate(server.url + "index.html?trace=1&seed=7")
        b.wait("window.prickletTrace.some((l) => l.includes('bannerAdLoaded'))", 60)
        left, top, w, h = b.canvas_box()
        b.tap(left + 540 * w / 1080.0, top + (1920 - 300) * h / 1920.0)
        b.wait("window.prickletMic.state === 'live'", 60)
        b.call("Performance.enable")
        t0, f0 = metric(b, "TaskDuration"), b.js("window.prickletFrames.count")
        time.sleep(SECONDS)
        t1, f1 = metric(b, "TaskDuration"), b.js("window.prickletFrames.count")
        trace = b.trace()
    return t1 - t0, f1 - f0, trace


def desktop_run(binary, wav, work):
    trace = os.path.join(work, "desktop.jsonl")
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    subprocess.run([binary, "--headless", "--scene", "MainRoom", "--seconds", str(SECONDS), "--mic", wav,
                    "--trace", trace], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    with open(trace) as f:
        events = [json.loads(line) for line in f]
    return (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime), events


def replies(events):
    """(clip rate, [(from, to) clip samples said back])."""
    rate = next((e["rate"] for e in events if e.get("ev") == "mic" and e.get("op") == "start"), None)
    said, start = [], None
    for e in events:
        if e.get("ev") == "audio" and e.get("object") == "AnimationHandler":
            if e.get("op") == "play":
                start = e["position"]
            elif e.get("op") == "stop" and start is not None:
                said.append((start, e["position"]))
                start = None
    return rate, said


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--site", default=os.path.join(ROOT, "build", "web"))
    ap.add_argument("--bin", default=os.path.join(ROOT, "build", "release", "src", "app", "pricklet"))
    ap.add_argument("--runs", type=int, default=3)
    a = ap.parse_args()
    with tempfile.TemporaryDirectory(prefix="pricklet-web-talkback-") as work:
        speech, phrase, quiet = (os.path.join(work, n) for n in ("speech.wav", "phrase.wav", "quiet.wav"))
        subprocess.run([os.path.join(ROOT, "tools", "audio-make-speech.sh"), speech, "10"], check=True)
        subprocess.run(["sox", speech, phrase, "pad", "0", str(SECONDS - 10)], check=True)
        subprocess.run(["sox", "-n", "-r", "44100", "-c", "1", "-b", "16", quiet, "trim", "0", str(SECONDS)], check=True)
        server = serve.serve(a.site, 0)
        results = {}
        for name, wav in (("phrase", phrase), ("quiet", quiet)):
            web, dsk = [], []
            for _ in range(a.runs):
                cpu, frames, web_trace = browser_run(server, wav)
                web.append((cpu, frames))
                dsk.append(desktop_run(a.bin, wav, work))
            results[name] = (statistics.median(c for c, _ in web), statistics.median(f for _, f in web),
                             statistics.median(c for c, _ in dsk), web_trace, dsk[-1][1])
    (wp, fp, dp, wt, dt), (wq, fq, dq, _, _) = results["phrase"], results["quiet"]
    print("%d s of the main room, median of %d runs:" % (SECONDS, a.runs))
    print("  browser  phrase %.3f s task time (%d frames), quiet %.3f s (%d frames): the talk-back %.3f s"
          % (wp, fp, wq, fq, wp - wq))
    print("  desktop  phrase %.3f s CPU (%d frames), quiet %.3f s: the talk-back %.3f s"
          % (dp, SECONDS * 60, dq, dp - dq))
    if dp > 0 and dp - dq > 0:
        print("  ratio    whole run %.1f, talk-back alone %.1f" % (wp / dp, (wp - wq) / (dp - dq)))
    for who, events in (("browser", wt), ("desktop", dt)):
        rate, said = replies(events)
        print("  %s  records at %s Hz; said back (clip samples): %s" % (who, rate, said))


if __name__ == "__main__":
    main()
