# The Debian package (make deb, or cpack -G DEB in a build folder): what cmake --install
# lays out, plus the software centres' entry, the manual page and Debian's own documents.
# CPack builds it from this very build, so the package holds the program the tests ran;
# dpkg-shlibdeps works out Depends from the libraries the program links.

# The project has no public home yet: reserved example names until it has one.
set(KALMORIA_HOMEPAGE "https://kalmoria.example")
set(KALMORIA_APP_ID "example.kalmoria.Kalmoria")
set(KALMORIA_MAINTAINER
    "The Kalmoria developers <maintainers@users.noreply.c-seed-6c8854a2.example>")

set(generated ${CMAKE_BINARY_DIR}/package)
configure_file(data/kalmoria.metainfo.xml.in ${generated}/${KALMORIA_APP_ID}.metainfo.xml @ONLY)
configure_file(data/kalmoria.1.in ${generated}/kalmoria.1 @ONLY)
configure_file(packaging/changelog.in ${generated}/changelog @ONLY)

# Debian keeps manual pages and changelogs compressed, without a time stamp.
find_program(KALMORIA_GZIP gzip REQUIRED)
foreach(name kalmoria.1 changelog)
    add_custom_command(OUTPUT ${generated}/${name}.gz
        COMMAND ${KALMORIA_GZIP} -9nc ${generated}/${name} > ${generated}/${name}.gz
        DEPENDS ${generated}/${name}
        VERBATIM)
endforeach()
add_custom_target(kalmoria_documents ALL
    DEPENDS ${generated}/kalmoria.1.gz ${generated}/changelog.gz)

install(FILES ${generated}/${KALMORIA_APP_ID}.metainfo.xml
    DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${generated}/kalmoria.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES packaging/copyright ${generated}/changelog.gz
    DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/kalmoria)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kalmoria)
set(CPACK_PACKAGE_VENDOR "The Kalmoria developers")
set(CPACK_PACKAGE_CONTACT ${KALMORIA_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "font viewer with a Japanese interface")
set(CPACK_PACKAGE_DESCRIPTION [[
Kalmoria lists every installed font family with a short sample drawn in
the family itself, and shows the selected family in a large preview whose
text can be edited and whose size follows the mouse wheel.

The list can be narrowed to Japanese, English or symbol fonts, to TrueType
fonts, and with or without vertical faces. The family name can be copied
to the clipboard and the fonts folder opened. The interface is in Japanese.
]])
set(CPACK_PACKAGE_INSTALL_DIRECTORY kalmoria)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${KALMORIA_HOMEPAGE})
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
include(CPack)
