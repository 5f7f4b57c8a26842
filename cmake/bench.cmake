# Micro-benchmarks of the row writers (bench/),
# built only on request since they need Google Benchmark.
option(PLOVIX_BENCH "Build the micro-benchmarks" OFF)

if(PLOVIX_BENCH)
  find_package(benchmark REQUIRED)
  foreach(bench writer)
    add_executable(plovix_${bench}_bench ${PROJECT_SOURCE_DIR}/bench/${bench}_bench.cc)
    target_link_libraries(plovix_${bench}_bench PRIVATE plovix_lib benchmark::benchmark)
  endforeach()
endif()

# The timer the whole-run benchmarks (bench/whole_run.sh, bench/cost_cases.sh)
# run the program under. It needs nothing beyond the compiler and builds in a
# moment, so it is on by default and the sanitizer build checks it too.
option(PLOVIX_BENCH_TIMER "Build the timer of the whole-run benchmarks" ON)

if(PLOVIX_BENCH_TIMER)
  add_executable(plovix_time_child ${PROJECT_SOURCE_DIR}/bench/time_child.cc)
endif()
