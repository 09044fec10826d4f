# The frame loop's own cost.
pricklet_bench(engine_bench engine_bench.cpp)
target_link_libraries(engine_bench PRIVATE pricklet_engine)
