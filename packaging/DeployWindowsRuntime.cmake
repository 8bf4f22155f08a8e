# Run at install time: copies the DLLs that the programs and Qt's plugins load
# from Qt's and the compiler's folders into the install folder. A DLL found in
# neither folder is Windows' own and stays out.
set(CMAKE_GET_RUNTIME_DEPENDENCIES_PLATFORM windows+pe)
set(CMAKE_GET_RUNTIME_DEPENDENCIES_TOOL objdump)
set(CMAKE_GET_RUNTIME_DEPENDENCIES_COMMAND ${TALVERO_OBJDUMP})
file(GET_RUNTIME_DEPENDENCIES
    EXECUTABLES ${TALVERO_DEPLOY_EXECUTABLES}
    MODULES ${TALVERO_DEPLOY_MODULES}
    DIRECTORIES ${TALVERO_DEPLOY_DIRECTORIES}
    RESOLVED_DEPENDENCIES_VAR dlls
    UNRESOLVED_DEPENDENCIES_VAR windows_dlls)
if(NOT dlls)
    message(FATAL_ERROR "No DLL of Qt or of the compiler found for the programs")
endif()
file(INSTALL ${dlls} DESTINATION ${CMAKE_INSTALL_PREFIX} FOLLOW_SYMLINK_CHAIN)
