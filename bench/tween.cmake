# tween benchmarks
