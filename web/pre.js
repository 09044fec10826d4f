// Runs inside the program's script, before main: where the packed assets are
// (pricklet.data unpacks them at /assets, and the game looks at
// $PRICKLET_ASSETS first).
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function () {
  ENV['PRICKLET_ASSETS'] = '/assets';
});
