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
