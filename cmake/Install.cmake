# The installed layout and the Debian package.
#   <prefix>/lib/bingo/        the program and its sounds, side by side (it finds them there)
#   <prefix>/bin/bingo         a relative link to the program
#   <prefix>/share/...         desktop entry, AppStream metainfo, icons, the licence
#                              (share/doc/bingo/copyright)
set(BINGO_APP_ID jp.toramu.Bingo)

# Qt's project set-up asks for an $ORIGIN run path; the program links only system libraries.
set_target_properties(bingo PROPERTIES INSTALL_RPATH "")
install(TARGETS bingo RUNTIME DESTINATION lib/bingo)
install(FILES ${BINGO_SOUNDS} DESTINATION lib/bingo)

# install(FILES) copies a link as a link.
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/install-link)
file(CREATE_LINK ../lib/bingo/bingo ${CMAKE_BINARY_DIR}/install-link/bingo SYMBOLIC)
install(FILES ${CMAKE_BINARY_DIR}/install-link/bingo DESTINATION bin)

set(desktop ${CMAKE_SOURCE_DIR}/assets/desktop)
install(FILES ${desktop}/${BINGO_APP_ID}.desktop DESTINATION share/applications)
install(FILES ${desktop}/${BINGO_APP_ID}.metainfo.xml DESTINATION share/metainfo)

# The licence as Debian's machine-readable copyright file: LICENSE's text below its heading,
# each line indented by one blank and an empty line written as " .".
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/LICENSE)
file(STRINGS ${CMAKE_SOURCE_DIR}/LICENSE license_lines)
list(REMOVE_AT license_lines 0)
set(copyright "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\nUpstream-Name: bingo\n\nFiles: *\nCopyright: 2026 the BINGO developers\nLicense: MIT\n")
set(first TRUE)
foreach(line IN LISTS license_lines)
  if(first AND line STREQUAL "")
    continue()
  endif()
  set(first FALSE)
  if(line STREQUAL "")
    string(APPEND copyright " .\n")
  else()
    string(APPEND copyright " ${line}\n")
  endif()
endforeach()
file(WRITE ${CMAKE_BINARY_DIR}/install-doc/copyright "${copyright}")
install(FILES ${CMAKE_BINARY_DIR}/install-doc/copyright DESTINATION share/doc/bingo)

set(icons ${CMAKE_SOURCE_DIR}/assets/icons)
install(FILES ${icons}/bingo.svg DESTINATION share/icons/hicolor/scalable/apps RENAME ${BINGO_APP_ID}.svg)
foreach(size 16 24 32 48 64 128 256)
  install(FILES ${icons}/bingo-${size}.png DESTINATION share/icons/hicolor/${size}x${size}/apps
          RENAME ${BINGO_APP_ID}.png)
endforeach()

# Debian package (scripts/package). dpkg-shlibdeps adds the libraries the program links
# (libmpg123 decodes the sounds); the rest is what it loads at run time: GStreamer's source of
# the decoded sound and its sinks, and the Japanese faces (Black for the big number).
set(BINGO_PACKAGE_MAINTAINER "BINGO developers" CACHE STRING "Maintainer field of the Debian package")
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME bingo)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Bingo number caller for parties (Japanese interface)")
set(CPACK_PACKAGE_DESCRIPTION "Shows each drawn number in huge type for a projector, with a drum roll,\na board of called numbers and a chance event that hands a draw to a roster member.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${BINGO_PACKAGE_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "libqt6widgets6, gstreamer1.0-plugins-base, gstreamer1.0-plugins-good, fonts-noto-cjk, fonts-noto-cjk-extra")
# Recommended, not required: the program runs on X11 and XWayland without it, and apt installs
# recommendations by default, so a Wayland session gets the native, sharply scaled window.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-wayland")
set(CPACK_STRIP_FILES ON)
include(CPack)
