# The installed system in the Debian layout, and the Debian package made of it (scripts/package
# builds it with BRAMBLE_INSTALLED_LAYOUT=ON and the prefix /usr).

set(BRAMBLE_PACKAGE_MAINTAINER "Bramble Sweeper Maintainers <maintainers@bramble-sweeper.invalid>"
    CACHE STRING "The Debian package's maintainer, \"Name <address>\"")

set(BRAMBLE_PACKAGE_SOURCE_DIR "${PROJECT_SOURCE_DIR}/packaging/deb")
set(BRAMBLE_PACKAGE_BINARY_DIR "${PROJECT_BINARY_DIR}/packaging")
set(BRAMBLE_DOC_INSTALL_DIR "${CMAKE_INSTALL_DATAROOTDIR}/doc/bramble-sweeper")
# The service's job list, statistics and logs; the settings file points there.
set(BRAMBLE_STATE_DIR "/var/lib/bramble-sweeper")
set(BRAMBLE_LOG_DIR "/var/log/bramble-sweeper")
# The names the service control uses (src/core/program/program_names.h): the unit is found by them.
set(BRAMBLE_SERVICE_UNIT "ServiceBrambleSweeperVer1.service")
set(BRAMBLE_SERVICE_DISPLAY_NAME "Bramble Sweeper Service")

find_package(PkgConfig QUIET)
if(PKG_CONFIG_FOUND)
  pkg_get_variable(BRAMBLE_SYSTEMD_UNIT_DIR systemd systemdsystemunitdir)
endif()
if(NOT BRAMBLE_SYSTEMD_UNIT_DIR)
  set(BRAMBLE_SYSTEMD_UNIT_DIR "/lib/systemd/system")
endif()

# All programs in one folder: the service starts the desktop program from its own folder.
set(BRAMBLE_PROGRAMS bramblectl bramblesvc)
if(TARGET brambleui)
  list(APPEND BRAMBLE_PROGRAMS brambleui)
