# What `cmake --install` puts beside the program: its data, the desktop's menu
# entry and icons, the software centres' listing and the manual page. Paths are
# relative to the prefix, so the same rules serve /usr/local, ~/.local and the
# package (tools/cmake/package.cmake).

# An installed game finds its sounds, pictures and video under the data
# directory (see src/engine/assets.h). Of the icons it reads only the window's
# own; the desktop finds the others in the hicolor theme.
install(DIRECTORY assets/ DESTINATION ${CMAKE_INSTALL_DATADIR}/pricklet PATTERN icons EXCLUDE)
install(FILES assets/icons/pricklet-256.png DESTINATION ${CMAKE_INSTALL_DATADIR}/pricklet/icons)

# The menu entry and its icon, the pet, drawn for each size menus, panels and
# docks ask for (tools/make-icons.sh).
install(FILES data/pricklet.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
set(PRICKLET_ICON_SIZES 16 22 24 32 48 64 128 256 512)
foreach(size IN LISTS PRICKLET_ICON_SIZES)
  install(FILES assets/icons/pricklet-${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME pricklet.png)
endforeach()
install(FILES assets/icons/pricklet.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

# The software centres' listing. Its screenshots are data/screenshots/,
# published at this address.
set(PRICKLET_SCREENSHOT_URL "https://pricklet.example.org/screenshots"
    CACHE STRING "Where the software centres fetch the screenshots of data/screenshots/ from")
configure_file(data/org.pricklet.Pricklet.metainfo.xml.in ${PROJECT_BINARY_DIR}/org.pricklet.Pricklet.metainfo.xml
               @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/org.pricklet.Pricklet.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

configure_file(data/pricklet.6.in ${PROJECT_BINARY_DIR}/pricklet.6 @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/pricklet.6 DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
