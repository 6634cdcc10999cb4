# Installing the program with its launcher, icon and AppStream metadata, and the Debian package
# CPack makes of that.
include(GNUInstallDirs)

# The date of the release PROJECT_VERSION names, for the metadata's release list.
set(VELTRA_RELEASE_DATE 2026-12-22)

set(packaging ${PROJECT_SOURCE_DIR}/packaging)
set(made ${PROJECT_BINARY_DIR}/packaging)
configure_file(${packaging}/veltra.desktop.in ${made}/${VELTRA_APP_ID}.desktop @ONLY)
configure_file(${packaging}/veltra.metainfo.xml.in ${made}/${VELTRA_APP_ID}.metainfo.xml @ONLY)

# The PNG icons are drawn from the SVG at build time.
find_program(RSVG_CONVERT rsvg-convert REQUIRED)
set(icons)
foreach(size 48 128 256)
  set(png ${made}/icons/${size}/${VELTRA_APP_ID}.png)
  add_custom_command(OUTPUT ${png}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${made}/icons/${size}
    COMMAND ${RSVG_CONVERT} -w ${size} -h ${size} -o ${png} ${packaging}/veltra.svg
    DEPENDS ${packaging}/veltra.svg
    VERBATIM)
  list(APPEND icons ${png})
  install(FILES ${png} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
add_custom_target(veltra_icons ALL DEPENDS ${icons})

install(TARGETS veltra RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS veltra-window veltra-export RUNTIME DESTINATION ${VELTRA_WINDOW_DIR})
install(FILES ${made}/${VELTRA_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${made}/${VELTRA_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${packaging}/veltra.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
  RENAME ${VELTRA_APP_ID}.svg)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME veltra)
set(CPACK_PACKAGE_VENDOR "The Veltra developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "plot the thermal radiation of blackbodies")
set(CPACK_PACKAGE_DESCRIPTION
  "Veltra computes and plots the spectral radiance of blackbodies (Planck's law) at up to ten
temperatures typed on one line, reports each one's peak wavelength (Wien's law), and prints the
plot on the default CUPS printer.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "The Veltra developers")
set(CPACK_DEBIAN_PACKAGE_SECTION science)
# The libraries the program links come from dpkg-shlibdeps; what it loads or reads at run time
# does not show in the binary: the fonts it draws with and Qt's platform plugins.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# libcups2 is loaded on the first print rather than linked, so dpkg-shlibdeps cannot see it.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core, fonts-urw-base35, qt6-qpa-plugins, libcups2")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-wayland")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "cups")
include(CPack)
