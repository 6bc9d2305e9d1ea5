# Read by cpack for each of its generators (CPACK_PROJECT_CONFIG_FILE): the installer's name says
# that it is one, the zip's is the plain package name.
if(CPACK_GENERATOR STREQUAL "NSIS")
    set(CPACK_PACKAGE_FILE_NAME "${CPACK_PACKAGE_FILE_NAME}-setup")
endif()
