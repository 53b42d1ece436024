# The release zip of a Windows build (tools/package/make_package.py): the build's own Kestrane.exe,
# stripped, with the asset tree and PLAYING.txt, in dist/Kestrane-<version>-win32.zip (i686) or
# -win64.zip (x86_64), and the stripped symbols beside it in a .debug file. Built with the game
# (target kestrane_package), so the tests of this build can unpack it; tools/package.sh makes the
# zips we ship from Release builds. It runs on every build: the zip's dates come from the current
# commit, which no file dependency would notice changing.
find_program(KESTRANE_PYTHON NAMES python3 REQUIRED)
if(CMAKE_SIZEOF_VOID_P EQUAL 8)
  set(KESTRANE_PLATFORM win64)
else()
  set(KESTRANE_PLATFORM win32)
endif()
set(KESTRANE_DIST_DIR ${CMAKE_BINARY_DIR}/dist)
set(KESTRANE_PACKAGE_NAME Kestrane-${PROJECT_VERSION}-${KESTRANE_PLATFORM})
set(KESTRANE_PACKAGE_ZIP ${KESTRANE_DIST_DIR}/${KESTRANE_PACKAGE_NAME}.zip)
set(KESTRANE_PACKAGE_DEBUG ${KESTRANE_DIST_DIR}/${KESTRANE_PACKAGE_NAME}.debug)
set(KESTRANE_PACKAGE_COMMAND
  ${KESTRANE_PYTHON} ${CMAKE_SOURCE_DIR}/tools/package/make_package.py build
    --version ${PROJECT_VERSION} --platform ${KESTRANE_PLATFORM}
    --exe $<TARGET_FILE:Kestrane> --assets ${CMAKE_SOURCE_DIR}/assets
    --guide ${CMAKE_SOURCE_DIR}/tools/package/PLAYING.txt
    --strip ${CMAKE_STRIP} --objcopy ${CMAKE_OBJCOPY} --source ${CMAKE_SOURCE_DIR})
add_custom_target(kestrane_package ALL
  COMMAND ${KESTRANE_PACKAGE_COMMAND} --out ${KESTRANE_DIST_DIR}
  BYPRODUCTS ${KESTRANE_PACKAGE_ZIP} ${KESTRANE_PACKAGE_DEBUG}
  DEPENDS Kestrane
  COMMENT "Packaging ${KESTRANE_PACKAGE_NAME}.zip"
  VERBATIM)
