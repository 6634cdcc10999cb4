# Installing the program with its launcher, icon, AppStream metadata, manual page, licence and
# changelog, and the Debian package CPack makes of that.
include(GNUInstallDirs)
# Folders as Debian has them, whatever the umask of whoever builds.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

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

# The manual page and the changelog are compressed as Debian's tools do: the most, and without the
# file's name and time, so that the package does not depend on when or where it was built.
find_program(GZIP gzip REQUIRED)
set(gzipped)
foreach(name veltra.1 changelog)
  add_custom_command(OUTPUT ${made}/${name}.gz
    COMMAND ${CMAKE_COMMAND} -E copy ${packaging}/${name} ${made}/${name}
    COMMAND ${GZIP} -9nf ${made}/${name}
    DEPENDS ${packaging}/${name}
    VERBATIM)
  list(APPEND gzipped ${made}/${name}.gz)
endforeach()
add_custom_target(veltra_docs ALL DEPENDS ${gzipped})

install(TARGETS veltra RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS veltra-window RUNTIME DESTINATION ${VELTRA_WINDOW_DIR})
install(TARGETS veltra-export LIBRARY DESTINATION ${VELTRA_WINDOW_DIR})
# A stripped install also drops the compilers' version notes, as Debian's own strip step does.
install(CODE "
  if(CMAKE_INSTALL_DO_STRIP)
    foreach(program ${CMAKE_INSTALL_BINDIR}/veltra ${VELTRA_WINDOW_DIR}/veltra-window ${VELTRA_WINDOW_DIR}/veltra-export.so)
      execute_process(COMMAND ${CMAKE_OBJCOPY} --remove-section=.comment
        \$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/\${program} COMMAND_ERROR_IS_FATAL ANY)
    endforeach()
  endif()")
install(FILES ${made}/${VELTRA_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${made}/${VELTRA_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${packaging}/veltra.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
  RENAME ${VELTRA_APP_ID}.svg)
install(FILES ${made}/veltra.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${packaging}/copyright ${made}/changelog.gz DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/veltra)
install(FILES ${packaging}/lintian-overrides DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME veltra)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME veltra)
set(CPACK_PACKAGE_VENDOR "The Veltra developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "plot the thermal radiation of blackbodies")
# The lines as the package shows them: Debian wants them under 80 columns.
set(CPACK_PACKAGE_DESCRIPTION
  "Veltra computes the thermal radiation of blackbodies by Planck's law. For up
to ten temperatures typed on one line, in kelvin, Celsius or Fahrenheit, it
reports the wavelength at which each radiates most (Wien's law) and plots
their spectral exitance against wavelength, with the edges of the visible band
and a legend.

The plot can be printed on the default CUPS printer, saved as a PDF, SVG or
PNG file, or written by a script without a window (veltra --export).")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# The project has neither a domain nor a mail address: .invalid is the name reserved for that (RFC 2606).
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "The Veltra developers <veltra@veltra.invalid>")
set(CPACK_DEBIAN_PACKAGE_SECTION science)
# The libraries the program links come from dpkg-shlibdeps; what it loads or reads at run time
# does not show in the binary: the fonts it draws with and Qt's platform plugins.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# libcups2 is loaded on the first print rather than linked, so dpkg-shlibdeps cannot see it.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core, fonts-urw-base35, qt6-qpa-plugins, libcups2")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-wayland")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "cups")
# Time stamps in the package are SOURCE_DATE_EPOCH's, else the last commit's, else the changelog's;
# found when cpack runs, so a package made later from the same commit is the same file.
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_SOURCE_DIR}/cmake/PackageTime.cmake)
set(CPACK_POST_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/PackageModes.cmake)
set(CPACK_VELTRA_SOURCE_DIR ${PROJECT_SOURCE_DIR})
include(CPack)
