# Installed like a desktop program: the three programs to bin/, read-only data (the guides
# included) to share/zahlora/, README and licence to share/doc/zahlora/, the desktop entry, icon,
# AppStream metainfo, file type of tip files, man pages and bash completion, and the bundled
# history as CSV for zahlora-site's service to share/zahlora-site/. debian/ splits the install
# into the packages zahlora and zahlora-site; scripts/install-check.sh checks them.
include(GNUInstallDirs)

set(ZAHLORA_APP_ID de.tessmar.Zahlora)
set(ZAHLORA_VERSION ${PROJECT_VERSION})
set(ZAHLORA_SHARE_DIR ${CMAKE_BINARY_DIR}/share)

# The icon, drawn by make-icons.
set(ZAHLORA_ICON_SIZES 16 24 32 48 64 128 256)
set(ZAHLORA_ICON_OUTPUTS ${ZAHLORA_SHARE_DIR}/icons/hicolor/scalable/apps/${ZAHLORA_APP_ID}.svg)
foreach(size ${ZAHLORA_ICON_SIZES})
    list(APPEND ZAHLORA_ICON_OUTPUTS ${ZAHLORA_SHARE_DIR}/icons/hicolor/${size}x${size}/apps/${ZAHLORA_APP_ID}.png)
endforeach()
add_custom_command(OUTPUT ${ZAHLORA_ICON_OUTPUTS}
    COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR=${CMAKE_BINARY_DIR}/tools-runtime
            $<TARGET_FILE:make-icons> ${ZAHLORA_SHARE_DIR}/icons/hicolor
    DEPENDS make-icons ${PROJECT_SOURCE_DIR}/src/ui/BallIcon.cpp
    COMMENT "Drawing the program's icon"
    VERBATIM)

# Files that carry the version.
configure_file(${PROJECT_SOURCE_DIR}/data/desktop/${ZAHLORA_APP_ID}.metainfo.xml
               ${ZAHLORA_SHARE_DIR}/metainfo/${ZAHLORA_APP_ID}.metainfo.xml @ONLY)
foreach(page zahlora zahlora-site)
    configure_file(${PROJECT_SOURCE_DIR}/docs/man/${page}.1 ${ZAHLORA_SHARE_DIR}/man/man1/${page}.1 @ONLY)
endforeach()

# zahlora-cli's man page and bash completion are written from the tool's own option tables by
# the target zahlora_cli_docs (src/cli) into <build>/share/man/man1/zahlora-cli.1 and
# <build>/share/bash-completion/completions/zahlora-cli.
add_custom_target(zahlora_install_files ALL DEPENDS ${ZAHLORA_ICON_OUTPUTS} zahlora_cli_docs zahlora_data)

install(TARGETS zahlora zahlora-cli zahlora-site RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# Read-only data, found by the programs in bin/../share/zahlora or with QStandardPaths.
set(ZAHLORA_INSTALL_DATADIR ${CMAKE_INSTALL_DATADIR}/zahlora)
install(FILES ${ZAHLORA_BIN_DIR}/ZahlenAU.dat ${ZAHLORA_BIN_DIR}/yippee.wav DESTINATION ${ZAHLORA_INSTALL_DATADIR})
install(DIRECTORY ${ZAHLORA_BIN_DIR}/land/ DESTINATION ${ZAHLORA_INSTALL_DATADIR}/land)
install(DIRECTORY ${ZAHLORA_BIN_DIR}/Script/ DESTINATION ${ZAHLORA_INSTALL_DATADIR}/Script)
# The guides are opened by "Hilfe", so they are data the program reads, not documentation a
# system may leave out (Debian's path-exclude of /usr/share/doc).
install(FILES ${ZAHLORA_BIN_DIR}/Kugelwerk.pdf ${ZAHLORA_BIN_DIR}/Kugelwerk.en.pdf DESTINATION ${ZAHLORA_INSTALL_DATADIR})
install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/zahlora)
# zahlora-site's service serves a copy of this until it is given newer draws.
install(FILES ${PROJECT_SOURCE_DIR}/data/saturday-lotto-1986-2025.csv DESTINATION ${CMAKE_INSTALL_DATADIR}/zahlora-site)

# The desktop's view of the program.
install(FILES ${PROJECT_SOURCE_DIR}/data/desktop/${ZAHLORA_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${ZAHLORA_SHARE_DIR}/metainfo/${ZAHLORA_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${PROJECT_SOURCE_DIR}/data/desktop/${ZAHLORA_APP_ID}.mime.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages RENAME ${ZAHLORA_APP_ID}.xml)
install(DIRECTORY ${ZAHLORA_SHARE_DIR}/icons/ DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)
install(FILES ${ZAHLORA_SHARE_DIR}/man/man1/zahlora.1 ${ZAHLORA_SHARE_DIR}/man/man1/zahlora-site.1
              ${ZAHLORA_SHARE_DIR}/man/man1/zahlora-cli.1
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${ZAHLORA_SHARE_DIR}/bash-completion/completions/zahlora-cli
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)
