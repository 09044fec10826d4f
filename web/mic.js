// The microphone's side of the page. SDL's browser audio records through
// getUserMedia, but it hides what became of the request: refused, it keeps
// its device open, sends one silent buffer and then nothing. So the page asks
// the browser itself, once per visit and only after the player's first
// touch, watches the permission and the track, and tells the program through
// Module.prickletMic (read by the runtime's capture backend):
//   code()  0 not asked yet or asking, 1 live, 2 refused, 3 absent, 4 ended
//   rate(Module)  the rate the browser captures at (its audio context's)
// Runs after page.js (which makes Module) and before pricklet.js.
'use strict';

(function () {
  const CODES = { idle: 0, asking: 0, live: 1, refused: 2, absent: 3, ended: 4 };
  const mic = {
    state: 'idle',
    // Calls of the browser's getUserMedia this visit: never more than one.
    asked: 0,
    error: null,
    code: () => CODES[mic.state],
    rate: audioRate,
  };
  window.prickletMic = mic;
  (window.Module = window.Module || {})['prickletMic'] = mic;

  function say(text) {
    console.log('microphone: ' + text);
  }

  function lose(state, why) {
    if (mic.state === 'refused' || mic.state === 'absent' || mic.state === 'ended') return;
    mic.state = state;
    mic.error = why;
    say(state + ' (' + why + ')');
  }

  // SDL's audio makes one audio context for the sound and the microphone and
  // records at its rate; made here first when the microphone is asked about
  // before the sound has started, SDL takes this one.
  function audioRate(program) {
    const Context = window.AudioContext || window.webkitAudioContext;
    const module = program || window.Module;
    if (!Context || !module) return 0;
    const sdl = module['SDL2'] || (module['SDL2'] = {});
    if (!sdl.audioContext) sdl.audioContext = new Context();
    return sdl.audioContext.sampleRate;
  }

  // The browser's prompt comes at a moment the child expects: the first
  // touch (the title's Play) has been made before anything is asked.
  function afterFirstTouch() {
    const activation = navigator.userActivation;
    if (activation && activation.hasBeenActive) return Promise.resolve();
    return new Promise((resolve) => {
      const types = ['pointerdown', 'touchend', 'keydown', 'click'];
      const go = () => {
        for (const type of types) window.removeEventListener(type, go, true);
        resolve();
      };
      for (const type of types) window.addEventListener(type, go, { capture: true, passive: true });
    });
  }

  const media = navigator.mediaDevices;
  if (!media || !media.getUserMedia) {
    // No secure context, or no capture at all in this browser.
    lose('absent', 'no getUserMedia here');
    return;
  }

  const real = media.getUserMedia.bind(media);
  let live = null;
  let request = null;

  // A permission taken back while the game runs ends the track; one denied
  // before the visit refuses without a prompt.
  let permission = null;
  if (navigator.permissions && navigator.permissions.query) {
    navigator.permissions.query({ name: 'microphone' }).then(
      (status) => {
        permission = status;
        const check = () => {
          if (status.state !== 'denied') return;
          if (mic.state === 'live') {
            for (const track of live ? live.getAudioTracks() : []) track.stop();
            lose('ended', 'permission taken back');
          } else {
            lose('refused', 'permission denied');
          }
        };
        status.addEventListener('change', check);
        check();
      },
      () => {},
    );
  }

  // The one request of the visit. The raw microphone, as the desktop records
  // it: the browser's gain control would lift a quiet room over the loop's
  // loudness threshold, and its noise suppression would eat the start of
  // a word.
  function ask() {
    return afterFirstTouch().then(() => {
      if (mic.state !== 'idle') throw new DOMException('microphone ' + mic.state, 'NotAllowedError');
      mic.state = 'asking';
      mic.asked++;
      say('asking');
      return real({
        audio: { echoCancellation: false, noiseSuppression: false, autoGainControl: false },
        video: false,
      }).then(
        (stream) => {
          const track = stream.getAudioTracks()[0];
          if (!track || track.readyState === 'ended') {
            lose('absent', 'no audio track');
            throw new DOMException('no audio track', 'NotFoundError');
          }
          if (permission && permission.state === 'denied') {
            track.stop();
            lose('refused', 'permission denied');
            throw new DOMException('permission denied', 'NotAllowedError');
          }
          track.addEventListener('ended', () => lose('ended', 'track ended'));
          live = stream;
          mic.state = 'live';
          say('live');
          return stream;
        },
        (error) => {
          const refused = error && (error.name === 'NotAllowedError' || error.name === 'SecurityError');
          lose(refused ? 'refused' : 'absent', (error && error.name) || String(error));
          throw error;
        },
      );
    });
  }

  // SDL asks anew each time its capture device opens (every recording); each
  // gets the same tracks in a stream of its own, since SDL takes the tracks
  // out of the stream it was given when it closes the device.
  media.getUserMedia = function (constraints) {
    if (!constraints || !constraints.audio || constraints.video) return real(constraints);
    if (!request) request = ask();
    return request.then((stream) => {
      if (mic.state !== 'live') throw new DOMException('microphone ' + mic.state, 'NotAllowedError');
      return new MediaStream(stream.getAudioTracks());
    });
  };
})();
