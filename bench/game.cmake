# The game itself, headless: its main room with a microphone file.
pricklet_bench(game_bench game_headless.cpp)
target_link_libraries(game_bench PRIVATE pricklet_scenes pricklet_audio pricklet_interface pricklet_render)
target_compile_definitions(game_bench PRIVATE PRICKLET_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
