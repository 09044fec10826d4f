// The page's side of the offline copy: registers the worker (sw.js, beside
// this page, for this folder alone), so that after one visit the game starts
// with no network, and tells a test what became of it:
//   window.prickletOffline.state   'none' (no workers here), 'registering',
//                                  'ready' (a build is kept), 'failed'
//   window.prickletOffline.build() the id of the build the worker keeps
// Runs after page.js and before pricklet.js.
'use strict';

(function () {
  const offline = { state: 'none', error: null, build: () => Promise.resolve(null) };
  window.prickletOffline = offline;
  // Workers need a secure context (https, or 127.0.0.1 and localhost).
  if (!('serviceWorker' in navigator) || !window.isSecureContext) return;

  function ask(worker) {
    return new Promise((resolve) => {
      const channel = new MessageChannel();
      channel.port1.onmessage = (e) => resolve(e.data);
      worker.postMessage('build', [channel.port2]);
    });
  }
  offline.build = () =>
    navigator.serviceWorker.getRegistration('./').then((r) => (r && r.active ? ask(r.active) : null));

  // After the page's own downloads, so that the first visit's copy does not
  // slow the game's start.
  function register() {
    offline.state = 'registering';
    // The worker's text is always asked of the server, so a new build is
    // seen at the next visit, whatever the server's caching says.
    navigator.serviceWorker.register('sw.js', { scope: './', updateViaCache: 'none' }).then(
      (registration) => {
        registration.addEventListener('updatefound', () => {
          const worker = registration.installing;
          if (!worker) return;
          worker.addEventListener('statechange', () => {
            if (worker.state === 'activated') console.log('offline: a new build is kept; it starts at the next visit');
            if (worker.state === 'redundant' && !registration.active) offline.state = 'failed';
          });
        });
        return navigator.serviceWorker.ready.then(() => {
          offline.state = 'ready';
        });
      },
      (error) => {
        offline.state = 'failed';
        offline.error = String(error);
        console.warn('offline: no offline copy: ' + error);
      },
    );
  }
  if (document.readyState === 'complete') register();
  else window.addEventListener('load', register);
})();
