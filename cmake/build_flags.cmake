# Compiler and linker settings shared by every target, set once here.
add_library(vlm_build_flags INTERFACE)
target_include_directories(vlm_build_flags INTERFACE ${PROJECT_SOURCE_DIR})
target_compile_options(vlm_build_flags INTERFACE -Wall -Wextra -Werror -Wshadow)

# The code that goes into vl_marker.dll (identifier/, store/, policy/, plugin/, the Win32
# seams) is built without exceptions on every platform, so that what the native tests run is
# what the module carries, and without RTTI for Windows (natively UBSan's vptr check
# needs the type information); each section on its own, so the module's link keeps
# only what it reaches. The module's link fails if any of it needs the C++ runtime.
# Private to each core target: tests and tools that use the core keep exceptions and
# the standard library.
add_library(vlm_module_code INTERFACE)
target_compile_options(vlm_module_code INTERFACE -fno-exceptions
  $<$<PLATFORM_ID:Windows>:-fno-rtti> -ffunction-sections -fdata-sections)
if(WIN32 AND CMAKE_SIZEOF_VOID_P EQUAL 4)
  # 32-bit Windows never reads DWARF unwind tables, and without exceptions nothing of
  # the module's own does: they would only take room. (x86-64 keeps its unwind data,
  # which Windows itself uses to walk the stack.)
  target_compile_options(vlm_module_code INTERFACE -fno-asynchronous-unwind-tables)
endif()

if(WIN32)
  # Windows binaries carry their own C++ runtime and threads library, so that they
  # import nothing but system DLLs.
  target_link_options(vlm_build_flags INTERFACE -static -static-libgcc -static-libstdc++)

  # Reproducible binaries: the same sources give the same bytes in any checkout and
  # build directory. ld stamps the link time into the PE header unless told not to,
  # and the image base must not depend on anything but the file.
  target_link_options(vlm_build_flags INTERFACE
    -Wl,--no-insert-timestamp -Wl,--disable-auto-image-base)
  target_compile_options(vlm_build_flags INTERFACE
    $<$<COMPILE_LANGUAGE:CXX>:-ffile-prefix-map=${PROJECT_SOURCE_DIR}/=>
    $<$<COMPILE_LANGUAGE:CXX>:-ffile-prefix-map=${PROJECT_BINARY_DIR}/=>)

  # How the module (and the empty DLL it is measured against) links: none of the C++
  # compiler's default libraries, so neither libstdc++, nor its exception runtime, nor
  # winpthreads can come in; the module brings its own few lines of runtime
  # (plugin/module_runtime.cpp). What remains is the DLL start-up code, the parts of
  # libgcc that code generation calls for (the stack probe of large frames) and msvcrt.
  add_library(vlm_lean_dll_link INTERFACE)
  target_link_options(vlm_lean_dll_link INTERFACE -nodefaultlibs
    $<$<CONFIG:Release>:-s> -Wl,--gc-sections)
  target_link_libraries(vlm_lean_dll_link INTERFACE
    -Wl,--start-group mingw32 gcc moldname mingwex msvcrt kernel32 -Wl,--end-group)
endif()
