# Installation under a prefix (cmake --install) and the Debian package (cpack, scripts/package):
# the program, the simulator and the menu launcher in bin/, the desktop entry, the icon, the
# AppStream metainfo, the man page, the copyright file and the changelog in share/.
if(QUOVERA_CORE_ONLY OR WIN32)
    return()
endif()
include(GNUInstallDirs)

set(packaging_sources ${PROJECT_SOURCE_DIR}/packaging)
set(packaging_generated ${PROJECT_BINARY_DIR}/packaging)
# The maintainer of the package and its changelog; the address is not a real one (yet).
set(QUOVERA_MAINTAINER "Quovera developers <developers@quovera.invalid>")
configure_file(${packaging_sources}/quovera.1.in ${packaging_generated}/quovera.1 @ONLY)
# The changelog as Debian packages keep it: compressed with gzip -9n, so that the same text
# gives the same bytes.
configure_file(${packaging_sources}/changelog.in ${packaging_generated}/changelog @ONLY)
execute_process(COMMAND gzip -9nc ${packaging_generated}/changelog
                OUTPUT_FILE ${packaging_generated}/changelog.Debian.gz COMMAND_ERROR_IS_FATAL ANY)
# man quovera-home and man quovera-sim show the same page.
foreach(page quovera-home quovera-sim)
    file(WRITE ${packaging_generated}/${page}.1 ".so man1/quovera.1\n")
endforeach()

install(TARGETS quovera quovera-sim RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(PROGRAMS ${packaging_sources}/quovera-home DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${packaging_sources}/quovera.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${packaging_sources}/quovera.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${packaging_sources}/cz.quovera.quovera.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${packaging_generated}/quovera.1 ${packaging_generated}/quovera-home.1
              ${packaging_generated}/quovera-sim.1
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${packaging_sources}/copyright ${packaging_generated}/changelog.Debian.gz
        DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quovera)
set(CPACK_PACKAGE_CONTACT "${QUOVERA_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "PC side of an engine-balancing instrument")
string(JOIN "" CPACK_PACKAGE_DESCRIPTION
    "Shows the live values of the engine-balancing instrument on its serial port (both intake "
    "pressures, their difference, engine speed, temperature and voltage), sends it its "
    "commands, records the readings into a tab-separated file and plots a recording with "
    "gnuplot. quovera-sim plays the instrument on a pseudo-terminal.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The main window's layout was drawn for Arial's metrics, which Liberation Sans has.
set(CPACK_DEBIAN_PACKAGE_DEPENDS fonts-liberation)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS gnuplot-qt)
include(CPack)
