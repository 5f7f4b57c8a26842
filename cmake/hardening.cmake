# Hardening of the program as Debian builds its packages: stack protector,
# fortified C library calls, a read-only relocation table bound at start and
# a position-independent executable. Fortify needs the optimiser, so it is
# left out of unoptimised builds; the sanitizer and fuzzing builds bring
# their own instrumentation and do without.
option(PLOVIX_HARDEN "Build with the usual hardening flags" ON)

if(PLOVIX_HARDEN AND NOT PLOVIX_SANITIZE AND NOT PLOVIX_FUZZ)
  include(CheckPIESupported)
  check_pie_supported(LANGUAGES CXX)
  set_property(TARGET plovix plovix_lib PROPERTY POSITION_INDEPENDENT_CODE ON)
  set(plovix_optimised "$<CONFIG:Release,RelWithDebInfo,MinSizeRel>")
  # The library is compiled as position-independent code only to be linked
  # into the program, never into a shared object that could interpose its
  # functions; saying so lets the compiler inline them as in a plain build.
  foreach(target plovix plovix_lib)
    target_compile_options(${target} PRIVATE -fstack-protector-strong -fno-semantic-interposition
      "$<${plovix_optimised}:-U_FORTIFY_SOURCE;-D_FORTIFY_SOURCE=2>")
  endforeach()
  target_link_options(plovix PRIVATE -Wl,-z,relro,-z,now)
endif()
