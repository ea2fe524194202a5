# The tests of the Windows build: GoogleTest compiled from Debian's sources with the cross
# compiler, and every test program registered as one ctest test that Wine runs once (its
# cases are not listed at build time: that would start Wine for every program and case).
set(googletest_source /usr/src/googletest)
if(NOT EXISTS ${googletest_source}/CMakeLists.txt)
  message(FATAL_ERROR "GoogleTest's sources are missing: scripts/deps --windows installs them")
endif()
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
add_subdirectory(${googletest_source} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
# Its own code, not ours: our warnings are not its business.
set_target_properties(gtest gtest_main PROPERTIES COMPILE_OPTIONS "-w")

include(TestLabels)
# Each program's label is the layer it tests (kolvain_test_labels).
function(gtest_discover_tests target)
  kolvain_test_labels(labels ${ARGN})
  add_test(NAME ${target} COMMAND ${target})
  set_tests_properties(${target} PROPERTIES LABELS "${labels};windows")
endfunction()
