# Installation and the Debian package (scripts/package.sh): the console and
# its tools in PREFIX/bin, the skin and sounds in PREFIX/share/nuoconsole/Lib
# (where an installed console looks for them), the administrator's
# Config_CTI.ini and the lists new users start with in /etc/nuoconsole, a
# menu entry and its icon. Dependencies come from the libraries the programs
# link (dpkg-shlibdeps).
include(GNUInstallDirs)

install(TARGETS nuoconsole nuoconsole-config nuo-ctimanager nuo-sipua nuoconsole-cti-replay
        RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${NUO_DATA_DIR}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/nuoconsole/Lib)

# The administrator's files a fresh configuration has, written by the
# provisioning tool: Config_CTI.ini, and the queue, extension and parking-lot
# files every new user's own copies are made from (empty lists until the
# administrator fills them in).
set(NUO_PACKAGE_ETC ${CMAKE_BINARY_DIR}/package/etc)
set(NUO_PACKAGE_INIT ${CMAKE_BINARY_DIR}/package/init)
set(NUO_ADMIN_FILES
  ${NUO_PACKAGE_ETC}/Config_CTI.ini
  ${NUO_PACKAGE_ETC}/Config_Queues.ini
  ${NUO_PACKAGE_ETC}/Config_Peers.ini
  ${NUO_PACKAGE_ETC}/Config_Parkinglot.ini)
add_custom_command(
  OUTPUT ${NUO_ADMIN_FILES}
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${NUO_PACKAGE_INIT}
  COMMAND $<TARGET_FILE:nuoconsole-config> --app-dir ${NUO_PACKAGE_INIT}/app
          --user-dir ${NUO_PACKAGE_INIT}/user init
  COMMAND ${CMAKE_COMMAND} -E make_directory ${NUO_PACKAGE_ETC}
  COMMAND ${CMAKE_COMMAND} -E copy ${NUO_PACKAGE_INIT}/app/Lib/Config_CTI.ini
          ${NUO_PACKAGE_INIT}/user/Lib/Config_Queues.ini
          ${NUO_PACKAGE_INIT}/user/Lib/Config_Peers.ini
          ${NUO_PACKAGE_INIT}/user/Lib/Config_Parkinglot.ini ${NUO_PACKAGE_ETC}/
  DEPENDS nuoconsole-config
  COMMENT "Default administrator's files for the package")
add_custom_target(nuo_package_files DEPENDS ${NUO_ADMIN_FILES})
install(FILES ${NUO_ADMIN_FILES} DESTINATION /etc/nuoconsole)

install(FILES ${PROJECT_SOURCE_DIR}/data/desktop/nuoconsole.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_SOURCE_DIR}/src/ui/art/handset.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps RENAME nuoconsole.svg)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME nuoconsole)
set(CPACK_PACKAGE_VENDOR Velmora)
set(CPACK_PACKAGE_CONTACT "Velmora <nuoconsole@velmora.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "SIP softphone and attendant console for Asterisk-style PBXs")
set(CPACK_PACKAGE_DESCRIPTION
    "Nuo Console lets a company's telephonist answer, hold, park and transfer calls,\
 with the PBX's queues, extensions and parking lot live beside the phone.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION comm)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-open-sans, pulseaudio | pipewire-pulse")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${PROJECT_SOURCE_DIR}/data/debian/conffiles)
set(CPACK_STRIP_FILES ON)
include(CPack)
