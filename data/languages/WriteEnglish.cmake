# cmake -DCLI=<talvero-cli> -DAPP_DIR=<folder> -DOUTPUT=<file> -P WriteEnglish.cmake
# Writes the language file of the built-in English texts; a failed run leaves no file.
file(MAKE_DIRECTORY "${APP_DIR}")
# In a sanitizer build the tests look for leaks; a build step does not.
set(ENV{ASAN_OPTIONS} "$ENV{ASAN_OPTIONS}:detect_leaks=0")
execute_process(COMMAND "${CLI}" --app-dir "${APP_DIR}" lang-template
    OUTPUT_FILE "${OUTPUT}.part"
    RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    file(REMOVE "${OUTPUT}.part")
    message(FATAL_ERROR "talvero-cli lang-template failed: ${status}")
endif()
file(RENAME "${OUTPUT}.part" "${OUTPUT}")
