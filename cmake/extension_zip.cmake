# extension_zip: the browser extension packed for a browser's store, reproducibly, as
# build/<preset>/vl_marker-extension-<version>.zip.
set(VLM_EXTENSION_ZIP ${CMAKE_BINARY_DIR}/vl_marker-extension-${PROJECT_VERSION}.zip)
file(GLOB vlm_extension_files CONFIGURE_DEPENDS
  ${PROJECT_SOURCE_DIR}/extension/manifest.json ${PROJECT_SOURCE_DIR}/extension/*.js
  ${PROJECT_SOURCE_DIR}/extension/*.html ${PROJECT_SOURCE_DIR}/extension/*.css
  ${PROJECT_SOURCE_DIR}/extension/_locales/*/messages.json)
add_custom_command(OUTPUT ${VLM_EXTENSION_ZIP}
  COMMAND ${PROJECT_SOURCE_DIR}/cmake/zip-extension.sh ${PROJECT_SOURCE_DIR}/extension
          ${VLM_EXTENSION_ZIP}
  DEPENDS ${vlm_extension_files} ${PROJECT_SOURCE_DIR}/cmake/zip-extension.sh
  COMMENT "Extension zip ${VLM_EXTENSION_ZIP}"
  VERBATIM)
add_custom_target(extension_zip ALL DEPENDS ${VLM_EXTENSION_ZIP})
