# The label of a test program registered whole by a cross build (one ctest test a program): the
# layer it tests, the LABELS its gtest_discover_tests call names, else its folder's name.
#   kolvain_test_labels(OUT_VAR ARGS...)   ARGS: what gtest_discover_tests was given after the target
function(kolvain_test_labels out)
  cmake_parse_arguments(arg "" "DISCOVERY_TIMEOUT" "PROPERTIES" ${ARGN})
  get_filename_component(labels ${CMAKE_CURRENT_SOURCE_DIR} NAME)
  if(arg_PROPERTIES)
    list(FIND arg_PROPERTIES LABELS at)
    if(at GREATER -1)
      math(EXPR at "${at} + 1")
      list(GET arg_PROPERTIES ${at} labels)
    endif()
  endif()
  set(${out} ${labels} PARENT_SCOPE)
endfunction()