endif()
install(TARGETS ${BRAMBLE_PROGRAMS} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
set(BRAMBLE_SERVICE_PROGRAM "${CMAKE_INSTALL_FULL_BINDIR}/bramblesvc")

file(GLOB BRAMBLE_DATA_FILES LIST_DIRECTORIES false CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/data/*")
install(FILES ${BRAMBLE_DATA_FILES} DESTINATION ${BRAMBLE_DATA_INSTALL_DIR})
# The language files of the language menu, and only those, in their own subfolder.
file(GLOB BRAMBLE_LANGUAGE_FILES LIST_DIRECTORIES false CONFIGURE_DEPENDS
     "${PROJECT_SOURCE_DIR}/data/Language/*.lng")
install(FILES ${BRAMBLE_LANGUAGE_FILES} DESTINATION ${BRAMBLE_DATA_INSTALL_DIR}/Language)

# Readable by root only: it can hold the mail password.
configure_file(${BRAMBLE_PACKAGE_SOURCE_DIR}/settings.conf.in
               ${BRAMBLE_PACKAGE_BINARY_DIR}/settings.conf @ONLY)
install(FILES ${BRAMBLE_PACKAGE_BINARY_DIR}/settings.conf
        DESTINATION ${BRAMBLE_SETTINGS_INSTALL_DIR} PERMISSIONS OWNER_READ OWNER_WRITE)
install(DIRECTORY DESTINATION ${BRAMBLE_STATE_DIR}/Statistics)
install(DIRECTORY DESTINATION ${BRAMBLE_LOG_DIR})

configure_file(${BRAMBLE_PACKAGE_SOURCE_DIR}/service.in
               ${BRAMBLE_PACKAGE_BINARY_DIR}/${BRAMBLE_SERVICE_UNIT} @ONLY)
install(FILES ${BRAMBLE_PACKAGE_BINARY_DIR}/${BRAMBLE_SERVICE_UNIT}
        DESTINATION ${BRAMBLE_SYSTEMD_UNIT_DIR})

# Man pages from Markdown, where pandoc is there to turn them into roff.
find_program(BRAMBLE_PANDOC pandoc)
set(BRAMBLE_MAN_PAGES_BUILT OFF)
if(BRAMBLE_PANDOC)
  set(BRAMBLE_MAN_PAGES_BUILT ON)
  set(man_outputs)
  foreach(program IN LISTS BRAMBLE_PROGRAMS)
    file(GLOB page "${PROJECT_SOURCE_DIR}/docs/man/${program}.[1-8].md")
    if(NOT page)
      message(WARNING "${program} has no man page in docs/man/")
      continue()
    endif()
    get_filename_component(name "${page}" NAME_WLE)  # bramblectl.1
    string(REGEX REPLACE ".*\\." "" section "${name}")
    set(output "${BRAMBLE_PACKAGE_BINARY_DIR}/${name}.gz")
    add_custom_command(
      OUTPUT "${output}"
      COMMAND ${BRAMBLE_PANDOC} --standalone --to man --output "${BRAMBLE_PACKAGE_BINARY_DIR}/${name}"
              "${page}"
      COMMAND gzip -9nf "${BRAMBLE_PACKAGE_BINARY_DIR}/${name}"
      DEPENDS "${page}"
      COMMENT "Man page ${name}")
    list(APPEND man_outputs "${output}")
    install(FILES "${output}" DESTINATION ${CMAKE_INSTALL_MANDIR}/man${section})
  endforeach()
  add_custom_target(bramble_man_pages ALL DEPENDS ${man_outputs})
else()
  message(STATUS "pandoc not found: the man pages are not built")
endif()

# The package's version and maintainer, also in its changelog.
set(CPACK_PACKAGE_NAME bramble-sweeper)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(BRAMBLE_PACKAGE_VERSION "${PROJECT_VERSION}-${CPACK_DEBIAN_PACKAGE_RELEASE}")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${BRAMBLE_PACKAGE_MAINTAINER}")
# Honours SOURCE_DATE_EPOCH, for a package that builds the same twice.
string(TIMESTAMP BRAMBLE_PACKAGE_DATE "%a, %d %b %Y %H:%M:%S +0000" UTC)
configure_file(${BRAMBLE_PACKAGE_SOURCE_DIR}/changelog.Debian.in
               ${BRAMBLE_PACKAGE_BINARY_DIR}/changelog.Debian @ONLY)
add_custom_command(
  OUTPUT ${BRAMBLE_PACKAGE_BINARY_DIR}/changelog.Debian.gz
  COMMAND gzip -9nkf ${BRAMBLE_PACKAGE_BINARY_DIR}/changelog.Debian
  DEPENDS ${BRAMBLE_PACKAGE_BINARY_DIR}/changelog.Debian)
add_custom_target(bramble_package_changelog ALL
                  DEPENDS ${BRAMBLE_PACKAGE_BINARY_DIR}/changelog.Debian.gz)
install(FILES ${BRAMBLE_PACKAGE_BINARY_DIR}/changelog.Debian.gz
              ${BRAMBLE_PACKAGE_SOURCE_DIR}/copyright
        DESTINATION ${BRAMBLE_DOC_INSTALL_DIR})
# The lintian warnings this package has on purpose, each with its reason.
install(FILES ${BRAMBLE_PACKAGE_SOURCE_DIR}/lintian-overrides
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/lintian/overrides RENAME bramble-sweeper)

# Maintainer scripts and the list of configuration files dpkg keeps the administrator's edits of.
foreach(script postinst prerm postrm)
  configure_file(${BRAMBLE_PACKAGE_SOURCE_DIR}/${script}.in ${BRAMBLE_PACKAGE_BINARY_DIR}/${script}
                 @ONLY)
endforeach()
file(WRITE ${BRAMBLE_PACKAGE_BINARY_DIR}/conffiles
     "${BRAMBLE_SETTINGS_INSTALL_DIR}/settings.conf\n")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "file housekeeping service with scheduled jobs")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
    "Bramble Sweeper keeps folders tidy: jobs on a schedule move, copy, delete,\n"
    "trash, pack or report the files that have grown older than a given age,\n"
    "log what they did and keep statistics. A background service runs the jobs;\n"
    "bramblectl edits them and runs them by hand.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION admin)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The archiver the service offers for archive jobs.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "7zip")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA
    ${BRAMBLE_PACKAGE_BINARY_DIR}/conffiles ${BRAMBLE_PACKAGE_BINARY_DIR}/postinst
    ${BRAMBLE_PACKAGE_BINARY_DIR}/prerm ${BRAMBLE_PACKAGE_BINARY_DIR}/postrm)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
find_program(BRAMBLE_DPKG dpkg)
if(BRAMBLE_DPKG)
  execute_process(COMMAND ${BRAMBLE_DPKG} --print-architecture
                  OUTPUT_VARIABLE CPACK_DEBIAN_PACKAGE_ARCHITECTURE OUTPUT_STRIP_TRAILING_WHITESPACE)
endif()
include(CPack)
