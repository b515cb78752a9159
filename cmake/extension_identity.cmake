# The product's identity and the extension as it ships. packaging/product.json declares
# the names; the key in use gives the Chromium extension ID. Settings, from the
# environment or from the file that VLM_SIGN_SETTINGS names (as for signing):
#   VLM_EXTENSION_KEY        the release's private key (PEM file); without it the
#                            development key packaging/keys/extension-DEVELOPMENT-ONLY.pem
#   VLM_STORE_EXTENSION_IDS  IDs a store assigned (Chrome Web Store, Edge Add-ons),
#                            separated by spaces, commas or semicolons: allowed to start
#                            the host too
#   VLM_EXTENSION_URL        the folder the organisation serves the .crx from; without
#                            it the release holds updates.xml.template
# For the rest of the build this sets:
#   VLM_HOST_NAME, VLM_CHROMIUM_EXTENSION_ID, VLM_FIREFOX_EXTENSION_ID, VLM_MIME_TYPE
#   VLM_PRODUCT_FILE         packaging/product.json
#   VLM_EXTENSION_PACKAGE    folder of the packed extension (target extension_package):
#                            extension/, the host manifests, the store zip, .xpi, .crx,
#                            updates.xml or its template, identity.json
#   VLM_EXTENSION_ZIP        the store zip in it
#   VLM_UPDATE_MANIFEST      updates.xml, or updates.xml.template without an update URL
#   VLM_IDENTITY_HEADER      generated vlm_identity.h with the names above as macros,
#                            and each browser's policies key, which the interface
#                            library vlm_identity puts on the path
find_program(VLM_PYTHON python3 PATHS /usr/bin NO_DEFAULT_PATH REQUIRED)
find_program(VLM_CHROMIUM NAMES chromium chromium-browser REQUIRED)
set(VLM_PRODUCT_FILE ${PROJECT_SOURCE_DIR}/packaging/product.json)
set(vlm_pack ${PROJECT_SOURCE_DIR}/packaging/pack.py)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${VLM_PRODUCT_FILE})

file(READ ${VLM_PRODUCT_FILE} vlm_product)
string(JSON VLM_HOST_NAME GET "${vlm_product}" host_name)
string(JSON VLM_FIREFOX_EXTENSION_ID GET "${vlm_product}" firefox_extension_id)
string(JSON VLM_MIME_TYPE GET "${vlm_product}" mime_type)
string(JSON vlm_development_key GET "${vlm_product}" development_key)
string(JSON VLM_INSTALL_FOLDER GET "${vlm_product}" install_folder)
string(REPLACE "\\" "\\\\" vlm_install_folder_literal "${VLM_INSTALL_FOLDER}")

# vlm_extension_setting(NAME): NAME from the environment, else from the settings file
# (a relative path there is taken from the file's folder, as sign.sh does).
function(vlm_extension_setting name)
  set(value "$ENV{${name}}")
  if(value STREQUAL "" AND NOT "$ENV{VLM_SIGN_SETTINGS}" STREQUAL "")
    set(settings "$ENV{VLM_SIGN_SETTINGS}")
    if(NOT EXISTS "${settings}")
      message(FATAL_ERROR "settings file ${settings} cannot be read")
    endif()
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${settings}")
    file(STRINGS "${settings}" lines REGEX "^${name}=")
    if(lines)
      list(GET lines -1 line)
      string(REGEX REPLACE "^${name}=" "" value "${line}")
      string(STRIP "${value}" value)
      get_filename_component(settings_dir "${settings}" DIRECTORY)
      if(name STREQUAL "VLM_EXTENSION_KEY" AND NOT IS_ABSOLUTE "${value}")
        set(value "${settings_dir}/${value}")
      endif()
    endif()
  endif()
  set(${name} "${value}" PARENT_SCOPE)
endfunction()

vlm_extension_setting(VLM_EXTENSION_KEY)
vlm_extension_setting(VLM_STORE_EXTENSION_IDS)
vlm_extension_setting(VLM_EXTENSION_URL)
if(VLM_EXTENSION_KEY STREQUAL "")
  set(vlm_key ${PROJECT_SOURCE_DIR}/${vlm_development_key})
  set(vlm_key_kind "the development key")
else()
  set(vlm_key "${VLM_EXTENSION_KEY}")
  set(vlm_key_kind "the release key (VLM_EXTENSION_KEY)")
endif()
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${vlm_key}")
execute_process(COMMAND ${VLM_PYTHON} ${vlm_pack} extension-id "${vlm_key}"
  OUTPUT_VARIABLE vlm_id_lines RESULT_VARIABLE vlm_id_status INPUT_FILE /dev/null)
if(NOT vlm_id_status EQUAL 0)
  message(FATAL_ERROR "no extension ID from ${vlm_key_kind}")
endif()
string(REGEX MATCH "^[a-p]+" VLM_CHROMIUM_EXTENSION_ID "${vlm_id_lines}")
message(STATUS "Chromium extension ID ${VLM_CHROMIUM_EXTENSION_ID}, from ${vlm_key_kind}")

string(REGEX REPLACE "[ ,;]+" ";" vlm_store_ids "${VLM_STORE_EXTENSION_IDS}")
set(vlm_pack_settings "")
foreach(store_id IN LISTS vlm_store_ids)
  if(NOT store_id STREQUAL "")
    list(APPEND vlm_pack_settings --store-id ${store_id})
  endif()
