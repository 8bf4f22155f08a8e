# The Windows side of the install rules and packages: the programs' version
# resource and icon, the Qt DLLs and plugins and the compiler's runtime beside
# the programs, Qt's translations of the shipped languages, the installer and the
# portable ZIP.

# talvero_add_version_resource(TARGET DESCRIPTION): version and icon of TARGET's .exe.
function(talvero_add_version_resource target description)
    set(TALVERO_RC_TARGET ${target})
    set(TALVERO_RC_FILE ${target}.exe)
    set(TALVERO_RC_DESCRIPTION ${description})
    set(rc ${CMAKE_CURRENT_BINARY_DIR}/${target}.rc)
    configure_file(version.rc.in ${rc} @ONLY)
    target_sources(${target} PRIVATE ${rc})
    set_source_files_properties(${rc} TARGET_DIRECTORY ${target} PROPERTIES OBJECT_DEPENDS ${TALVERO_WINDOW_ICON})
    add_dependencies(${target} talvero_window_icon)
endfunction()
set(CPACK_PACKAGE_VENDOR Norvane)
talvero_add_version_resource(talvero "Talvero configurator")
talvero_add_version_resource(talvero-cli "Talvero command-line tool")

# The plugins Qt loads: a window on Windows, the offscreen platform (the tests,
# the screenshots), the native style, and Schannel for the version check's HTTPS.
set(qt_plugins
    platforms Qt6::QWindowsIntegrationPlugin
    platforms Qt6::QOffscreenIntegrationPlugin
    styles Qt6::QWindowsVistaStylePlugin
    tls Qt6::QSchannelBackendPlugin)
# Qt's own texts (buttons of message boxes, file dialogs) for the shipped languages.
set(TALVERO_QT_TRANSLATIONS /usr/share/qt6/translations CACHE PATH "Folder of Qt's qtbase_*.qm files")
set(qt_translations)
foreach(language en de es fr it)
    set(qm ${TALVERO_QT_TRANSLATIONS}/qtbase_${language}.qm)
    if(NOT EXISTS ${qm})
        message(FATAL_ERROR "${qm} is missing (Debian: qt6-translations-l10n)")
    endif()
    list(APPEND qt_translations ${qm})
endforeach()
# The build tree's programs find them beside them too, as in an installed copy.
set(staged_qt_translations)
foreach(qm ${qt_translations})
    get_filename_component(name ${qm} NAME)
    set(staged ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/translations/${name})
    add_custom_command(OUTPUT ${staged} COMMAND ${CMAKE_COMMAND} -E copy ${qm} ${staged} DEPENDS ${qm})
    list(APPEND staged_qt_translations ${staged})
endforeach()
add_custom_target(talvero_qt_translations ALL DEPENDS ${staged_qt_translations})

# Where the DLLs come from: Qt's bin folder and the compiler's runtime folders.
get_target_property(qt_core_dll Qt6::Core IMPORTED_LOCATION_RELEASE)
get_filename_component(qt_bin ${qt_core_dll} DIRECTORY)
set(runtime_dirs ${qt_bin})
foreach(dll libstdc++-6.dll libwinpthread-1.dll)
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${dll}
                    OUTPUT_VARIABLE found OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(NOT IS_ABSOLUTE "${found}")
        message(FATAL_ERROR "The compiler does not know where ${dll} is")
    endif()
    get_filename_component(dir ${found} DIRECTORY)
    list(APPEND runtime_dirs ${dir})
endforeach()
find_program(TALVERO_OBJDUMP NAMES x86_64-w64-mingw32-objdump objdump REQUIRED)

# talvero_install_runtime([COMPONENT portable EXCLUDE_FROM_ALL]): the plugins,
# translations and DLLs beside the programs, in the installer's or the ZIP's folder.
function(talvero_install_runtime)
    set(modules)
    list(LENGTH qt_plugins count)
    math(EXPR last "${count} - 1")
    foreach(i RANGE 0 ${last} 2)
        math(EXPR j "${i} + 1")
        list(GET qt_plugins ${i} folder)
        list(GET qt_plugins ${j} plugin)
        install(FILES $<TARGET_FILE:${plugin}> DESTINATION ${folder} ${ARGN})
        list(APPEND modules $<TARGET_FILE:${plugin}>)
    endforeach()
    install(FILES ${qt_translations} DESTINATION translations ${ARGN})
    install(CODE "
        set(TALVERO_OBJDUMP \"${TALVERO_OBJDUMP}\")
        set(TALVERO_STRIP \"${CMAKE_STRIP}\")
        set(TALVERO_DEPLOY_EXECUTABLES \"$<TARGET_FILE:talvero>;$<TARGET_FILE:talvero-cli>\")
        set(TALVERO_DEPLOY_MODULES \"${modules}\")
        set(TALVERO_DEPLOY_DIRECTORIES \"${runtime_dirs}\")
        include(\"${CMAKE_CURRENT_SOURCE_DIR}/DeployWindowsRuntime.cmake\")"
        ${ARGN})
endfunction()
talvero_install_runtime()
talvero_install_runtime(COMPONENT portable EXCLUDE_FROM_ALL)

# The installer (NSIS): a folder under Program Files, a Start-menu entry with the
# program's icon, an uninstaller; the user's files live in %LOCALAPPDATA%\Talvero.
set(CPACK_GENERATOR NSIS ZIP)
set(CPACK_STRIP_FILES ON)
set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES64")
set(CPACK_PACKAGE_INSTALL_DIRECTORY Talvero)
set(CPACK_PACKAGE_EXECUTABLES talvero Talvero)
set(CPACK_NSIS_EXECUTABLES_DIRECTORY .)
set(CPACK_NSIS_DISPLAY_NAME Talvero)
set(CPACK_NSIS_PACKAGE_NAME Talvero)
set(CPACK_NSIS_INSTALLED_ICON_NAME talvero.exe)
set(CPACK_NSIS_MUI_ICON ${TALVERO_WINDOW_ICON})
set(CPACK_NSIS_MUI_UNIICON ${TALVERO_WINDOW_ICON})
set(CPACK_NSIS_ENABLE_UNINSTALL_BEFORE_INSTALL ON)
# A 64-bit installer for 64-bit programs: it finds the 64-bit Program Files and
# runs where only 64-bit Windows programs run.
set(CPACK_NSIS_DEFINES "Target amd64-unicode")
