# What every program of the web build is compiled and linked with (emscripten, for the browser
# and for Node.js). Included by the top-level CMakeLists.txt when the compiler is emscripten.
#
# Nothing the web build compiles may start a thread: without -pthread std::thread cannot start
# and std::async never runs its task, so no library or program here is built with threads.
# Exceptions are on, as the code is written for them (emscripten turns them off by default).
add_compile_options(-fexceptions)
add_link_options(-fexceptions)
# The same bytes from any build folder: no absolute source or build path in what emcc writes.
add_compile_options(-ffile-prefix-map=${PROJECT_SOURCE_DIR}/=
                    -ffile-prefix-map=${CMAKE_BINARY_DIR}/=)

# emcc's optimiser of the JavaScript it writes loads Debian's JavaScript modules (acorn and the
# like), which a Node.js other than Debian's does not look in by itself.
if(EXISTS /usr/share/nodejs AND NOT "$ENV{NODE_PATH}" MATCHES "/usr/share/nodejs")
  set(CMAKE_C_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs)
  set(CMAKE_CXX_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs)
endif()

# The link options of a command-line program that Node.js runs (the tests, the replay harness):
# files by their real paths, standard output, its exit code, memory as it needs, and the
# module compiled before main (this emscripten's asynchronous loader trips over Node's fetch).
set(KOLVAIN_NODE_PROGRAM_OPTIONS -sENVIRONMENT=node -sNODERAWFS=1 -sWASM_ASYNC_COMPILATION=0
    -sEXIT_RUNTIME=1 -sALLOW_MEMORY_GROWTH=1)

# kolvain_node_program(TARGET...): links each as such a program.
function(kolvain_node_program)
  foreach(target ${ARGN})
    target_link_options(${target} PRIVATE ${KOLVAIN_NODE_PROGRAM_OPTIONS})
  endforeach()
endfunction()
