# Installation and the Debian package: the program, its manual page and the
# example files, so that a sysop can install Plovix without the source tree.
include(GNUInstallDirs)

install(TARGETS plovix RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${PROJECT_SOURCE_DIR}/man/plovix.1
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${PROJECT_SOURCE_DIR}/examples/plovix.cfg
              ${PROJECT_SOURCE_DIR}/examples/ttick.cfg
        DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples)

# `cpack -G DEB` in the build directory gives plovix_<version>_<arch>.deb.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME plovix)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Plovix team")
set(CPACK_PACKAGE_CONTACT "Plovix team")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "TTick file areas to Maximus FILEAREA.CTL and MECCA area list converter")
set(CPACK_PACKAGE_DESCRIPTION
    "Plovix reads the Area lines of a TTick configuration and writes three files\n\
for the Maximus bulletin-board program: a FILEAREA.CTL-style file area control\n\
file, an area list in the MECCA display-file language (a coloured box table\n\
with an access-level guard on every row) and the same table as plain code\n\
page 437 text. A small keyed settings file names the files, the access\n\
levels, the areas to leave out, the colours and the first area number.")
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Plovix team")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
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
