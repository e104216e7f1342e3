# The WebAssembly build (the wasm preset, toolchain cmake/wasm32-emscripten.cmake):
# on the program and the platform of the top CMakeLists.txt (whose
# machine-specific part is platform/wasm here), the script host and --calc
# as a node program (meridox-node), for the tests, and the browser edition
# (src/host/browser). Included by the top CMakeLists.txt in place of the
# native hosts, tools and tests.

# Every module links the JS side of the program-file check.
set(ProgramFileLibrary ${CMAKE_SOURCE_DIR}/src/platform/wasm/ProgramFile.js)
target_link_options(meridox_platform INTERFACE "SHELL:--js-library ${ProgramFileLibrary}")

# What the hosts share (without the loader of host modules: none here), and
# the script host (without libpng).
add_subdirectory(src/host/common)
add_subdirectory(src/host/script)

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
add_executable(meridox-node-module src/main.cpp src/CalcAccess.cpp)
set_target_properties(meridox-node-module PROPERTIES OUTPUT_NAME meridox-node SUFFIX .js)
target_link_libraries(meridox-node-module PRIVATE meridox_program meridox_script)
set(NodePollLibrary ${CMAKE_SOURCE_DIR}/src/host/script/NodePoll.js)
target_link_options(meridox-node-module PRIVATE -sENVIRONMENT=node -sNODERAWFS=1 -sEXIT_RUNTIME=1
  -sALLOW_MEMORY_GROWTH=1 "SHELL:--js-library ${NodePollLibrary}")
set_property(TARGET meridox-node-module APPEND PROPERTY LINK_DEPENDS ${NodePollLibrary})
meridox_wasm_digest(meridox-node-module)
string(REPLACE ";" " " NodeCommand "${CMAKE_CROSSCOMPILING_EMULATOR}")
file(WRITE ${CMAKE_BINARY_DIR}/meridox-node.in
  "#!/bin/sh\n# meridox's script host and --calc, built for node.\nexec ${NodeCommand} \"$(dirname \"$0\")/meridox-node.js\" \"$@\"\n")
file(COPY_FILE ${CMAKE_BINARY_DIR}/meridox-node.in ${CMAKE_BINARY_DIR}/meridox-node ONLY_IF_DIFFERENT)
file(CHMOD ${CMAKE_BINARY_DIR}/meridox-node PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ
  GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

enable_testing()
add_subdirectory(src/host/browser)

# The checks of make test-wasm that need no browser: the node build against
# the native build (screens, --calc) and MPFR's digits in both.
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
