# Read by cpack for each package: the names, version, release and description come from the
# values generated from the application context at build time.
if(NOT EXISTS "${CPACK_TEMBREL_VALUES}")
  message(FATAL_ERROR "no packaging values at ${CPACK_TEMBREL_VALUES}: build the project before cpack")
endif()
include("${CPACK_TEMBREL_VALUES}")
set(CPACK_PACKAGE_NAME "${TEMBREL_PKG_PACKAGE_NAME}")
set(CPACK_PACKAGE_VERSION "${TEMBREL_PKG_PACKAGE_VERSION}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${TEMBREL_PKG_DESCRIPTION}")
set(CPACK_DEBIAN_PACKAGE_RELEASE "${TEMBREL_PKG_RPM_RELEASE}")
set(CPACK_RPM_PACKAGE_RELEASE "${TEMBREL_PKG_RPM_RELEASE}")
set(CPACK_RPM_PACKAGE_SUMMARY "${TEMBREL_PKG_DESCRIPTION}")

# The RPM owns its files, not the directories that the system's own packages own: the
# applications, AppStream and icon-theme directories, down to each size's apps/.
set(CPACK_RPM_EXCLUDE_FROM_AUTO_FILELIST_ADDITION /usr/share/applications /usr/share/metainfo
    /usr/share/icons /usr/share/icons/hicolor)
file(GLOB _tembrel_sizes RELATIVE "${CPACK_TEMBREL_STAGE}/share" "${CPACK_TEMBREL_STAGE}/share/icons/hicolor/*")
foreach(_size IN LISTS _tembrel_sizes)
  list(APPEND CPACK_RPM_EXCLUDE_FROM_AUTO_FILELIST_ADDITION /usr/share/${_size} /usr/share/${_size}/apps)
endforeach()
