# libFuzzer targets for the settings lookups, the reader of Husky's
# configuration and the whole conversion.
# Configure a build directory of its own with clang, e.g.
#   CC=clang CXX=clang++ cmake -S . -B build/fuzz -DPLOVIX_FUZZ=ON -DBUILD_TESTING=OFF
# .ci/fuzz.sh does that, seeds the corpora and runs each target for a while.
if(PLOVIX_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "PLOVIX_FUZZ needs clang: configure with CC=clang CXX=clang++")
  endif()

  set(plovix_fuzz_sanitizers -fsanitize=address,undefined -fno-sanitize-recover=all)

  # The program's code gets the fuzzer's coverage instrumentation so that the
  # fuzzer can steer by it; everything linking it needs the sanitizer runtime.
  target_compile_options(plovix_lib PRIVATE
    -fsanitize=fuzzer-no-link ${plovix_fuzz_sanitizers} -fno-omit-frame-pointer)
  target_link_options(plovix_lib INTERFACE ${plovix_fuzz_sanitizers})

  # The property checks are the oracle, not the code under test: sanitized,
  # but without coverage, so that the fuzzer does not steer by them. The
  # tests' byte source and tag lookups serve the fuzzers as they serve the
  # tests.
  add_library(plovix_fuzz_checks STATIC
    ${PROJECT_SOURCE_DIR}/fuzz/output_checks.cc
    ${PROJECT_SOURCE_DIR}/fuzz/toml_checks.cc
    ${PROJECT_SOURCE_DIR}/fuzz/reference_model.cc
    ${PROJECT_SOURCE_DIR}/tests/support/settings_lookups.cc
    ${PROJECT_SOURCE_DIR}/tests/support/string_byte_source.cc)
  target_include_directories(plovix_fuzz_checks PUBLIC ${PROJECT_SOURCE_DIR}
                             ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(plovix_fuzz_checks PUBLIC plovix_lib)
  target_compile_options(plovix_fuzz_checks PRIVATE
    ${plovix_fuzz_sanitizers} -fno-omit-frame-pointer)

  foreach(fuzzer settings_lookup_fuzzer conversion_fuzzer)
    add_executable(${fuzzer} ${PROJECT_SOURCE_DIR}/fuzz/${fuzzer}.cc)
    target_link_libraries(${fuzzer} PRIVATE plovix_fuzz_checks)
    target_compile_options(${fuzzer} PRIVATE
      -fsanitize=fuzzer ${plovix_fuzz_sanitizers} -fno-omit-frame-pointer)
    target_link_options(${fuzzer} PRIVATE -fsanitize=fuzzer ${plovix_fuzz_sanitizers})
  endforeach()
  # The reader of Husky's configuration opens its includes through the
  # tests' file system in memory.
  add_executable(fidoconfig_reader_fuzzer ${PROJECT_SOURCE_DIR}/fuzz/fidoconfig_reader_fuzzer.cc
                 ${PROJECT_SOURCE_DIR}/tests/support/fake_file_system.cc)
  target_include_directories(fidoconfig_reader_fuzzer PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(fidoconfig_reader_fuzzer PRIVATE plovix_fuzz_checks)
  target_compile_options(fidoconfig_reader_fuzzer PRIVATE
    -fsanitize=fuzzer ${plovix_fuzz_sanitizers} -fno-omit-frame-pointer)
  target_link_options(fidoconfig_reader_fuzzer PRIVATE -fsanitize=fuzzer ${plovix_fuzz_sanitizers})
  add_custom_target(fuzzers DEPENDS settings_lookup_fuzzer conversion_fuzzer
                    fidoconfig_reader_fuzzer)
endif()
