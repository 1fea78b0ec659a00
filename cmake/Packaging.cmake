# Installation and the Debian package (scripts/package.sh): the console and
# its tools in PREFIX/bin, the skin and sounds in PREFIX/share/nuoconsole/Lib
# (where an installed console looks for them), the administrator's
# Config_CTI.ini and the lists new users start with in /etc/nuoconsole, a
# menu entry and its icon, the tel:/callto: link handler (nuoconsole-dial and
# its hidden entry), a manual page per program made from its --help, the
# CTI manager's systemd unit (disabled) and the Debian copyright and
# changelog. Dependencies come from the libraries the programs link
# (dpkg-shlibdeps).
include(GNUInstallDirs)

set(NUO_PACKAGED_PROGRAMS nuoconsole nuoconsole-config nuo-ctimanager nuo-sipua nuoconsole-cti-replay)
install(TARGETS ${NUO_PACKAGED_PROGRAMS} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(PROGRAMS ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/nuoconsole-dial
        DESTINATION ${CMAKE_INSTALL_BINDIR})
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

install(FILES ${PROJECT_SOURCE_DIR}/data/debian/ctimanager.conf DESTINATION /etc/nuoconsole)
install(FILES ${PROJECT_SOURCE_DIR}/data/debian/nuo-ctimanager.service
        DESTINATION /lib/systemd/system)

# Manual pages: each program's --help and --version, through help2man.
set(NUO_MAN_DIR ${CMAKE_BINARY_DIR}/package/man)
set(NUO_MAN_NAMES
  "nuoconsole|SIP softphone and attendant console for Asterisk-style PBXs"
  "nuoconsole-config|read and write the configuration files of Nuo Console"
  "nuo-ctimanager|CTI manager server feeding Nuo Console with the PBX state"
  "nuo-sipua|drive Nuo Console's SIP user agent from JSON lines"
  "nuoconsole-cti-replay|run Nuo Console's CTI stream code over a recorded stream"
  "nuoconsole-dial|dial a tel: or callto: link in the running Nuo Console")
set(NUO_MAN_PAGES)
foreach(entry ${NUO_MAN_NAMES})
  string(REPLACE "|" ";" entry "${entry}")
  list(GET entry 0 program)
  list(GET entry 1 summary)
  if(program STREQUAL "nuoconsole-dial")
    set(executable ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/nuoconsole-dial)
    set(depends ${executable})
  else()
    set(executable $<TARGET_FILE:${program}>)
    set(depends ${program})
  endif()
  set(page ${NUO_MAN_DIR}/${program}.1.gz)
  add_custom_command(
    OUTPUT ${page}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${NUO_MAN_DIR}
    COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen
            help2man --no-info --section=1 --source=Velmora "--name=${summary}"
            --output=${NUO_MAN_DIR}/${program}.1 ${executable}
    COMMAND gzip -9nf ${NUO_MAN_DIR}/${program}.1
    DEPENDS ${depends}
    COMMENT "Manual page of ${program}"
    VERBATIM)
  list(APPEND NUO_MAN_PAGES ${page})
endforeach()

# The Debian changelog, compressed without a time stamp (reproducible).
set(NUO_DEBIAN_CHANGELOG ${CMAKE_BINARY_DIR}/package/changelog.Debian.gz)
add_custom_command(
  OUTPUT ${NUO_DEBIAN_CHANGELOG}
  COMMAND gzip -9nc ${PROJECT_SOURCE_DIR}/data/debian/changelog > ${NUO_DEBIAN_CHANGELOG}
  DEPENDS ${PROJECT_SOURCE_DIR}/data/debian/changelog)
add_custom_target(nuo_package_docs DEPENDS ${NUO_MAN_PAGES} ${NUO_DEBIAN_CHANGELOG})
install(FILES ${NUO_MAN_PAGES} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${NUO_DEBIAN_CHANGELOG} ${PROJECT_SOURCE_DIR}/data/debian/copyright
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/nuoconsole)

install(FILES ${PROJECT_SOURCE_DIR}/data/desktop/nuoconsole.desktop
              ${PROJECT_SOURCE_DIR}/data/desktop/nuoconsole-dial.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_SOURCE_DIR}/src/ui/art/handset.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps RENAME nuoconsole.svg)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME nuoconsole)
set(CPACK_PACKAGE_VENDOR Velmora)
set(CPACK_PACKAGE_CONTACT "Velmora <nuoconsole@velmora.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "SIP softphone and attendant console for Asterisk-style PBXs")
# The extended description: lines of at most 80 characters.
set(CPACK_PACKAGE_DESCRIPTION
    "Nuo Console lets a company's telephonist answer, hold, park and transfer\n\
calls, with the PBX's queues, extensions and parking lot live beside the\n\
phone. It includes the CTI manager service that follows Asterisk's manager\n\
interface, and the handler of tel: and callto: links.")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION comm)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-open-sans, pulseaudio | pipewire-pulse, xdg-utils")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${PROJECT_SOURCE_DIR}/data/debian/conffiles)
set(CPACK_STRIP_FILES ON)
include(CPack)
