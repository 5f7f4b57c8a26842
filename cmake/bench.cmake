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

# The input and output floor that bench/floor_compare.sh times the program
# against, and the timer both whole-run benchmarks run them under. They need
# nothing beyond the compiler and build in a moment, so they are on by
# default and the sanitizer build checks them too.
option(PLOVIX_BENCH_FLOOR "Build the input and output floor of the whole-run benchmark" ON)

if(PLOVIX_BENCH_FLOOR)
  add_executable(plovix_io_floor ${PROJECT_SOURCE_DIR}/bench/io_floor.cc)
  add_executable(plovix_time_child ${PROJECT_SOURCE_DIR}/bench/time_child.cc)
endif()
