# The WebAssembly build (the wasm preset, toolchain cmake/wasm32-emscripten.cmake):
# the program and the platform as for every build, with the platform's
# machine-specific part from platform/wasm; the script host and --calc as a
# node program (meridox-node), for the tests; and the browser edition
# (src/host/browser). Included by the top CMakeLists.txt in place of the
# native targets.

# Programs the build runs come from a native build, as the arm64 preset's
# comparison does: the font embedder.
set(MERIDOX_NATIVE_BUILD "${CMAKE_SOURCE_DIR}/build/release" CACHE PATH "A native build folder, for its build-time tools")
if(NOT EXISTS "${MERIDOX_NATIVE_BUILD}/embed-font")
  message(FATAL_ERROR "No ${MERIDOX_NATIVE_BUILD}/embed-font: build the release preset first")
endif()

find_path(MERIDOX_MPFR_INCLUDE mpfr.h REQUIRED)
find_library(MERIDOX_MPFR_LIBRARY mpfr REQUIRED)
find_library(MERIDOX_GMP_LIBRARY gmp REQUIRED)

set(MERIDOX_CONSOLE_FONT "/usr/share/consolefonts/default8x16.psf.gz" CACHE FILEPATH "PSF1 console font in code page 437 order")
set(GeneratedDir ${CMAKE_BINARY_DIR}/generated)
add_custom_command(
  OUTPUT ${GeneratedDir}/BiosFontData.cpp ${GeneratedDir}/BiosFontUnicode.h
  COMMAND ${CMAKE_COMMAND} -E make_directory ${GeneratedDir}
  COMMAND ${MERIDOX_NATIVE_BUILD}/embed-font ${MERIDOX_CONSOLE_FONT} ${GeneratedDir}/BiosFontData.cpp ${GeneratedDir}/BiosFontUnicode.h
  DEPENDS ${MERIDOX_NATIVE_BUILD}/embed-font ${MERIDOX_CONSOLE_FONT}
  COMMENT "Embedding the 8x16 console font")

