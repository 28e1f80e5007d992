# Installation in the usual places of a desktop program, and the Debian package.
#
#   cmake --install build --prefix /usr        the program, the simulator, the translation,
#                                              the desktop entry, icons and AppStream metainfo
#   cd build && cpack -G DEB                   zozide-settings_<version>_<arch>.deb
#
# The installed program finds its translation in ../share/zozide-settings/translations beside
# its own folder, so the installed tree can live under any prefix.
include(GNUInstallDirs)

set(ZOZIDE_APP_ID org.zozide.ZozideSettings)
set(ZOZIDE_PACKAGING_DIR ${PROJECT_SOURCE_DIR}/packaging)

install(TARGETS zozide-settings zozide-sim RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${CMAKE_BINARY_DIR}/bin/language_ru.qm
        DESTINATION ${CMAKE_INSTALL_DATADIR}/zozide-settings/translations)
install(FILES ${ZOZIDE_PACKAGING_DIR}/${ZOZIDE_APP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${ZOZIDE_PACKAGING_DIR}/${ZOZIDE_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${ZOZIDE_PACKAGING_DIR}/icons/zozide-settings.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
# The PNG sizes are rendered from the SVG by packaging/icons/render.sh and committed.
foreach(size 16 32 48 64 128 256)
  install(FILES ${ZOZIDE_PACKAGING_DIR}/icons/zozide-settings-${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
          RENAME zozide-settings.png)
endforeach()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zozide-settings)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Zozide")
set(CPACK_PACKAGE_CONTACT "Zozide service <service@zozide.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Service and tuning tool for networked Zozide valve controllers")
set(CPACK_PACKAGE_DESCRIPTION
    "Talks UDP to up to ten electro-hydraulic valve controllers: live measurements, settings, "
    "reserve copies, automatic calibration and tuning, test responses. Includes the controller "
    "simulator zozide-sim.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
include(CPack)

# The metadata passes the desktop tools' own checks, and an install into a scratch prefix holds
# every file in its place and a program that answers --version.
if(ZOZIDE_BUILD_TESTS)
  add_test(NAME packaging_install
           COMMAND bash ${ZOZIDE_PACKAGING_DIR}/check-install.sh ${CMAKE_BINARY_DIR}
                   ${ZOZIDE_APP_ID})
  set_tests_properties(packaging_install PROPERTIES LABELS packaging TIMEOUT 120
                       SKIP_RETURN_CODE 77)
endif()
