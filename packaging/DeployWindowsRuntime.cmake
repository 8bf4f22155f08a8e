# Run at install time: copies the DLLs that the programs and Qt's plugins load
# from Qt's and the compiler's folders into the install folder. A DLL found in
# neither folder is Windows' own and stays out. Stripped when the install strips.
# (Install scripts run without the project's policies: list(FIND), not IN_LIST.)
set(CMAKE_GET_RUNTIME_DEPENDENCIES_PLATFORM windows+pe)
set(CMAKE_GET_RUNTIME_DEPENDENCIES_TOOL objdump)
set(CMAKE_GET_RUNTIME_DEPENDENCIES_COMMAND ${TALVERO_OBJDUMP})

# CMake looks for a DLL by its lower-case name, as Windows ignores the case;
# these folders are on a Linux file system, where Qt6Core.dll is not qt6core.dll.
function(find_ignoring_case names out)
    set(found)
    foreach(dir ${TALVERO_DEPLOY_DIRECTORIES})
        file(GLOB candidates "${dir}/*.dll" "${dir}/*.DLL")
        foreach(candidate ${candidates})
            get_filename_component(name ${candidate} NAME)
            string(TOLOWER ${name} lower)
            list(FIND names ${lower} index)
            if(index GREATER -1)
                list(APPEND found ${candidate})
                list(REMOVE_ITEM names ${lower})
            endif()
        endforeach()
    endforeach()
    set(${out} ${found} PARENT_SCOPE)
endfunction()

set(dlls)
set(executables ${TALVERO_DEPLOY_EXECUTABLES})
set(modules ${TALVERO_DEPLOY_MODULES})
set(libraries)
while(executables OR modules OR libraries)
    file(GET_RUNTIME_DEPENDENCIES
        EXECUTABLES ${executables}
        MODULES ${modules}
        LIBRARIES ${libraries}
        DIRECTORIES ${TALVERO_DEPLOY_DIRECTORIES}
        RESOLVED_DEPENDENCIES_VAR resolved
        UNRESOLVED_DEPENDENCIES_VAR unresolved)
    find_ignoring_case("${unresolved}" matched)
    list(APPEND resolved ${matched})
    # The next round looks at what this one found for the first time.
    set(executables)
    set(modules)
    set(libraries)
    foreach(dll ${resolved})
        list(FIND dlls ${dll} index)
        if(index EQUAL -1)
            list(APPEND dlls ${dll})
            list(APPEND libraries ${dll})
        endif()
    endforeach()
endwhile()
if(NOT dlls)
    message(FATAL_ERROR "No DLL of Qt or of the compiler found for the programs")
endif()
file(INSTALL ${dlls} DESTINATION ${CMAKE_INSTALL_PREFIX} FOLLOW_SYMLINK_CHAIN)
if(CMAKE_INSTALL_DO_STRIP)
    foreach(dll ${dlls})
        get_filename_component(name ${dll} NAME)
        execute_process(COMMAND ${TALVERO_STRIP} --strip-unneeded ${CMAKE_INSTALL_PREFIX}/${name}
                        COMMAND_ERROR_IS_FATAL ANY)
    endforeach()
endif()
