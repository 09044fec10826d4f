// The page around the game: the canvas kept at 9:16 with bars, the first tap
// that lets sound start, the full-screen button, and the address's options
// handed to the program as its command line. Runs before pricklet.js.
'use strict';

(function () {
  const canvas = document.getElementById('canvas');
  const status = document.getElementById('status');
  const params = new URLSearchParams(location.search);

  // --- What a test reads ------------------------------------------------------
  // Every line of the program's output that is a trace event (a JSON object),
  // in order; every line of its output and log; whether it has ended.
  window.prickletTrace = [];
  window.prickletLog = [];
  window.prickletDone = false;
  // Game frames run (animation-frame callbacks the program did not let go),
  // when the first one ended (ms since navigation), and the milliseconds
  // each one took.
  window.prickletFrames = { count: 0, first: null, times: [] };

  // --- The canvas: the largest 9:16 box the page holds, centred -------------
  // SDL follows the canvas's CSS size (it differs from the canvas's own
  // width and height, so SDL takes it as set from outside) and sizes its
  // drawing buffer by the device pixel ratio.
  function fit() {
    const vw = window.innerWidth;
    const vh = window.innerHeight;
    const w = Math.min(vw, (vh * 9) / 16);
    const h = (w * 16) / 9;
    canvas.style.width = w + 'px';
    canvas.style.height = h + 'px';
    canvas.style.left = (vw - w) / 2 + 'px';
    canvas.style.top = (vh - h) / 2 + 'px';
  }
  fit();
  // Registered before the program's own listener, so it sees the new size.
  window.addEventListener('resize', fit);
  window.addEventListener('orientationchange', fit);
  document.addEventListener('fullscreenchange', fit);

  // --- No scrolling, zooming, selecting or long-press menu --------------------
  const stop = (e) => e.preventDefault();
  document.addEventListener('contextmenu', stop);
  document.addEventListener('selectstart', stop);
  document.addEventListener('dragstart', stop);
  document.addEventListener('gesturestart', stop);
  document.addEventListener('touchmove', stop, { passive: false });
  document.addEventListener('dblclick', stop);

  // --- Sound starts at the first gesture --------------------------------------
  // Browsers create audio contexts suspended until the player touches the
  // page; every context the program makes is resumed at each gesture until it
  // runs, so the title's Play (the first tap) starts the sound.
  const contexts = [];
  for (const name of ['AudioContext', 'webkitAudioContext']) {
    const Original = window[name];
    if (!Original) continue;
    const Tracked = function (...args) {
      const ctx = new Original(...args);
      contexts.push(ctx);
      return ctx;
    };
    Tracked.prototype = Original.prototype;
    window[name] = Tracked;
  }
  function wake() {
    for (const ctx of contexts) if (ctx.state === 'suspended') ctx.resume();
    if (document.activeElement !== canvas) canvas.focus({ preventScroll: true });
  }
  for (const type of ['pointerdown', 'pointerup', 'touchend', 'keydown', 'click']) {
    window.addEventListener(type, wake, { capture: true, passive: true });
  }

  // --- Full screen: the page's button takes F11's place ----------------------
  const full = document.getElementById('fullscreen');
  const root = document.documentElement;
  if (!root.requestFullscreen) {
    full.hidden = true;
  } else {
    full.addEventListener('click', (e) => {
      e.stopPropagation();
      if (document.fullscreenElement) document.exitFullscreen();
      else root.requestFullscreen({ navigationUI: 'hide' }).catch(() => {});
    });
    // The button must not start a drag in the game.
    for (const type of ['pointerdown', 'touchstart', 'mousedown']) {
      full.addEventListener(type, (e) => e.stopPropagation());
    }
    document.addEventListener('fullscreenchange', () => {
      full.hidden = !!document.fullscreenElement;
    });
  }

  // --- Frames ---------------------------------------------------------------
  // The program's run loop is driven by the animation frame; each callback it
  // runs is one game frame drawn. Timed here for the benchmark and the tests.
  // A test may hold the game still a number of frames after a trace line
  // (window.prickletHoldAfter = {match: TEXT, frames: N}) to photograph one
  // frame; window.prickletResume() lets it go on.
  const raf = window.requestAnimationFrame.bind(window);
  let seen = 0;
  let held = null;
  let holdFrom = null;
  window.prickletResume = () => {
    const pending = held;
    held = null;
    window.prickletHeld = false;
    window.prickletHoldAfter = null;
    holdFrom = null;
    if (pending) raf(pending);
  };
  window.requestAnimationFrame = function (callback) {
    const run = (t) => {
      const frames = window.prickletFrames;
      const hold = window.prickletHoldAfter;
      if (hold && holdFrom === null) {
        const trace = window.prickletTrace;
        for (; seen < trace.length; seen++) {
          if (trace[seen].includes(hold.match)) {
            holdFrom = frames.count;
            break;
          }
        }
      }
      if (hold && holdFrom !== null && frames.count >= holdFrom + hold.frames) {
        held = run;
        window.prickletHeld = true;
        return;
      }
      const start = performance.now();
      const before = window.Module.prickletGameFrames;
      callback(t);
      const end = performance.now();
      // The program lets a call go that comes sooner than its 60 a second
      // allow (it counts the ones it ran in Module.prickletGameFrames).
      const after = window.Module.prickletGameFrames;
      if (after !== undefined && after === before) return;
      if (frames.first === null) frames.first = end;
      frames.count++;
      frames.times.push(end - start);
      if (frames.times.length > 4000) frames.times.splice(0, 2000);
    };
    return raf(run);
  };

  // --- The command line from the address -------------------------------------
  // Only the options a deterministic run needs, each once, as --name value.
  // `trace` sends the trace to the output, where this page collects it;
  // `input` names an input script on this site, fetched before the start.
  const passed = ['scene', 'seed', 'ads', 'fps', 'frames', 'seconds', 'screen', 'safe-area', 'mic'];
  const args = [];
  for (const name of passed) {
    const value = params.get(name);
    if (value !== null && value !== '') args.push('--' + name, value);
  }
  if (params.has('trace')) args.push('--trace', '/dev/stdout');
  // The settings tool instead of the game (list, get KEY, set-int KEY N).
  const settings = params.get('settings');
  if (settings) {
    args.length = 0;
    args.push('settings', settings);
    for (const name of ['key', 'value']) if (params.has(name)) args.push(params.get(name));
  }
  let inputScript = null;
  const input = params.get('input');
  if (input) {
    const url = new URL(input, location.href);
    if (url.origin === location.origin) {
      inputScript = fetch(url).then((r) => {
        if (!r.ok) throw new Error('input script ' + url.pathname + ': ' + r.status);
        return r.text();
      });
      args.push('--input', '/input.txt');
    } else {
      console.warn('input script ignored: not on this site: ' + input);
    }
  }

  function line(kind) {
    return (text) => {
      window.prickletLog.push(text);
      if (kind === 'out' && text.startsWith('{')) window.prickletTrace.push(text);
      if (kind === 'err') console.warn(text);
      else console.log(text);
    };
  }

  function fail(text) {
    window.prickletError = String(text);
    window.prickletDone = true;
    status.textContent = 'Pricklet stopped: ' + text;
  }

  window.Module = {
    canvas: canvas,
    arguments: args,
    print: line('out'),
    printErr: line('err'),
    preRun: [
      function () {
        if (!inputScript) return;
        Module.addRunDependency('input-script');
        inputScript.then(
          (text) => {
            Module.FS.writeFile('/input.txt', text);
            Module.removeRunDependency('input-script');
          },
          (e) => fail(e.message),
        );
      },
    ],
    setStatus: (text) => {
      status.textContent = text ? 'Loading…' : '';
    },
    monitorRunDependencies: (left) => {
      if (left === 0) status.textContent = '';
    },
    onRuntimeInitialized: () => {
      status.textContent = '';
    },
    onExit: (code) => {
      window.prickletExit = code;
      window.prickletDone = true;
    },
    onAbort: (what) => fail(what),
  };
  window.addEventListener('error', (e) => {
    if (!window.prickletDone) fail(e.message);
  });
})();
