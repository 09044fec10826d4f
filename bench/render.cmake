# render benchmarks: the time to the first frame on screen and the peak memory
# of the game's main room and of the test scene's window beside a bare SDL2
# window that only clears, the frame time of the test scene, and the time a
# video player takes to decode a tutorial frame. The window ones need an X display:
#   xvfb-run -a -s "-screen 0 1024x1024x24" build/bench/render_bench
add_executable(render_scene_window render_scene_window.cpp)
target_link_libraries(render_scene_window PRIVATE pricklet_render)
add_executable(render_sdl_clear render_sdl_clear.cpp)
target_link_libraries(render_sdl_clear PRIVATE PkgConfig::PRICKLET_SDL2)

# Preloaded into the game so that it says when its first frame is shown.
add_library(present_probe MODULE present_probe.c)
target_link_libraries(present_probe PRIVATE ${CMAKE_DL_LIBS})

pricklet_bench(render_bench render_bench.cpp)
target_link_libraries(render_bench PRIVATE pricklet_render)
target_compile_definitions(render_bench PRIVATE RENDER_SCENE_WINDOW="$<TARGET_FILE:render_scene_window>"
                                                RENDER_SDL_CLEAR="$<TARGET_FILE:render_sdl_clear>"
                                                PRICKLET_GAME="$<TARGET_FILE:pricklet>"
                                                PRESENT_PROBE="$<TARGET_FILE:present_probe>")
add_dependencies(render_bench render_scene_window render_sdl_clear pricklet present_probe)

# The stack-jump game with a stack of N blocks, for scene_bench.
add_executable(stack_bench stack_bench.cpp)
target_link_libraries(stack_bench PRIVATE pricklet_scenes pricklet_minigame pricklet_audio pricklet_interface
                                          pricklet_render)
# Every scene's frame in its window and headless, beside an older build.
add_executable(scene_bench scene_bench.cpp)
target_compile_definitions(scene_bench PRIVATE PRICKLET_GAME="$<TARGET_FILE:pricklet>"
                                               STACK_BENCH="$<TARGET_FILE:stack_bench>"
                                               PRESENT_PROBE="$<TARGET_FILE:present_probe>")
add_dependencies(scene_bench pricklet stack_bench present_probe)
