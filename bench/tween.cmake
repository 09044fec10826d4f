# tween benchmarks
pricklet_bench(tween_bench ${CMAKE_CURRENT_LIST_DIR}/tween_bench.cpp)
target_link_libraries(tween_bench PRIVATE pricklet_tween)
