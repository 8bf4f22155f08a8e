# Fails when a source file includes a folder of its own layer or of a layer above
# it, so that the subsystems keep depending one way and no circle creeps in.
#   cmake -DSOURCE_DIR=<repo>/src -P CheckLayers.cmake
# A folder may include its own files and those of the layers below it.
set(layers
    "common"
    "lang"
    "context"
    "params image gsdml update options"
    "dcp"
    "shell"
    "app cli")

set(rank 0)
foreach(layer IN LISTS layers)
    separate_arguments(folders UNIX_COMMAND "${layer}")
    foreach(folder IN LISTS folders)
        set(rank_${folder} ${rank})
    endforeach()
    math(EXPR rank "${rank} + 1")
endforeach()

set(faults "")
file(GLOB_RECURSE sources RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/*.h ${SOURCE_DIR}/*.cpp)
foreach(source IN LISTS sources)
    string(REGEX MATCH "^[^/]+" folder "${source}")
    if(NOT DEFINED rank_${folder})
        string(APPEND faults "  src/${folder} has no layer in tests/CheckLayers.cmake\n")
        continue()
    endif()
    file(STRINGS ${SOURCE_DIR}/${source} includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"[^\"]+/")
    foreach(line IN LISTS includes)
        string(REGEX REPLACE "^[^\"]*\"([^\"/]+)/.*" "\\1" target "${line}")
        if(target STREQUAL folder OR NOT IS_DIRECTORY ${SOURCE_DIR}/${target})
            continue()
        endif()
        if(NOT DEFINED rank_${target} OR NOT rank_${target} LESS rank_${folder})
            string(APPEND faults "  src/${source}: ${line}\n")
        endif()
    endforeach()
endforeach()

if(faults)
    string(REPLACE ";" " < " order "${layers}")
    message(FATAL_ERROR "Includes against the layers (${order}):\n${faults}")
endif()
message(STATUS "Layers hold for ${SOURCE_DIR}")
