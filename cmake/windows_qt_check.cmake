# The Windows syntax check of the program's Qt sources (scripts/test-windows runs it).
#
# Debian has no Qt for mingw-w64, but Qt's headers are the same for every platform: only the
# libraries differ. So every source of the program that uses Qt, the moc output included, is
# compiled for Windows with mingw-w64 against Debian's Qt headers, syntax only, with the flags
# this build gives it. The target quovera_windows_qt_check takes the sources and their flags from
# this build's compile_commands.json (windows_qt_check_rules.cmake), for the program's targets
# found here, so a source or folder added to the program is checked without further ado.

# The program's own targets: quovera and every target of this project it links, directly or
# through other targets.
function(quovera_program_targets out)
    set(queue quovera)
    set(found)
    while(queue)
        list(POP_FRONT queue target)
        string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" target "${target}")
        if(NOT TARGET "${target}" OR target IN_LIST found)
            continue()
        endif()
        get_target_property(imported ${target} IMPORTED)
        if(imported)
            continue()
        endif()
        list(APPEND found ${target})
        get_target_property(type ${target} TYPE)
        set(properties INTERFACE_LINK_LIBRARIES)
        if(NOT type STREQUAL "INTERFACE_LIBRARY")
            list(APPEND properties LINK_LIBRARIES)
        endif()
        foreach(property IN LISTS properties)
            get_target_property(libraries ${target} ${property})
            if(libraries)
                list(APPEND queue ${libraries})
            endif()
        endforeach()
    endwhile()
    set(${out} ${found} PARENT_SCOPE)
endfunction()

quovera_program_targets(program_targets)

set(check_dir ${CMAKE_BINARY_DIR}/windows-qt-check)
file(WRITE ${check_dir}/targets "${program_targets}")
add_custom_target(quovera_windows_qt_check
    COMMAND ${CMAKE_COMMAND}
        -DCOMPILE_COMMANDS=${CMAKE_BINARY_DIR}/compile_commands.json
        -DTARGETS_FILE=${check_dir}/targets
        -DCOMPILER=x86_64-w64-mingw32-g++-posix
        -DOUTPUT_DIR=${check_dir}
        -P ${CMAKE_CURRENT_LIST_DIR}/windows_qt_check_rules.cmake
    COMMAND ${CMAKE_MAKE_PROGRAM} -C ${check_dir}
    USES_TERMINAL
    VERBATIM)
foreach(target IN LISTS program_targets)
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "INTERFACE_LIBRARY")
        continue()
    endif()
    # The include directories the target asks for, those the native compiler searches by itself
    # (and so leaves out of compile_commands.json) among them.
    file(GENERATE OUTPUT ${check_dir}/${target}.include-dirs
         CONTENT "$<TARGET_PROPERTY:${target},INCLUDE_DIRECTORIES>")
    # The sources that only the other platform's build compiles: the check takes the Windows ones
    # in place of the POSIX ones.
    foreach(platform WINDOWS POSIX)
        get_target_property(sources ${target} QUOVERA_${platform}_SOURCES)
        if(NOT sources)
            set(sources)
        endif()
        file(WRITE ${check_dir}/${target}.${platform}-sources "${sources}")
    endforeach()
    # The moc output has to exist before it is compiled.
    get_target_property(automoc ${target} AUTOMOC)
    if(automoc)
        add_dependencies(quovera_windows_qt_check ${target}_autogen)
    endif()
endforeach()
