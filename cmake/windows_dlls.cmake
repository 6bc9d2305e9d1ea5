# windows_dll_folders(<out>)
# The folders that hold the DLLs of the Windows program: Qt's, QCustomPlot's and the compiler's
# runtime (libstdc++-6.dll, libgcc_s_seh-1.dll, libwinpthread-1.dll). Needs Qt6 and
# QCustomPlotQt6 found.
function(windows_dll_folders out)
    set(folders ${QT6_INSTALL_PREFIX}/${QT6_INSTALL_BINS})
    get_filename_component(qcustomplot_prefix "${QCustomPlotQt6_DIR}/../../.." ABSOLUTE)
    list(APPEND folders ${qcustomplot_prefix}/bin)
    foreach(runtime libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll)
        execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${runtime}
                        OUTPUT_VARIABLE file OUTPUT_STRIP_TRAILING_WHITESPACE)
        get_filename_component(folder "${file}" DIRECTORY)
        get_filename_component(folder "${folder}" ABSOLUTE)
        list(APPEND folders ${folder})
    endforeach()
    list(REMOVE_DUPLICATES folders)
    set(${out} ${folders} PARENT_SCOPE)
endfunction()

# windows_dlls(<out> OBJDUMP <objdump> BINARIES <exe or dll>... FOLDERS <folder>...)
# The DLLs the binaries need, directly or through each other, that are found in the folders: the
# names each binary imports (objdump -p) matched without regard to case, as Windows matches them.
# What none of the folders holds (the DLLs of Windows itself) is left out.
#
# CMake's file(GET_RUNTIME_DEPENDENCIES) cannot be used for this on Linux: it takes the names in
# lower case and then looks for them on a file system that minds case (Qt6Core.dll).
function(windows_dlls out)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "OBJDUMP" "BINARIES;FOLDERS")
    set(known)
    foreach(folder IN LISTS arg_FOLDERS)
        file(GLOB dlls "${folder}/*.dll")
        foreach(dll IN LISTS dlls)
            get_filename_component(name "${dll}" NAME)
            string(TOLOWER "${name}" name)
            if(NOT DEFINED "known_${name}")
                set("known_${name}" "${dll}")
            endif()
        endforeach()
    endforeach()
    set(found)
    set(queue ${arg_BINARIES})
    while(queue)
        list(POP_FRONT queue binary)
        execute_process(COMMAND ${arg_OBJDUMP} -p "${binary}" OUTPUT_VARIABLE imports
                        COMMAND_ERROR_IS_FATAL ANY)
        string(REGEX MATCHALL "DLL Name: [^\n]+" names "${imports}")
        foreach(name IN LISTS names)
            string(REGEX REPLACE "^DLL Name: " "" name "${name}")
            string(TOLOWER "${name}" name)
            set(dll "${known_${name}}")
            list(FIND found "${dll}" at)  # no IN_LIST: install scripts run with the old policies
            if(dll AND at EQUAL -1)
                list(APPEND found "${dll}")
                list(APPEND queue "${dll}")
            endif()
        endforeach()
    endwhile()
    set(${out} ${found} PARENT_SCOPE)
endfunction()
