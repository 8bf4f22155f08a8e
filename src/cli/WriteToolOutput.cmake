# cmake -DTOOL=<program> -DARGUMENTS=<a;b> -DOUTPUT=<file> -P WriteToolOutput.cmake
# Writes what the built tool prints for ARGUMENTS to OUTPUT; fails when it does.
set(ENV{ASAN_OPTIONS} "detect_leaks=0")
execute_process(COMMAND "${TOOL}" ${ARGUMENTS} OUTPUT_FILE "${OUTPUT}.part" RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    file(REMOVE "${OUTPUT}.part")
    message(FATAL_ERROR "${TOOL} ${ARGUMENTS}: ${status}")
endif()
file(RENAME "${OUTPUT}.part" "${OUTPUT}")
