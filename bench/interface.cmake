# interface benchmarks: none. Layout and hit tests walk a few dozen elements a
# frame; nothing here is heavy enough to measure yet.