endforeach()
set(VLM_UPDATE_MANIFEST updates.xml.template)
if(NOT VLM_EXTENSION_URL STREQUAL "")
  list(APPEND vlm_pack_settings --url ${VLM_EXTENSION_URL})
  set(VLM_UPDATE_MANIFEST updates.xml)
endif()

# Each browser's machine policies key, as C initializers {"NAME", "KEY"} (KEY under
# HKEY_LOCAL_MACHINE\Software\Policies), by the family of host manifest it reads.
set(vlm_chromium_policy_rows "")
set(vlm_firefox_policy_rows "")
string(JSON vlm_browser_count LENGTH "${vlm_product}" browsers)
math(EXPR vlm_last_browser "${vlm_browser_count} - 1")
foreach(index RANGE ${vlm_last_browser})
  string(JSON browser_name GET "${vlm_product}" browsers ${index} name)
  string(JSON browser_family GET "${vlm_product}" browsers ${index} host_manifest)
  string(JSON browser_policies GET "${vlm_product}" browsers ${index} policies)
  if(NOT browser_family MATCHES "^(chromium|firefox)$")
    message(FATAL_ERROR "product.json: browser ${browser_name} reads an unknown host manifest ${browser_family}")
  endif()
  string(REPLACE "\\" "\\\\" browser_policies "${browser_policies}")
  list(APPEND vlm_${browser_family}_policy_rows "{\"${browser_name}\", \"${browser_policies}\"}")
endforeach()
# "Chrome, Edge and Chromium", for the host's usage text: as README.txt says it.
execute_process(COMMAND ${VLM_PYTHON} ${vlm_pack} value --product ${VLM_PRODUCT_FILE}
                        VLM_FORCELIST_BROWSER_NAMES
  OUTPUT_VARIABLE VLM_FORCELIST_BROWSER_NAMES OUTPUT_STRIP_TRAILING_WHITESPACE
  RESULT_VARIABLE vlm_names_status INPUT_FILE /dev/null)
if(NOT vlm_names_status EQUAL 0)
  message(FATAL_ERROR "no forcelist browser names from ${VLM_PRODUCT_FILE}")
endif()
list(JOIN vlm_chromium_policy_rows ", " VLM_CHROMIUM_POLICY_BROWSERS)
list(JOIN vlm_firefox_policy_rows ", " VLM_FIREFOX_POLICY_BROWSERS)

set(VLM_IDENTITY_HEADER ${CMAKE_BINARY_DIR}/generated/vlm_identity.h)
file(CONFIGURE OUTPUT ${VLM_IDENTITY_HEADER} CONTENT [[
// Generated from packaging/product.json and the extension key in use.
#pragma once
#define VLM_HOST_NAME "@VLM_HOST_NAME@"
#define VLM_CHROMIUM_EXTENSION_ID "@VLM_CHROMIUM_EXTENSION_ID@"
#define VLM_FIREFOX_EXTENSION_ID "@VLM_FIREFOX_EXTENSION_ID@"
#define VLM_MIME_TYPE "@VLM_MIME_TYPE@"
// The host's own key, under HKEY_LOCAL_MACHINE\Software (and HKEY_CURRENT_USER\Software).
#define VLM_INSTALL_FOLDER "@vlm_install_folder_literal@"
// {name, key under HKEY_LOCAL_MACHINE\Software\Policies} of each browser that reads
// the Chromium host manifest, and of each that reads Firefox's.
#define VLM_CHROMIUM_POLICY_BROWSERS @VLM_CHROMIUM_POLICY_BROWSERS@
#define VLM_FIREFOX_POLICY_BROWSERS @VLM_FIREFOX_POLICY_BROWSERS@
#define VLM_FORCELIST_BROWSER_NAMES "@VLM_FORCELIST_BROWSER_NAMES@"
]] @ONLY)

add_library(vlm_identity INTERFACE)
target_include_directories(vlm_identity INTERFACE ${CMAKE_BINARY_DIR}/generated)

set(VLM_EXTENSION_PACKAGE ${CMAKE_BINARY_DIR}/extension-package)
set(VLM_EXTENSION_ZIP ${VLM_EXTENSION_PACKAGE}/vl_marker-extension-${PROJECT_VERSION}.zip)
file(GLOB_RECURSE vlm_extension_files CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/extension/*)
add_custom_command(OUTPUT ${VLM_EXTENSION_PACKAGE}/identity.json
  COMMAND ${VLM_PYTHON} ${vlm_pack} extension --product ${VLM_PRODUCT_FILE}
          --source ${PROJECT_SOURCE_DIR}/extension --key ${vlm_key}
          --version ${PROJECT_VERSION} --chromium ${VLM_CHROMIUM}
          --out ${VLM_EXTENSION_PACKAGE} ${vlm_pack_settings}
  DEPENDS ${vlm_extension_files} ${vlm_pack} ${VLM_PRODUCT_FILE} ${vlm_key}
  COMMENT "Extension ${VLM_CHROMIUM_EXTENSION_ID}: ${VLM_EXTENSION_PACKAGE}"
  VERBATIM)
add_custom_target(extension_package ALL DEPENDS ${VLM_EXTENSION_PACKAGE}/identity.json)
