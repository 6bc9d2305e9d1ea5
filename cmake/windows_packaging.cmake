# The Windows program's folder and its packages. cmake --install makes the folder: quovera.exe,
# the launcher quovera-home.exe, every DLL they need (Qt's, QCustomPlot's, the compiler's
# runtime) and Qt's plugins for the windows and offscreen platforms and the style. cpack
# (scripts/package-windows) makes of it quovera-<version>-win64-setup.exe, an NSIS installer,
# and quovera-<version>-win64.zip.
if(NOT WIN32 OR QUOVERA_CORE_ONLY)
    return()
endif()

# The program's icon, in both executables.
set(windows_packaging ${PROJECT_SOURCE_DIR}/packaging/windows)
target_sources(quovera PRIVATE ${windows_packaging}/quovera.rc)
add_executable(quovera-home WIN32 ${windows_packaging}/quovera_home.cpp ${windows_packaging}/quovera.rc)
target_link_libraries(quovera-home PRIVATE quovera_app_core shell32 shlwapi ole32)

install(TARGETS quovera quovera-home RUNTIME DESTINATION .)
set(plugins
    platforms Qt6::QWindowsIntegrationPlugin
    platforms Qt6::QOffscreenIntegrationPlugin
    styles Qt6::QWindowsVistaStylePlugin)
set(modules)
while(plugins)
    list(POP_FRONT plugins folder plugin)
    install(FILES $<TARGET_FILE:${plugin}> DESTINATION ${folder})
    string(APPEND modules " \"$<TARGET_FILE:${plugin}>\"")
endwhile()

# The DLLs, among Qt's, QCustomPlot's and the compiler's own (cmake/windows_dlls.cmake).
find_package(QCustomPlotQt6 REQUIRED)
include(${CMAKE_CURRENT_LIST_DIR}/windows_dlls.cmake)
windows_dll_folders(folders)
set(dll_folders)
foreach(folder IN LISTS folders)
    string(APPEND dll_folders " \"${folder}\"")
endforeach()
install(CODE "
    include(\"${CMAKE_CURRENT_LIST_DIR}/windows_dlls.cmake\")
    windows_dlls(dlls OBJDUMP \"${CMAKE_OBJDUMP}\"
        BINARIES \"$<TARGET_FILE:quovera>\" \"$<TARGET_FILE:quovera-home>\" ${modules}
        FOLDERS ${dll_folders})
    file(INSTALL \${dlls} DESTINATION \"\${CMAKE_INSTALL_PREFIX}\")
    ")

set(CPACK_GENERATOR NSIS ZIP)
set(CPACK_PACKAGE_NAME Quovera)
set(CPACK_PACKAGE_VENDOR Quovera)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "PC side of an engine-balancing instrument")
set(CPACK_PACKAGE_INSTALL_DIRECTORY Quovera)
set(CPACK_PACKAGE_FILE_NAME quovera-${PROJECT_VERSION}-win64)
set(CPACK_STRIP_FILES ON)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
# The installer itself is a 64-bit program: Debian's wine runs no other, and Windows needs it to
# see C:\Program Files rather than C:\Program Files (x86).
set(CPACK_NSIS_DEFINES "Unicode true\nTarget amd64-unicode")
set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES64")
set(CPACK_NSIS_PACKAGE_NAME Quovera)
set(CPACK_NSIS_DISPLAY_NAME Quovera)
set(icon ${PROJECT_SOURCE_DIR}/packaging/windows/quovera.ico)
set(CPACK_NSIS_MUI_ICON ${icon})
set(CPACK_NSIS_MUI_UNIICON ${icon})
set(CPACK_NSIS_INSTALLED_ICON_NAME quovera.exe)
# The Start-menu entry "Quovera" runs the launcher, which starts the program in the user's own
# folder Documents\Quovera.
set(CPACK_PACKAGE_EXECUTABLES quovera-home Quovera)
set(CPACK_NSIS_EXECUTABLES_DIRECTORY .)
# The last page offers to start the program as the Start-menu entry does; no licence page, as the
# program's licence (packaging/copyright) asks nothing of the user. The pages in Czech or English
# with the program's name at their foot: packaging/windows/NSIS.template.in, which cpack takes
# instead of its own.
set(CPACK_NSIS_MUI_FINISHPAGE_RUN quovera-home.exe)
set(CPACK_NSIS_IGNORE_LICENSE_PAGE ON)
set(CPACK_MODULE_PATH ${windows_packaging})
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_LIST_DIR}/windows_package_names.cmake)
include(CPack)
