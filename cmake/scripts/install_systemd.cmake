# Run when installing (install(SCRIPT) in cmake/install.cmake): writes the
# services of packaging/systemd so that they run the program this install
# puts in place, and makes the folder of their settings. The files there
# name /usr/bin/plovix, the package's path; the prefix of any other install
# (cmake --install BUILD --prefix DIR) is known only now.
#
# In: plovix_services (the service files), plovix_bindir (the program's
# folder, CMAKE_INSTALL_BINDIR: under the prefix, or absolute).
set(plovix_program "${plovix_bindir}/plovix")
if(NOT IS_ABSOLUTE "${plovix_program}")
  set(plovix_program "${CMAKE_INSTALL_PREFIX}/${plovix_program}")
endif()
cmake_path(NORMAL_PATH plovix_program)

# As a unit file's command: "%" starts a specifier, so it is doubled, and
# a path with a blank is quoted. (systemd replaces no variable in the
# command's own path; CMake installs under no prefix with a quote or a
# backslash.)
string(REPLACE "%" "%%" plovix_command "${plovix_program}")
if(plovix_command MATCHES "[ \t]")
  set(plovix_command "\"${plovix_command}\"")
endif()

set(plovix_package_command "ExecStart=/usr/bin/plovix ")
foreach(plovix_service IN LISTS plovix_services)
  file(READ "${plovix_service}" plovix_unit)
  string(FIND "${plovix_unit}" "${plovix_package_command}" plovix_at)
  if(plovix_at EQUAL -1)
    message(FATAL_ERROR "${plovix_service} has no line ${plovix_package_command}...")
  endif()
  string(REPLACE "${plovix_package_command}" "ExecStart=${plovix_command} "
         plovix_unit "${plovix_unit}")
  cmake_path(GET plovix_service FILENAME plovix_name)
  set(plovix_dest "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/lib/systemd/system/${plovix_name}")
  message(STATUS "Installing: ${plovix_dest}")
  file(WRITE "${plovix_dest}" "${plovix_unit}")
  # As install(FILES) gives, whatever the umask.
  file(CHMOD "${plovix_dest}" PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
  list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${plovix_dest}")
endforeach()

# The services read /etc/plovix/*.cfg. An install into /usr (the package,
# whose prefix it is at this point) brings the folder, empty, as the
# system's own packages do; elsewhere systemd makes it at a service's first
# start (ConfigurationDirectory=).
if(CMAKE_INSTALL_PREFIX STREQUAL "/usr")
  message(STATUS "Installing: $ENV{DESTDIR}/etc/plovix")
  file(MAKE_DIRECTORY "$ENV{DESTDIR}/etc/plovix")
  file(CHMOD "$ENV{DESTDIR}/etc/plovix" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE
       GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
endif()
