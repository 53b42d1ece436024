# Test helpers shared by every tests/<folder>/CMakeLists.txt.
#
# kestrane_add_test(NAME name SOURCES a.cpp ... LIBS lib ... [WINDOWS_ONLY] [NATIVE_ONLY])
#   A GoogleTest executable registered with ctest. Windows builds run it under Wine through
#   the cross-compiling emulator; the test's working directory is its build folder.
# kestrane_add_fuzzer(NAME name SOURCES a.cpp ... LIBS lib ...)
#   A libFuzzer target, built only with KESTRANE_FUZZ.

# Fuzz builds instrument every library for coverage, so the fuzzers see into the code they feed.
if(KESTRANE_FUZZ AND NOT KESTRANE_WINDOWS)
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()

# objdump's name for the format of this build's Windows executables, for the checks on the host.
if(CMAKE_SIZEOF_VOID_P EQUAL 8)
  set(KESTRANE_EXE_FORMAT pei-x86-64)
else()
  set(KESTRANE_EXE_FORMAT pei-i386)
endif()

set(KESTRANE_GTEST_DIR /usr/src/googletest CACHE PATH "GoogleTest sources (Debian googletest)")

macro(kestrane_use_gtest)
  if(NOT TARGET gtest_main)
    set(gtest_force_shared_crt ON CACHE BOOL "" FORCE)
    set(gtest_disable_pthreads ${KESTRANE_WINDOWS} CACHE BOOL "" FORCE)
    set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
    set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
    add_subdirectory(${KESTRANE_GTEST_DIR} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
  endif()
endmacro()

function(kestrane_add_test)
  cmake_parse_arguments(T "WINDOWS_ONLY;NATIVE_ONLY" "NAME" "SOURCES;LIBS" ${ARGN})
  if(T_WINDOWS_ONLY AND NOT KESTRANE_WINDOWS)
    return()
  endif()
  if(T_NATIVE_ONLY AND KESTRANE_WINDOWS)
    return()
  endif()
  kestrane_use_gtest()
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} gmock gtest_main)
  target_compile_definitions(${T_NAME} PRIVATE
    KESTRANE_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
    KESTRANE_VERSION="${PROJECT_VERSION}"
    KESTRANE_FIXTURES_DIR="${CMAKE_SOURCE_DIR}/../shared/fixtures")
  add_test(NAME ${T_NAME} COMMAND ${T_NAME} WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
endfunction()

function(kestrane_add_fuzzer)
  cmake_parse_arguments(F "" "NAME" "SOURCES;LIBS" ${ARGN})
  if(NOT KESTRANE_FUZZ OR KESTRANE_WINDOWS)
    return()
  endif()
  add_executable(${F_NAME} ${F_SOURCES})
  target_compile_options(${F_NAME} PRIVATE -fsanitize=fuzzer)
  target_link_libraries(${F_NAME} PRIVATE ${F_LIBS} -fsanitize=fuzzer)
endfunction()
