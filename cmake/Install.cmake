# Installing like a Linux program: cmake --install and cpack -G DEB.
#   bin/orvisto32, bin/ovlaunch32        the two programs
#   lib/orvisto/                         the hook library (when it is built), the libavcodec and SMTP modules
#   share/orvisto/                       the shipped files, seeded into the per-user program folder
#   share/applications, icons, metainfo, mime, man
# Desktop entries name the programs without a folder, as installed programs are on the PATH.

set(OV_PACKAGING_DIR ${PROJECT_SOURCE_DIR}/packaging)

install(TARGETS orvisto32 ovlaunch32 RUNTIME DESTINATION bin)
if(TARGET ovtools32)
    install(TARGETS ovtools32 LIBRARY DESTINATION lib/orvisto)
endif()
install(TARGETS ovlibav ovsmtp LIBRARY DESTINATION lib/orvisto)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/data/ DESTINATION share/orvisto)

install(FILES ${OV_PACKAGING_DIR}/orvisto32.desktop DESTINATION share/applications)
install(FILES ${OV_PACKAGING_DIR}/com.velantic.Orvisto.metainfo.xml DESTINATION share/metainfo)
install(FILES ${OV_PACKAGING_DIR}/orvisto32-mime.xml DESTINATION share/mime/packages RENAME orvisto32.xml)
install(FILES ${OV_PACKAGING_DIR}/orvisto32.svg DESTINATION share/icons/hicolor/scalable/apps)

# The usual bitmap sizes, rendered from the scalable icon.
find_program(OV_RSVG_CONVERT rsvg-convert)
set(OV_ICON_FILES)
if(OV_RSVG_CONVERT)
    foreach(size 16 22 24 32 48 64 128 256)
        set(png ${CMAKE_BINARY_DIR}/icons/${size}x${size}/orvisto32.png)
        add_custom_command(OUTPUT ${png}
            COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/icons/${size}x${size}
            COMMAND ${OV_RSVG_CONVERT} -w ${size} -h ${size} -o ${png} ${OV_PACKAGING_DIR}/orvisto32.svg
            DEPENDS ${OV_PACKAGING_DIR}/orvisto32.svg VERBATIM)
        list(APPEND OV_ICON_FILES ${png})
        install(FILES ${png} DESTINATION share/icons/hicolor/${size}x${size}/apps)
    endforeach()
else()
    message(WARNING "rsvg-convert not found (package librsvg2-bin): only the scalable icon is installed")
endif()

# Manual pages, compressed as Debian keeps them.
find_program(OV_GZIP gzip REQUIRED)
set(OV_MAN_FILES)
foreach(page orvisto32.1 ovlaunch32.1)
    set(gz ${CMAKE_BINARY_DIR}/man/${page}.gz)
    add_custom_command(OUTPUT ${gz}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/man
        COMMAND ${OV_GZIP} -9n -c ${OV_PACKAGING_DIR}/${page} > ${gz}
        DEPENDS ${OV_PACKAGING_DIR}/${page})
    list(APPEND OV_MAN_FILES ${gz})
    install(FILES ${gz} DESTINATION share/man/man1)
endforeach()
add_custom_target(ov_install_files ALL DEPENDS ${OV_ICON_FILES} ${OV_MAN_FILES})

# cpack -G DEB: one package with the library dependencies computed by dpkg-shlibdeps.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME orvisto)
set(CPACK_PACKAGE_VENDOR Velantic)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "screen capture and picture tool")
set(CPACK_PACKAGE_DESCRIPTION
    "Orvisto captures the screen (desktop, shaped regions, windows, coordinates, timed series),\n"
    "edits the capture, saves nine picture formats plus its own, converts in batches, makes\n"
    "galleries, records AVI, prints, mails and browses pictures.")
set(CPACK_PACKAGE_CONTACT "Velantic <support@velantic.invalid>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES TRUE)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "desktop-file-utils, shared-mime-info, xdg-utils")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "sane-utils, cups-client")
include(CPack)