# The platform: the file check of the ELF image and its stamp are the native
# build's; platform/wasm has this machine's own.
file(GLOB PlatformSources CONFIGURE_DEPENDS src/platform/*.cpp)
list(REMOVE_ITEM PlatformSources ${CMAKE_SOURCE_DIR}/src/platform/ProgramFile.cpp
  ${CMAKE_SOURCE_DIR}/src/platform/ProgramStamp.cpp)
add_library(meridox_platform STATIC ${PlatformSources} src/platform/wasm/CodeImage.cpp
  src/platform/wasm/ProgramFile.cpp src/platform/wasm/RandomBytes.cpp
  ${GeneratedDir}/BiosFontData.cpp ${GeneratedDir}/BiosFontUnicode.h)
set(HostIncludeRoot ${CMAKE_BINARY_DIR}/host-include)
file(MAKE_DIRECTORY ${HostIncludeRoot})
file(CREATE_LINK ${CMAKE_SOURCE_DIR}/src/platform ${HostIncludeRoot}/platform SYMBOLIC)
file(CREATE_LINK ${CMAKE_SOURCE_DIR}/src/host ${HostIncludeRoot}/host SYMBOLIC)
target_include_directories(meridox_platform PUBLIC ${HostIncludeRoot} ${GeneratedDir} ${MERIDOX_MPFR_INCLUDE}
  ${CMAKE_SOURCE_DIR}/src/platform/wasm)
target_link_libraries(meridox_platform PUBLIC ${MERIDOX_MPFR_LIBRARY} ${MERIDOX_GMP_LIBRARY})
# Every module links the JS side of the file check.
set(ProgramFileLibrary ${CMAKE_SOURCE_DIR}/src/platform/wasm/ProgramFile.js)
target_link_options(meridox_platform INTERFACE "SHELL:--js-library ${ProgramFileLibrary}")

file(GLOB_RECURSE ProgramSources CONFIGURE_DEPENDS src/app/*.cpp src/console/*.cpp src/engine/*.cpp src/window/*.cpp)
add_library(meridox_program STATIC ${ProgramSources})
target_include_directories(meridox_program PUBLIC src)
target_link_libraries(meridox_program PUBLIC meridox_platform)

# What the hosts share, less the loader of host modules (none here).
add_library(meridox_host_common STATIC src/host/common/ClipboardText.cpp src/host/common/Excerpt.cpp
  src/host/common/KeyFile.cpp src/host/common/KeyNames.cpp src/host/common/KeyTable.cpp src/host/common/Options.cpp
  src/host/common/PasteText.cpp src/host/common/RealClock.cpp src/host/common/ScreenCells.cpp)
target_link_libraries(meridox_host_common PUBLIC meridox_platform)
target_compile_definitions(meridox_host_common PRIVATE MERIDOX_VERSION="${PROJECT_VERSION}" MERIDOX_MODULE_DIR="")

# The wasm module's digest written into its JS once it is linked (the file check).
function(meridox_wasm_digest Target)
  add_custom_command(TARGET ${Target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -DModule=$<TARGET_FILE_DIR:${Target}>/$<TARGET_FILE_BASE_NAME:${Target}>.wasm
      -DScript=$<TARGET_FILE:${Target}> -P ${CMAKE_SOURCE_DIR}/cmake/WasmDigest.cmake
    COMMENT "Writing the digest of ${Target}'s module into its JS")
  set_property(TARGET ${Target} APPEND PROPERTY LINK_DEPENDS ${ProgramFileLibrary})
endfunction()

# meridox-node: the script host and --calc under node, with the real file
# system (NODERAWFS) and the process's exit status. The command
# build/wasm/meridox-node runs it as build/release/meridox is run.
add_library(meridox_script STATIC src/host/script/CalcHost.cpp src/host/script/PngUnavailable.cpp
  src/host/script/ScriptAudio.cpp src/host/script/ScriptHost.cpp)
target_link_libraries(meridox_script PUBLIC meridox_host_common)
add_executable(meridox-node-module src/main.cpp)
set_target_properties(meridox-node-module PROPERTIES OUTPUT_NAME meridox-node SUFFIX .js)
target_link_libraries(meridox-node-module PRIVATE meridox_program meridox_script)
target_link_options(meridox-node-module PRIVATE -sENVIRONMENT=node -sNODERAWFS=1 -sEXIT_RUNTIME=1
  -sALLOW_MEMORY_GROWTH=1)
meridox_wasm_digest(meridox-node-module)
string(REPLACE ";" " " NodeCommand "${CMAKE_CROSSCOMPILING_EMULATOR}")
file(WRITE ${CMAKE_BINARY_DIR}/meridox-node.in
  "#!/bin/sh\n# meridox's script host and --calc, built for node.\nexec ${NodeCommand} \"$(dirname \"$0\")/meridox-node.js\" \"$@\"\n")
file(COPY_FILE ${CMAKE_BINARY_DIR}/meridox-node.in ${CMAKE_BINARY_DIR}/meridox-node ONLY_IF_DIFFERENT)
file(CHMOD ${CMAKE_BINARY_DIR}/meridox-node PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ
  GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

add_subdirectory(src/host/browser)

# The checks of make test-wasm that need no browser: the node build against
# the native build (screens, --calc) and MPFR's digits in both.
enable_testing()
add_executable(mpfr-digits tests/compare/MpfrDigits.cpp)
target_include_directories(mpfr-digits PRIVATE ${MERIDOX_MPFR_INCLUDE})
target_link_libraries(mpfr-digits PRIVATE ${MERIDOX_MPFR_LIBRARY} ${MERIDOX_GMP_LIBRARY})
target_link_options(mpfr-digits PRIVATE -sENVIRONMENT=node -sEXIT_RUNTIME=1)
set(NativeProgram ${MERIDOX_NATIVE_BUILD}/meridox)
add_test(NAME CompareBuilds.NodeBuildShowsTheNativeScreensColoursAndValues
  COMMAND sh ${CMAKE_SOURCE_DIR}/tests/compare/compare-builds ${NativeProgram} ${CMAKE_BINARY_DIR}/meridox-node)
add_test(NAME CompareBuilds.NodeBuildCalculatesAsTheNativeBuild
  COMMAND sh ${CMAKE_SOURCE_DIR}/tests/compare/compare-calc ${NativeProgram} ${CMAKE_BINARY_DIR}/meridox-node)
set_tests_properties(CompareBuilds.NodeBuildShowsTheNativeScreensColoursAndValues
  CompareBuilds.NodeBuildCalculatesAsTheNativeBuild PROPERTIES ENVIRONMENT "MERIDOX_EMULATOR=" TIMEOUT 300)
add_test(NAME CompareBuilds.MpfrDigitsBitForBit
  COMMAND sh ${CMAKE_SOURCE_DIR}/tests/compare/compare-digits ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:mpfr-digits>)
