# cmake -DCHECK=check_layering.cmake -DWORK=DIR -P check_catches_crossings.cmake: the
# layering check passes a small tree that keeps the rules and fails, naming the rule,
# for each kind of crossing added to it alone.
cmake_minimum_required(VERSION 3.25)

# CASE | FILE:LINE the crossing lands on | the crossing | what the report must say
set(cases
  "identifier_includes_store|identifier/a.h:5|#include \"store/b.h\"|identifier/ includes only itself"
  "store_includes_a_library|store/b.h:4|#include <openssl/md5.h>|store/ includes only the standard library"
  "store_includes_policy|store/b.h:4|#include \"policy/origin.h\"|store/ includes only itself and registry/"
  "registry_includes_store|registry/r.h:4|#include \"store/b.h\"|registry/ includes only itself"
  "plugin_reaches_store_internals|plugin/c.cpp:4|#include \"store/b.h\"|plugin/ reaches store/ only through store/obtain_computer_id.h"
  "native_host_reaches_store_internals|native_host/f.cpp:5|#include \"store/b.h\"|native_host/ reaches store/ only through store/obtain_computer_id.h"
  "native_host_reaches_policy_internals|native_host/f.cpp:5|#include \"policy/origin.h\"|native_host/ reaches policy/ only through policy/origin_policy.h, policy/describe_origin_policy.h"
  "nphost_knows_the_product|nphost/d.cpp:4|#include \"platform/win32/e.h\"|nphost/ knows nothing of platform/"
  "portable_test_includes_windows|tests/t.cpp:3|#  include <Windows.h>|only code that runs on Windows alone"
)

function(make_tree root extra_file extra_line)
  file(REMOVE_RECURSE ${root})
  file(WRITE ${root}/identifier/a.h "#pragma once\n#include <cstdint>\n#include \"identifier/z.h\"\n")
  file(WRITE ${root}/store/b.h "#include <string>\n#include \"registry/r.h\"\n")
  file(WRITE ${root}/registry/r.h "#pragma once\n#include <cstdint>\n")
  file(WRITE ${root}/store/obtain_computer_id.h "#include \"store/b.h\"\n")
  file(WRITE ${root}/plugin/c.cpp "#include \"store/obtain_computer_id.h\"\n#include <windows.h>\n")
  file(WRITE ${root}/native_host/f.cpp "#include \"store/obtain_computer_id.h\"\n"
       "#include \"policy/origin_policy.h\"\n#include \"policy/describe_origin_policy.h\"\n")
  file(WRITE ${root}/policy/origin_policy.h "#include \"policy/origin.h\"\n")
  file(WRITE ${root}/policy/describe_origin_policy.h "#include \"policy/origin.h\"\n")
  file(WRITE ${root}/policy/origin.h "#include <cstdint>\n")
  file(WRITE ${root}/nphost/d.cpp "#include \"npapi/n.h\"\n#include <windows.h>\n")
  file(WRITE ${root}/platform/win32/e.h "#include <windows.h>\n#include \"store/b.h\"\n")
  file(WRITE ${root}/npapi/n.h "\n")
  file(WRITE ${root}/tests/t.cpp "#include \"store/b.h\"\n")
  if(extra_file)
    file(APPEND ${root}/${extra_file} "// a line [with brackets; and a semicolon]\n${extra_line}\n")
  endif()
endfunction()

function(run_check root result output)
  execute_process(COMMAND ${CMAKE_COMMAND} -DROOT=${root} -P ${CHECK}
                  RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE out)
  set(${result} ${code} PARENT_SCOPE)
  set(${output} "${out}" PARENT_SCOPE)
endfunction()

set(failures 0)
make_tree(${WORK}/clean "" "")
run_check(${WORK}/clean code out)
if(NOT code EQUAL 0)
  message("FAIL: the clean tree does not pass:\n${out}")
  math(EXPR failures "${failures} + 1")
endif()
foreach(case IN LISTS cases)
  string(REPLACE "|" ";" fields "${case}")
  list(GET fields 0 name)
  list(GET fields 1 place)
  string(REGEX REPLACE ":.*" "" file "${place}")
  list(GET fields 2 line)
  list(GET fields 3 expected)
  make_tree(${WORK}/${name} ${file} "${line}")
  run_check(${WORK}/${name} code out)
  string(FIND "${out}" "${place}: " at_line)
  string(FIND "${out}" "${expected}" said)
  if(code EQUAL 0 OR said EQUAL -1 OR at_line EQUAL -1)
    message("FAIL: ${name}: expected '${place}: ... ${expected}', got:\n${out}")
    math(EXPR failures "${failures} + 1")
  endif()
endforeach()
file(REMOVE_RECURSE ${WORK})
if(failures GREATER 0)
  message(FATAL_ERROR "${failures} case(s) failed")
endif()
