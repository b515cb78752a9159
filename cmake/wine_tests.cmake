# Cross-built tests run under Wine in a prefix of this build tree's own, made fresh by
# a setup fixture at the start of every test run and shut down and deleted by a cleanup
# fixture.
if(NOT CMAKE_CROSSCOMPILING)
  function(vlm_add_test name target)
    add_test(NAME ${name} COMMAND ${target} ${ARGN})
  endfunction()
  return()
endif()

find_program(VLM_WINE NAMES wine REQUIRED)
set(VLM_WINEPREFIX "${CMAKE_BINARY_DIR}/wineprefix")
set(VLM_WINE_RUN "${PROJECT_SOURCE_DIR}/cmake/wine-run.sh")
set(CMAKE_CROSSCOMPILING_EMULATOR "${VLM_WINE_RUN};${VLM_WINEPREFIX}")

# vlm_add_wine_prefix_fixture(FIXTURE PREFIX [VERSION]): tests that require FIXTURE run
# in PREFIX, made fresh (reporting Windows VERSION, e.g. winxp, if given) before the
# first of them, and shut down and deleted after the last.
function(vlm_add_wine_prefix_fixture fixture prefix)
  add_test(NAME ${fixture}_prefix_setup
    COMMAND ${PROJECT_SOURCE_DIR}/cmake/wine-prefix.sh create ${prefix} ${ARGN})
  set_tests_properties(${fixture}_prefix_setup PROPERTIES FIXTURES_SETUP ${fixture})
  add_test(NAME ${fixture}_prefix_cleanup
    COMMAND ${PROJECT_SOURCE_DIR}/cmake/wine-prefix.sh remove ${prefix})
  set_tests_properties(${fixture}_prefix_cleanup PROPERTIES FIXTURES_CLEANUP ${fixture})
endfunction()

vlm_add_wine_prefix_fixture(wine ${VLM_WINEPREFIX})

# One Wine process per test executable: the executable runs all its cases itself.
function(vlm_add_test name target)
  add_test(NAME ${name} COMMAND ${target} ${ARGN})
  set_tests_properties(${name} PROPERTIES FIXTURES_REQUIRED wine)
endfunction()
