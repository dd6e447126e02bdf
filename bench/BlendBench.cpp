// Benchmarks of the blending engine.
#include <benchmark/benchmark.h>

BENCHMARK_MAIN();
