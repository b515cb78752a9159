# cmake -DROOT=DIR -P check_layering.cmake: fails, naming each file and include, when an
# #include in the tree at DIR crosses the layering of the code base.
#
# A project header is one whose first path part is a top-level folder of the tree
# ("store/store_key.h"); the standard library's headers are the ones without an
# extension (<cstdint>).

cmake_minimum_required(VERSION 3.25)

# RULE           FOLDER      ARGUMENTS
#   only-itself:   its files include only its own headers, the standard library and the
#                  headers of the folders named after it
#   only-through:  each layer of the named headers is reached through its named headers
#                  alone (a layer may name several)
#   none-of:       its files include nothing of the named folders
set(rules
  "only-itself   identifier"
  "only-itself   registry"
  "only-itself   store       registry"
  "only-itself   policy      registry"
  "only-itself   protocol"
  "only-itself   force_install registry"
  "only-through  plugin      store/obtain_computer_id.h policy/origin_policy.h
                             protocol/page_errors.h"
  "only-through  native_host store/obtain_computer_id.h force_install/force_install.h
                             policy/origin_policy.h policy/describe_origin_policy.h
                             protocol/page_errors.h"
  "none-of       nphost      identifier store plugin platform policy native_host force_install"
)

# Windows headers belong to the code that runs only on Windows.
set(windows_folders
  platform/win32 plugin nphost native_host
  tests/win32 tests/nphost/plugin tests/concurrency bench/win32 bench/native_host
)
set(windows_header_pattern
  "^(windows|winbase|windef|winerror|winnt|winreg|winuser|winver|winsock2|ws2tcpip|iphlpapi|psapi|tlhelp32|shlobj|shellapi|objbase|wincrypt)\\.h$")

# Known crossings, each with its reason: "FILE INCLUDE".
set(known_crossings
  # Its thread-CPU clock on Windows, behind _WIN32; the runner builds on Linux too.
  "bench/minibench/minibench.cpp windows.h"
)

if(NOT ROOT)
  message(FATAL_ERROR "usage: cmake -DROOT=DIR -P check_layering.cmake")
endif()
file(GLOB top_entries RELATIVE ${ROOT} ${ROOT}/*)
set(top_folders "")
foreach(entry IN LISTS top_entries)
  if(IS_DIRECTORY ${ROOT}/${entry} AND NOT entry MATCHES "^(build|\\.git)$")
    list(APPEND top_folders ${entry})
  endif()
endforeach()
set(sources "")
foreach(folder IN LISTS top_folders)
  file(GLOB_RECURSE found RELATIVE ${ROOT}
       ${ROOT}/${folder}/*.h ${ROOT}/${folder}/*.cpp ${ROOT}/${folder}/*.c ${ROOT}/${folder}/*.rc)
  list(APPEND sources ${found})
endforeach()

set(crossings 0)
function(report file line shown why)
  string(REGEX REPLACE "^[<\"](.*)[>\"]$" "\\1" include "${shown}")
  if("${file} ${include}" IN_LIST known_crossings)
    return()
  endif()
  message("${file}:${line}: #include ${shown}: ${why}")
  math(EXPR count "${crossings} + 1")
  set(crossings ${count} PARENT_SCOPE)
endfunction()

foreach(file IN LISTS sources)
  string(REGEX MATCH "^[^/]+" layer ${file})
  file(READ ${ROOT}/${file} text)
  # Semicolons and square brackets mean something to CMake's lists: out of the way.
  string(REGEX REPLACE "[;]" "," text "${text}")
  string(REGEX REPLACE "[][]" "|" text "${text}")
  string(REGEX REPLACE "\n" ";" lines "${text}")
  set(number 0)
  foreach(line IN LISTS lines)
    math(EXPR number "${number} + 1")
    if(NOT line MATCHES "^[ \t]*#[ \t]*include[ \t]*([<\"])([^>\"]+)[>\"]")
      continue()
    endif()
    set(bracket ${CMAKE_MATCH_1})
    set(include ${CMAKE_MATCH_2})
    if(bracket STREQUAL "<")
      set(shown "<${include}>")
    else()
      set(shown "\"${include}\"")
    endif()
    string(REGEX MATCH "^[^/]+" included_layer ${include})
    set(project_header FALSE)
    if(include MATCHES "/" AND included_layer IN_LIST top_folders)
      set(project_header TRUE)
    endif()
    foreach(rule IN LISTS rules)
      string(REGEX REPLACE "[ \n]+" ";" rule "${rule}")
      list(POP_FRONT rule kind folder)
      if(NOT layer STREQUAL folder)
        continue()
      endif()
      if(kind STREQUAL "only-itself")
        if(project_header AND NOT included_layer STREQUAL folder AND NOT included_layer IN_LIST rule)
          set(also "")
          foreach(other IN LISTS rule)
            string(APPEND also " and ${other}/")
          endforeach()
          report(${file} ${number} "${shown}" "${folder}/ includes only itself${also}")
        elseif(NOT project_header AND bracket STREQUAL "<" AND include MATCHES "\\.")
          report(${file} ${number} "${shown}" "${folder}/ includes only the standard library")
        endif()
      elseif(kind STREQUAL "only-through")
        set(through "")
        foreach(header IN LISTS rule)
          if(header MATCHES "^${included_layer}/")
            list(APPEND through ${header})
          endif()
        endforeach()
        if(project_header AND through AND NOT include IN_LIST through)
          list(JOIN through ", " named)
          report(${file} ${number} "${shown}"
                 "${folder}/ reaches ${included_layer}/ only through ${named}")
        endif()
      elseif(kind STREQUAL "none-of")
        if(project_header AND included_layer IN_LIST rule)
          report(${file} ${number} "${shown}" "${folder}/ knows nothing of ${included_layer}/")
        endif()
      endif()
    endforeach()
    get_filename_component(header_name ${include} NAME)
    string(TOLOWER ${header_name} header_name)
    if(bracket STREQUAL "<" AND header_name MATCHES "${windows_header_pattern}")
      set(allowed FALSE)
      foreach(folder IN LISTS windows_folders)
        if(file MATCHES "^${folder}/")
          set(allowed TRUE)
        endif()
      endforeach()
      if(NOT allowed)
        report(${file} ${number} "${shown}" "only code that runs on Windows alone includes Windows headers")
      endif()
    endif()
  endforeach()
endforeach()

if(crossings GREATER 0)
  message(FATAL_ERROR "${crossings} include(s) cross the layering")
endif()
list(LENGTH sources checked)
message("layering holds in ${checked} files")
