# cmake --install <build> --prefix <prefix>: the program, its menu entry and its icons, laid out
# as the desktop's menus and icon themes look for them.
include(GNUInstallDirs)
# Folders made by the install are 0755 whatever the umask, as a package needs them.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

install(TARGETS kalmoria RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES data/kalmoria.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)

set(KALMORIA_ICON_THEME_DIR ${CMAKE_INSTALL_DATADIR}/icons/hicolor)
foreach(size 32 48 64 128 256)
    install(FILES data/icons/kalmoria-${size}.png
        DESTINATION ${KALMORIA_ICON_THEME_DIR}/${size}x${size}/apps
        RENAME kalmoria.png)
endforeach()
install(FILES data/icons/kalmoria.svg DESTINATION ${KALMORIA_ICON_THEME_DIR}/scalable/apps)
