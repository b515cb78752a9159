# The part of the mingw-w64 toolchain files that does not depend on the target:
# the posix-threads compilers of VLM_TRIPLET, found or a loud failure.
find_program(CMAKE_CXX_COMPILER ${VLM_TRIPLET}-g++-posix)
# The project is C++ only, but GoogleTest's own project() enables C as well.
find_program(CMAKE_C_COMPILER ${VLM_TRIPLET}-gcc-posix)
find_program(CMAKE_RC_COMPILER ${VLM_TRIPLET}-windres)
if(NOT CMAKE_CXX_COMPILER OR NOT CMAKE_RC_COMPILER)
  message(FATAL_ERROR "${VLM_TRIPLET}-g++-posix or ${VLM_TRIPLET}-windres not found: "
                      "install ${VLM_PACKAGE} (scripts/install-deps.sh)")
endif()

set(CMAKE_FIND_ROOT_PATH /usr/${VLM_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
