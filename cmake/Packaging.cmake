# The Debian package, made by CPack from a package build:
#   cmake --preset package && cmake --build --preset package && cpack --config build/package/CPackConfig.cmake -B build/package
# Besides what every install puts in place, the package carries its copyright file in Debian's
# machine-readable form and a Debian changelog.
set(VORLAPINE_MAINTAINER "The Vorlapine authors <vorlapine@authors.invalid>"
    CACHE STRING "Maintainer of the Debian package, as Name <address>")
set(VORLAPINE_DEB_REVISION 1 CACHE STRING "Debian revision of the package")

if(VORLAPINE_PACKAGE)
  # Licence texts as a copyright file holds them: each line indented, empty lines as " .".
  function(vorlapine_licence_text variable path first_line)
    file(READ ${path} text)
    string(FIND "${text}" "${first_line}" start)
    string(SUBSTRING "${text}" ${start} -1 text)
    string(STRIP "${text}" text)
    string(REGEX REPLACE "\n\n" "\n.\n" text "${text}")
    string(REGEX REPLACE "\n" "\n " text "${text}")
    set(${variable} " ${text}" PARENT_SCOPE)
  endfunction()
  vorlapine_licence_text(VORLAPINE_MIT_TEXT ${PROJECT_SOURCE_DIR}/LICENSE "Permission is hereby granted")
  vorlapine_licence_text(VORLAPINE_FONT_TEXT ${PROJECT_SOURCE_DIR}/w32/font_data.LICENSE "Permission is hereby granted")
  configure_file(${PROJECT_SOURCE_DIR}/docs/copyright.in ${CMAKE_BINARY_DIR}/deb/copyright @ONLY)

  execute_process(COMMAND ${CMAKE_COMMAND} -E env LC_ALL=C TZ=UTC date -R -d "${VORLAPINE_RELEASE_DATE} 12:00"
                  OUTPUT_VARIABLE VORLAPINE_RELEASE_RFC2822 OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
  configure_file(${PROJECT_SOURCE_DIR}/docs/changelog.Debian.in ${CMAKE_BINARY_DIR}/deb/changelog.Debian @ONLY)
  add_custom_command(
    OUTPUT ${CMAKE_BINARY_DIR}/deb/changelog.Debian.gz
    COMMAND ${GZIP} -9nc changelog.Debian > changelog.Debian.gz
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/deb
    DEPENDS ${CMAKE_BINARY_DIR}/deb/changelog.Debian)
  add_custom_target(vorlapine-deb-changelog ALL DEPENDS ${CMAKE_BINARY_DIR}/deb/changelog.Debian.gz)
  install(FILES ${CMAKE_BINARY_DIR}/deb/copyright ${CMAKE_BINARY_DIR}/deb/changelog.Debian.gz
          DESTINATION ${CMAKE_INSTALL_DOCDIR})
  install(FILES ${PROJECT_SOURCE_DIR}/docs/vorlapine.lintian-overrides
          DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME vorlapine)
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vorlapine)
set(CPACK_PACKAGE_VENDOR "The Vorlapine authors")
set(CPACK_PACKAGE_CONTACT "${VORLAPINE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "side-scrolling shooter in the night sky")
set(CPACK_PACKAGE_DESCRIPTION
"Fly a figure in a long coat across a drifting night sky and shoot the heads
that come in from the right. At exactly 1000 points the boss arrives: a huge
head that wanders the sky, flies into a rage every few seconds and carries
999999 hit points.

Play with the arrow keys and Space, or with a game controller, in a window
or fullscreen (F11); nothing is saved, and every game starts at 0.")
set(CPACK_PACKAGE_FILE_NAME "vorlapine_${PROJECT_VERSION}-${VORLAPINE_DEB_REVISION}")
set(CPACK_STRIP_FILES ON)
# The install prefix stays /usr inside the install rules, so the desktop entry names
# /usr/games/vorlapine and not the staging folder.
set(CPACK_SET_DESTDIR ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE ${VORLAPINE_DEB_REVISION})
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Draws the window's frame and title on a Wayland desktop.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS libdecor-0-plugin-1-cairo)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)

# The time every member of the package carries (the ar and tar headers, the gzip header of
# control.tar.gz), for which CPack reads SOURCE_DATE_EPOCH: the builder's when set, else the
# time of the last commit, else noon UTC of the release date. Taken here, when configuring, and
# handed to cpack in a file of its own, so that two builds of the same source give the same
# bytes with nothing set by hand.
set(VORLAPINE_SOURCE_DATE_EPOCH "$ENV{SOURCE_DATE_EPOCH}")
if(VORLAPINE_SOURCE_DATE_EPOCH STREQUAL "")
  find_package(Git QUIET)
  if(Git_FOUND)
    execute_process(COMMAND ${GIT_EXECUTABLE} log -1 --format=%ct
                    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
                    OUTPUT_VARIABLE VORLAPINE_SOURCE_DATE_EPOCH OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  endif()
endif()
if(NOT VORLAPINE_SOURCE_DATE_EPOCH MATCHES "^[0-9]+$")
  execute_process(COMMAND ${CMAKE_COMMAND} -E env TZ=UTC date -d "${VORLAPINE_RELEASE_DATE} 12:00" +%s
                  OUTPUT_VARIABLE VORLAPINE_SOURCE_DATE_EPOCH OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
endif()
file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/CPackSourceDate.cmake @ONLY CONTENT [[
if("$ENV{SOURCE_DATE_EPOCH}" STREQUAL "")
  set(ENV{SOURCE_DATE_EPOCH} @VORLAPINE_SOURCE_DATE_EPOCH@)
endif()
]])
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_BINARY_DIR}/CPackSourceDate.cmake)
include(CPack)
