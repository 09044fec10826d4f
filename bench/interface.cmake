# interface benchmarks
