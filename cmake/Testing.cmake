# Test helpers shared by every tests/<folder>/CMakeLists.txt.
#
# kestrane_add_test(NAME name SOURCES a.cpp ... LIBS lib ... [WINDOWS_ONLY] [NATIVE_ONLY])
#   A GoogleTest executable registered with ctest. Windows builds run it under Wine through
#   the cross-compiling emulator; the test's working directory is its build folder. Its main
#   (tests/test_main.cpp) exits KESTRANE_SKIP_CODE when cases skipped and none failed, and ctest
#   lists the program as skipped: one skipped case makes the whole program a skip, never a pass.
# KESTRANE_SKIP_CODE: the exit code of a test that could not judge (77); a script test that may
#   skip part of its cases exits with it and prints a "skipped: why" line per part, and its
#   registration sets SKIP_RETURN_CODE to it.
# kestrane_add_script_test(NAME name SCRIPT file.sh | COMMAND program ... [ARGS arg ...]
#                          [TIMEOUT seconds] [LABELS label ...] [MAY_SKIP] [RUN_SERIAL]
#                          [ENVIRONMENT VAR=value ...] [WORKING_DIRECTORY dir])
#   Any other test: a shell script (SCRIPT, run with bash) or a program (COMMAND) with its
#   arguments. TIMEOUT is its own bound (without one, ctest's --timeout applies); MAY_SKIP: it
#   may exit KESTRANE_SKIP_CODE, after a "skipped: why" line, and is then counted as skipped;
#   LABELS "host" marks a test that reads files on the host and needs no Wine.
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

set(KESTRANE_SKIP_CODE 77)

# Third-party files the readers are tested against live beside the clone, not in it. Without
# them those tests skip (and are counted as skipped) and the fuzzers start without those seeds:
# say so where it is easy to miss, once per configure.
set(KESTRANE_FIXTURES_DIR "${CMAKE_SOURCE_DIR}/../shared/fixtures")
if(KESTRANE_TESTS AND NOT IS_DIRECTORY "${KESTRANE_FIXTURES_DIR}")
  message(WARNING "No third-party fixtures at ${KESTRANE_FIXTURES_DIR}: the reader tests that use "
                  "them will be counted as skipped, and the fuzzers lack those seeds.")
endif()

set(KESTRANE_GTEST_DIR /usr/src/googletest CACHE PATH "GoogleTest sources (Debian googletest)")

macro(kestrane_use_gtest)
  if(NOT TARGET kestrane_test_main)
    set(gtest_force_shared_crt ON CACHE BOOL "" FORCE)
    set(gtest_disable_pthreads ${KESTRANE_WINDOWS} CACHE BOOL "" FORCE)
    set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
    set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
    add_subdirectory(${KESTRANE_GTEST_DIR} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
    add_library(kestrane_test_main STATIC ${CMAKE_SOURCE_DIR}/tests/test_main.cpp)
    target_link_libraries(kestrane_test_main PUBLIC gtest)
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
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} gmock kestrane_test_main)
  target_compile_definitions(${T_NAME} PRIVATE
    KESTRANE_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
    KESTRANE_VERSION="${PROJECT_VERSION}"
    KESTRANE_FIXTURES_DIR="${KESTRANE_FIXTURES_DIR}")
  add_test(NAME ${T_NAME} COMMAND ${T_NAME} WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  set_tests_properties(${T_NAME} PROPERTIES SKIP_RETURN_CODE ${KESTRANE_SKIP_CODE})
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

function(kestrane_add_script_test)
  cmake_parse_arguments(T "MAY_SKIP;RUN_SERIAL" "NAME;SCRIPT;TIMEOUT;WORKING_DIRECTORY"
                        "COMMAND;ARGS;LABELS;ENVIRONMENT" ${ARGN})
  if(T_SCRIPT)
    set(command bash ${T_SCRIPT})
  elseif(T_COMMAND)
    set(command ${T_COMMAND})
  else()
    message(FATAL_ERROR "kestrane_add_script_test(${T_NAME}): SCRIPT or COMMAND is needed")
  endif()
  if(T_WORKING_DIRECTORY)
    add_test(NAME ${T_NAME} COMMAND ${command} ${T_ARGS} WORKING_DIRECTORY ${T_WORKING_DIRECTORY})
  else()
    add_test(NAME ${T_NAME} COMMAND ${command} ${T_ARGS})
  endif()
  if(T_TIMEOUT)
    set_tests_properties(${T_NAME} PROPERTIES TIMEOUT ${T_TIMEOUT})
  endif()
  if(T_LABELS)
    set_tests_properties(${T_NAME} PROPERTIES LABELS "${T_LABELS}")
  endif()
  if(T_MAY_SKIP)
    set_tests_properties(${T_NAME} PROPERTIES SKIP_RETURN_CODE ${KESTRANE_SKIP_CODE})
  endif()
  if(T_RUN_SERIAL)
    set_tests_properties(${T_NAME} PROPERTIES RUN_SERIAL TRUE)
  endif()
  if(T_ENVIRONMENT)
    set_tests_properties(${T_NAME} PROPERTIES ENVIRONMENT "${T_ENVIRONMENT}")
  endif()
endfunction()
