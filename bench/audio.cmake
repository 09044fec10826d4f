# audio benchmarks: the talk-back path beside sox, and a spectrum read
pkg_check_modules(PRICKLET_AUDIO_BENCH_DEPS REQUIRED IMPORTED_TARGET sndfile kissfft-float)
pricklet_bench(audio_bench audio_talkback.cpp)
target_link_libraries(audio_bench PRIVATE pricklet_audio PkgConfig::PRICKLET_AUDIO_BENCH_DEPS)
target_compile_definitions(audio_bench PRIVATE PRICKLET_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
