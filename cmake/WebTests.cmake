# The tests of the web build: GoogleTest compiled from Debian's sources with emscripten (without
# threads, as everything here), every test program linked for Node.js and registered as one ctest
# test that Node.js, the cross-compiling emulator, runs once (its cases are not listed at build
# time, as in the Windows build).
set(googletest_source /usr/src/googletest)
if(NOT EXISTS ${googletest_source}/CMakeLists.txt)
  message(FATAL_ERROR "GoogleTest's sources are missing: scripts/deps --web installs them")
endif()
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
set(gtest_disable_pthreads ON CACHE BOOL "" FORCE)
add_subdirectory(${googletest_source} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
# Its own code, not ours: our warnings are not its business.
set_target_properties(gtest gtest_main PROPERTIES COMPILE_OPTIONS "-w")

# The cases that start another program (std::system): a program under Node.js has no processes
# to start. What they check runs as a ctest test of its own instead (tests/soak/CMakeLists.txt).
set(KOLVAIN_WEB_SKIPPED_CASES Replay.TheProgramReportsAnUnreadableScriptWithExitOne)
list(JOIN KOLVAIN_WEB_SKIPPED_CASES ":" skipped)

include(TestLabels)
# Each program's label is the layer it tests (kolvain_test_labels).
function(gtest_discover_tests target)
  kolvain_test_labels(labels ${ARGN})
  kolvain_node_program(${target})
  add_test(NAME ${target} COMMAND ${target} --gtest_filter=-${skipped})
  set_tests_properties(${target} PROPERTIES LABELS "${labels};node")
endfunction()
