# Installation and the Debian package: the program, its manual page, the
# copyright file and the example files, so that a sysop can install Plovix
# without the source tree.
#
# The package comes from a release build without the tests:
#   cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF
#   cmake --build build/release
#   (cd build/release && cpack -G DEB)
# which gives build/release/plovix_<version>_<arch>.deb.
include(GNUInstallDirs)

install(TARGETS plovix RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# A stripped install (the package) also loses the compiler's .comment
# section, which the program does not need at run time.
find_program(PLOVIX_OBJCOPY NAMES objcopy ${CMAKE_OBJCOPY})
mark_as_advanced(PLOVIX_OBJCOPY)
if(PLOVIX_OBJCOPY)
  install(CODE "
    if(CMAKE_INSTALL_DO_STRIP)
      execute_process(COMMAND \"${PLOVIX_OBJCOPY}\" --remove-section=.comment
        \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/plovix\"
        RESULT_VARIABLE plovix_objcopy_result)
      if(NOT plovix_objcopy_result EQUAL 0)
        message(FATAL_ERROR \"objcopy could not remove the .comment section\")
      endif()
    endif()")
endif()
install(FILES ${PROJECT_SOURCE_DIR}/examples/plovix.cfg
              ${PROJECT_SOURCE_DIR}/examples/ttick.cfg
              ${PROJECT_SOURCE_DIR}/examples/husky.cfg
        DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples)
install(FILES ${PROJECT_SOURCE_DIR}/examples/husky/config
              ${PROJECT_SOURCE_DIR}/examples/husky/fileareas
        DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples/husky)

# The systemd units: the templates plovix@.service, .timer and .path, which
# run as the BBS user the instance names, and the oneshot service on
# /etc/plovix/plovix.cfg with its timer and path unit, for a tree root
# owns. They are installed only; the package has no maintainer scripts, so
# installing it enables and starts nothing. The services are written when
# installing, naming the program the install puts in place, and with them
# the folder of their settings (cmake/scripts/install_systemd.cmake).
install(FILES ${PROJECT_SOURCE_DIR}/packaging/systemd/plovix.timer
              ${PROJECT_SOURCE_DIR}/packaging/systemd/plovix.path
              ${PROJECT_SOURCE_DIR}/packaging/systemd/plovix@.timer
              ${PROJECT_SOURCE_DIR}/packaging/systemd/plovix@.path
        DESTINATION lib/systemd/system)
install(CODE "
  set(plovix_services \"${PROJECT_SOURCE_DIR}/packaging/systemd/plovix.service;${PROJECT_SOURCE_DIR}/packaging/systemd/plovix@.service\")
  set(plovix_bindir \"${CMAKE_INSTALL_BINDIR}\")")
install(SCRIPT ${PROJECT_SOURCE_DIR}/cmake/scripts/install_systemd.cmake)

# Manual pages and the changelog are installed compressed, as man-db and
# Debian expect them. gzip -n leaves out the name and time stamp, so equal
# sources give equal packages.
find_program(PLOVIX_GZIP gzip)
mark_as_advanced(PLOVIX_GZIP)
if(PLOVIX_GZIP)
  set(plovix_changelog ${PROJECT_BINARY_DIR}/changelog.gz)
  add_custom_command(
    OUTPUT ${plovix_changelog}
    COMMAND ${PLOVIX_GZIP} -9nc ${PROJECT_SOURCE_DIR}/packaging/changelog > ${plovix_changelog}
    DEPENDS ${PROJECT_SOURCE_DIR}/packaging/changelog
    COMMENT "Compressing the changelog")
  add_custom_target(plovix_changelog ALL DEPENDS ${plovix_changelog})
  install(FILES ${plovix_changelog} DESTINATION ${CMAKE_INSTALL_DOCDIR})

  set(plovix_man_dir ${PROJECT_BINARY_DIR}/man)
  add_custom_command(
    OUTPUT ${plovix_man_dir}/plovix.1.gz
    COMMAND ${CMAKE_COMMAND} -E make_directory ${plovix_man_dir}
    COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/man/plovix.1 ${plovix_man_dir}/plovix.1
    COMMAND ${PLOVIX_GZIP} -9nf ${plovix_man_dir}/plovix.1
    DEPENDS ${PROJECT_SOURCE_DIR}/man/plovix.1
    COMMENT "Compressing the manual page"
    VERBATIM)
  add_custom_target(plovix_manpage ALL DEPENDS ${plovix_man_dir}/plovix.1.gz)
  install(FILES ${plovix_man_dir}/plovix.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
else()
  install(FILES ${PROJECT_SOURCE_DIR}/man/plovix.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endif()

# The copyright file in Debian's machine-readable format, made from LICENSE
# so that the licence text has one source: the copyright holder comes from
# its "Copyright (c)" line, the licence text is everything from
# "Permission is hereby granted", each line indented by one blank and each
# empty line written as " .".
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/LICENSE)
file(READ ${PROJECT_SOURCE_DIR}/LICENSE plovix_license)
if(NOT plovix_license MATCHES "Copyright \\(c\\) ([^\n]+)")
  message(FATAL_ERROR "LICENSE has no \"Copyright (c)\" line")
endif()
set(plovix_copyright_holder "${CMAKE_MATCH_1}")
string(FIND "${plovix_license}" "Permission is hereby granted" plovix_grant)
if(plovix_grant EQUAL -1)
  message(FATAL_ERROR "LICENSE holds no MIT licence text")
endif()
string(SUBSTRING "${plovix_license}" ${plovix_grant} -1 plovix_license_text)
string(STRIP "${plovix_license_text}" plovix_license_text)
string(REPLACE "\n\n" "\n.\n" plovix_license_text "${plovix_license_text}")
string(REPLACE "\n" "\n " plovix_license_text "${plovix_license_text}")
file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/copyright CONTENT
"Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: plovix
Upstream-Contact: the Plovix authors

Files: *
Copyright: ${plovix_copyright_holder}
License: Expat

License: Expat
 ${plovix_license_text}
")
install(FILES ${PROJECT_BINARY_DIR}/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})

# A packager names themselves: -DPLOVIX_MAINTAINER="Name <address>".
set(PLOVIX_MAINTAINER "Plovix authors <plovix@example.org>" CACHE STRING
    "Maintainer field of the Debian package, \"Name <address>\"")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME plovix)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "the Plovix authors")
set(CPACK_PACKAGE_CONTACT "${PLOVIX_MAINTAINER}")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "convert TTick or htick file areas for the Maximus BBS and its revival")
set(CPACK_PACKAGE_DESCRIPTION
    "Plovix reads the Area lines of a TTick configuration, or the FileArea lines
of a Husky htick (fidoconfig) configuration, and writes the file
areas for the Maximus bulletin-board system: a FILEAREA.CTL-style file area
control file, an area list in the MECCA display-file language (a coloured
box table with an access-level guard on every row), the same table as plain
code page 437 text and, on request, the areas.toml of the MaximusNG revival.
A small keyed settings file names the files and sets the access levels, the
areas to leave out, the colours and the first area number.
Outputs are replaced whole only after a run without failure.
Plovix is free software under the MIT licence.")
# The packaged binary carries no symbol table and no debug sections.
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${PLOVIX_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# The dependencies are computed from the binary where dpkg-dev is there to do
# it; elsewhere the libraries every g++ build links are named by hand.
find_program(PLOVIX_DPKG_SHLIBDEPS dpkg-shlibdeps)
mark_as_advanced(PLOVIX_DPKG_SHLIBDEPS)
if(PLOVIX_DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
else()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6, libstdc++6, libgcc-s1")
endif()

include(CPack)
