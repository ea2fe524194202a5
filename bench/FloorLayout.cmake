# The main window's sizes for the benchmarks' floors, from kolvain-layout: the floors restate none
# of the game's facts, and take none of its code either (what the game's code costs is measured
# against them), only the numbers its layout gives.
#   kolvain_floor_layout(TARGET LAYOUT_TOOL [DEPENDS...]) gives TARGET the header FloorLayout.h,
#   written at build time from LAYOUT_TOOL 96.
# As a script: cmake -DLAYOUT=TOOL -DOUTPUT=HEADER -P FloorLayout.cmake
if(CMAKE_SCRIPT_MODE_FILE)
  execute_process(COMMAND ${LAYOUT} 96 OUTPUT_VARIABLE json RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "${LAYOUT} 96 failed: ${failed}")
  endif()
  string(JSON width GET "${json}" client width)
  string(JSON height GET "${json}" client height)
  string(JSON playfield_x GET "${json}" paintBox x)
  string(JSON playfield_width GET "${json}" paintBox width)
  string(JSON cell GET "${json}" board cell)
  string(JSON columns GET "${json}" board columns)
  string(JSON rows GET "${json}" board rows)
  string(JSON title GET "${json}" titles window)
  file(WRITE ${OUTPUT}.new "// The main window at its normal size, as kolvain-layout gives it (written at build time).
#pragma once

namespace floor_layout {

constexpr int ClientWidth = ${width};
constexpr int ClientHeight = ${height};
// The paint box, between the left panel and the right one.
constexpr int PlayfieldX = ${playfield_x};
constexpr int PlayfieldWidth = ${playfield_width};
constexpr int Cell = ${cell};
constexpr int Columns = ${columns};
constexpr int Rows = ${rows};
constexpr const char* Title = \"${title}\";

} // namespace floor_layout
")
  file(COPY_FILE ${OUTPUT}.new ${OUTPUT} ONLY_IF_DIFFERENT)
  file(REMOVE ${OUTPUT}.new)
  return()
endif()

function(kolvain_floor_layout target tool)
  set(header_dir ${CMAKE_CURRENT_BINARY_DIR}/${target}-layout)
  add_custom_command(
    OUTPUT ${header_dir}/FloorLayout.h
    COMMAND ${CMAKE_COMMAND} -E make_directory ${header_dir}
    COMMAND ${CMAKE_COMMAND} -DLAYOUT=${tool} -DOUTPUT=${header_dir}/FloorLayout.h -P ${CMAKE_CURRENT_FUNCTION_LIST_FILE}
    DEPENDS ${ARGN} ${CMAKE_CURRENT_FUNCTION_LIST_FILE}
    COMMENT "The window's sizes for ${target}"
    VERBATIM)
  target_sources(${target} PRIVATE ${header_dir}/FloorLayout.h)
  target_include_directories(${target} PRIVATE ${header_dir})
endfunction()
