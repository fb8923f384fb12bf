# Build step (cmake -P): lays out the desktop files of the package under STAGE/share from the
# packaging values that tembrel-packaging-values took from the application context.
#   -DVALUES= -DSOURCE_DIR= -DCONTEXT_DIR= -DICON_GEN= -DBINARY_FILE_NAME= -DMAINTAINER= -DSTAGE=
include(${VALUES})

# The identifier and the binary name become file names and the desktop entry's Exec line.
foreach(name IDENTIFIER BINARY_NAME PACKAGE_NAME)
  if(NOT TEMBREL_PKG_${name} MATCHES "^[A-Za-z0-9][A-Za-z0-9._+-]*$")
    message(FATAL_ERROR "packaging: unusable ${name} \"${TEMBREL_PKG_${name}}\"")
  endif()
endforeach()
if(NOT TEMBREL_PKG_BINARY_NAME STREQUAL BINARY_FILE_NAME)
  message(FATAL_ERROR "packaging: the configuration names the program \"${TEMBREL_PKG_BINARY_NAME}\", "
                      "the build makes \"${BINARY_FILE_NAME}\"")
endif()

# Texts as the two file formats need them: desktop-entry strings escape backslashes and line
# breaks, XML escapes its markup characters.
function(desktop_escape out value)
  string(REPLACE "\\" "\\\\" value "${value}")
  string(REPLACE "\n" "\\n" value "${value}")
  set(${out} "${value}" PARENT_SCOPE)
endfunction()
function(xml_escape out value)
  string(REPLACE "&" "&amp;" value "${value}")
  string(REPLACE "<" "&lt;" value "${value}")
  string(REPLACE ">" "&gt;" value "${value}")
  string(REPLACE "\"" "&quot;" value "${value}")
  set(${out} "${value}" PARENT_SCOPE)
endfunction()

file(READ ${SOURCE_DIR}/description.txt long_description)
string(STRIP "${long_description}" long_description)
string(TIMESTAMP RELEASE_DATE "%Y-%m-%d" UTC)
string(TIMESTAMP CHANGELOG_DATE "%a, %d %b %Y %H:%M:%S +0000" UTC)
set(IDENTIFIER ${TEMBREL_PKG_IDENTIFIER})
set(BINARY_NAME ${TEMBREL_PKG_BINARY_NAME})
set(PACKAGE_NAME ${TEMBREL_PKG_PACKAGE_NAME})
set(PACKAGE_VERSION ${TEMBREL_PKG_PACKAGE_VERSION})
set(RPM_RELEASE ${TEMBREL_PKG_RPM_RELEASE})

file(REMOVE_RECURSE ${STAGE})
set(share ${STAGE}/share)

desktop_escape(PRODUCT_NAME "${TEMBREL_PKG_PRODUCT_NAME}")
desktop_escape(DESCRIPTION "${TEMBREL_PKG_DESCRIPTION}")
configure_file(${SOURCE_DIR}/desktop-entry.in ${share}/applications/${IDENTIFIER}.desktop @ONLY)

xml_escape(PRODUCT_NAME "${TEMBREL_PKG_PRODUCT_NAME}")
xml_escape(DESCRIPTION "${TEMBREL_PKG_DESCRIPTION}")
xml_escape(LONG_DESCRIPTION "${long_description}")
xml_escape(VERSION "${TEMBREL_PKG_VERSION}")
configure_file(${SOURCE_DIR}/metainfo.xml.in ${share}/metainfo/${IDENTIFIER}.metainfo.xml @ONLY)

execute_process(COMMAND ${ICON_GEN} --hicolor ${share}/icons/hicolor ${IDENTIFIER} RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "packaging: drawing the theme icons failed")
endif()
# The theme's largest icon is the bundle's PNG itself; the smaller ones are scaled from it.
file(SHA256 ${share}/icons/hicolor/512x512/apps/${IDENTIFIER}.png drawn)
file(SHA256 ${CONTEXT_DIR}/${TEMBREL_PKG_BUNDLE_PNG} bundled)
if(NOT drawn STREQUAL bundled)
  message(FATAL_ERROR "packaging: ${TEMBREL_PKG_BUNDLE_PNG} differs from the drawn icon; "
                      "build the target tembrel_refresh_bundle_icons")
endif()

set(PRODUCT_NAME "${TEMBREL_PKG_PRODUCT_NAME}")
set(doc ${share}/doc/${PACKAGE_NAME})
configure_file(${SOURCE_DIR}/copyright.in ${doc}/copyright @ONLY)
configure_file(${SOURCE_DIR}/changelog.in ${doc}/changelog.Debian @ONLY)
# -n: no name or time stamp in the header, so that the same sources give the same package.
execute_process(COMMAND gzip -9nf ${doc}/changelog.Debian RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "packaging: gzip failed")
endif()
