# The tests run through the `test` target (`cmake --build --preset
# default-test`, the last step of every workflow) on as many processors as
# the machine that configured the build lets this process use: CTest before
# 3.29 runs one test at a time unless it is given a number, and a test
# preset can only name a fixed one.
if(BUILD_TESTING)
  include(ProcessorCount)
  ProcessorCount(plovix_test_jobs)
  if(plovix_test_jobs EQUAL 0)
    set(plovix_test_jobs 2)
  endif()
  set(CMAKE_CTEST_ARGUMENTS --parallel ${plovix_test_jobs} --output-on-failure)
endif()
