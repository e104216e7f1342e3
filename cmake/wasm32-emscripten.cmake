# Building for WebAssembly with Debian's emscripten (the wasm preset): its own
# toolchain file, with what this project needs set around it.
#
# emscripten's JS tools (the optimiser that runs at -O1 and above) load acorn
# and the like from Debian's node modules, for configure's test builds and
# for every compile and link of the build alike.
set(ENV{NODE_PATH} /usr/share/nodejs)
set(CMAKE_C_COMPILER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs)
set(CMAKE_CXX_COMPILER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs)
set(CMAKE_CXX_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs)

# Programs of the node build run under node itself. Debian's emcmake would
# name node with --experimental-wasm-threads, which node 20 refuses; and the
# code emscripten 3.1.6 generates takes node 18's fetch() for a browser's,
# so that is turned off.
find_program(MERIDOX_NODE NAMES node nodejs REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR "${MERIDOX_NODE};--no-experimental-fetch;--stack-size=8192"
    CACHE STRING "How the build runs a program of the node build")

include(/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake)

# MPFR for wasm32, from scripts/build-wasm-deps; nothing of the build
# machine's own libraries. GMP's part there is mini-gmp, compiled into MPFR's
# library: that library stands for GMP's too.
set(MERIDOX_WASM_DEPS "${CMAKE_CURRENT_LIST_DIR}/../build/wasm-deps/prefix"
    CACHE PATH "Where scripts/build-wasm-deps installed MPFR over mini-gmp for wasm32")
list(APPEND CMAKE_FIND_ROOT_PATH "${MERIDOX_WASM_DEPS}")
set(MERIDOX_GMP_LIBRARY "${MERIDOX_WASM_DEPS}/lib/libmpfr.a")
