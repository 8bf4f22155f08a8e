# Read by cpack once per generator: an archive holds only the portable folder,
# under one top-level folder named like the archive; the installer holds the
# installed layout and is named as Windows users look for it.
if(CPACK_GENERATOR MATCHES "^(TGZ|ZIP)$")
    set(CPACK_ARCHIVE_COMPONENT_INSTALL ON)
    set(CPACK_COMPONENTS_ALL portable)
    set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
    set(CPACK_COMPONENT_INCLUDE_TOPLEVEL_DIRECTORY ON)
elseif(CPACK_GENERATOR STREQUAL "NSIS")
    set(CPACK_MONOLITHIC_INSTALL ON)
    set(CPACK_PACKAGE_FILE_NAME talvero-${CPACK_PACKAGE_VERSION}-setup)
endif()
