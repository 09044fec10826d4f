# physics benchmarks
pricklet_bench(physics_bench physics_bench.cpp)
target_link_libraries(physics_bench PRIVATE pricklet_physics)
