# What the window adds to an install, and the Debian package of both programs
# (included by CMakeLists.txt in this folder, in its scope: it adds to
# `generated`).
# The window.
install(TARGETS razidediz RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# Desktop menu entry and AppStream metainfo.
install(FILES razidediz.desktop
  DESTINATION ${CMAKE_INSTALL_DATADIR}/applications
  RENAME ${RAZIDEDIZ_APP_ID}.desktop)
configure_file(razidediz.metainfo.xml.in "${out}/${RAZIDEDIZ_APP_ID}.metainfo.xml" @ONLY)
install(FILES "${out}/${RAZIDEDIZ_APP_ID}.metainfo.xml"
  DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# Icons: the SVG, and PNG renderings at the sizes that menus and docks ask for.
install(FILES razidediz.svg
  DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
if(RAZIDEDIZ_RSVG_CONVERT)
  foreach(size 16 22 24 32 48 64 128 256 512)
    set(png "${out}/icons/${size}x${size}/razidediz.png")
    add_custom_command(OUTPUT "${png}"
      COMMAND ${CMAKE_COMMAND} -E make_directory "${out}/icons/${size}x${size}"
      COMMAND ${RAZIDEDIZ_RSVG_CONVERT} --width ${size} --height ${size}
              --output "${png}" "${CMAKE_CURRENT_SOURCE_DIR}/razidediz.svg"
      DEPENDS razidediz.svg
      VERBATIM)
    list(APPEND generated "${png}")
    install(FILES "${png}"
      DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
  endforeach()
else()
  message(STATUS "rsvg-convert not found: the PNG icons are left out (the SVG is installed)")
endif()

# The window's manual page is written by hand.
configure_file(razidediz.1.in "${out}/razidediz.1" @ONLY)
razidediz_gzip("${out}/razidediz.1" gui_page)
list(APPEND generated "${gui_page}")
install(FILES "${gui_page}" DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# Documents of the package: its copyright and its changelog, whose newest
# entry must be this version.
file(STRINGS changelog.in changelog_head LIMIT_COUNT 1)
if(NOT changelog_head MATCHES "^razidediz \\(${PROJECT_VERSION}\\) ")
  message(FATAL_ERROR "packaging/changelog.in: its first entry is '${changelog_head}', not version ${PROJECT_VERSION}")
endif()
configure_file(changelog.in "${out}/changelog" @ONLY)
razidediz_gzip("${out}/changelog" changelog)
list(APPEND generated "${changelog}")
set(doc_dir ${CMAKE_INSTALL_DATADIR}/doc/razidediz)
install(FILES copyright "${changelog}" DESTINATION ${doc_dir})

# The Debian package: razidediz_<version>_<arch>.deb.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME razidediz)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Razidediz developers")
set(CPACK_PACKAGE_CONTACT "${RAZIDEDIZ_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
  "contest log converter to CR LF line ends")
set(CPACK_PACKAGE_DESCRIPTION_FILE "${CMAKE_CURRENT_SOURCE_DIR}/description.txt")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION hamradio)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${RAZIDEDIZ_PACKAGE_MAINTAINER}")
# Libraries come from dpkg-shlibdeps. Qt loads its platform plugins at run
# time, so no library names the package that holds them: without it the
# window cannot open on any display.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX "${CMAKE_INSTALL_PREFIX}")
include(CPack)
