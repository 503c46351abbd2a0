# SPDX-License-Identifier: Apache-2.0
# Where `cmake --install` puts things (the GNU folders under any prefix), and
# billprint_man_page(), with which each program folder installs its manual
# page beside its own `install(TARGETS ...)`.
include(GNUInstallDirs)

# Installed folders are rwxr-xr-x whatever the umask of the build.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

find_program(BILLPRINT_GZIP gzip REQUIRED)

# billprint_man_page(<name>.<section>.in): fills the project's version into
# the roff page (@PROJECT_VERSION@), leaves it as <build>/man/<name>.<section>
# for `man -l`, and installs it gzipped (-9n, as Debian wants manual pages)
# into the manual's section folder.
function(billprint_man_page source)
  get_filename_component(file_name ${source} NAME)
  string(REGEX REPLACE "\\.in$" "" page ${file_name})
  string(REGEX MATCH "[^.]+$" section ${page})
  set(roff ${CMAKE_BINARY_DIR}/man/${page})
  configure_file(${source} ${roff} @ONLY)
  add_custom_command(OUTPUT ${roff}.gz
    COMMAND ${BILLPRINT_GZIP} -9nkf ${roff}
    DEPENDS ${roff}
    COMMENT "Compressing manual page ${page}"
    VERBATIM)
  add_custom_target(man_${page} ALL DEPENDS ${roff}.gz)
  install(FILES ${roff}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man${section})
endfunction()
