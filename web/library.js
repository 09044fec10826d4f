// Linked into the program (--js-library): the runtime's helpers that SDL's
// browser audio calls from its own inline JavaScript, which the linker cannot
// see. Named here rather than on the command line, where their '$' would
// meet the shell.
mergeInto(LibraryManager.library, {
  pricklet_sdl_audio_helpers__deps: ['$autoResumeAudioContext', '$dynCall'],
  pricklet_sdl_audio_helpers: function () {},
});
