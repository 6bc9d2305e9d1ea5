# The window's tests in the Windows build, under wine (included by tests/CMakeLists.txt).
#
# Each test executable runs through tests/support/wine_run.sh, which gives it a wine prefix of
# its own for as long as it runs (so that its COM ports, settings and files are its own), finds
# it its DLLs, and starts the instrument simulator on the Linux side: the Linux build's
# quovera-sim-host, named by QUOVERA_SIM_HOST.
set(QUOVERA_SIM_HOST "" CACHE FILEPATH
    "quovera-sim-host of the Linux build: the instrument of the window's tests under wine")
if(NOT EXISTS "${QUOVERA_SIM_HOST}")
    message(FATAL_ERROR "The window's tests under wine need QUOVERA_SIM_HOST: "
                        "-DQUOVERA_SIM_HOST=<Linux build>/quovera-sim-host")
endif()

include(${CMAKE_CURRENT_LIST_DIR}/windows_dlls.cmake)
windows_dll_folders(dll_folders)
list(JOIN dll_folders ":" dll_path)
set(QUOVERA_WINE_TEST_RUNNER
    /usr/bin/env "QUOVERA_WINE_DLL_PATH=${dll_path}" "QUOVERA_SIM_HOST_PROGRAM=${QUOVERA_SIM_HOST}"
    "QUOVERA_WINE_SLOTS=${CMAKE_BINARY_DIR}/wine-slots"
    ${PROJECT_SOURCE_DIR}/tests/support/wine_run.sh)

# Makes the test executable run under wine as above.
function(quovera_windows_test target)
    set_target_properties(${target} PROPERTIES CROSSCOMPILING_EMULATOR "${QUOVERA_WINE_TEST_RUNNER}")
endfunction()
