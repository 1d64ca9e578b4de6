# Fails when a source under SOURCE_DIR sits in a folder of no layer, as the
# configure step does for src/.
# Usage: cmake -DSOURCE_DIR=<src> -P check_layer_folders.cmake
if(NOT SOURCE_DIR)
  message(FATAL_ERROR "check_layer_folders: SOURCE_DIR is required")
endif()
include(${CMAKE_CURRENT_LIST_DIR}/TalloraLayers.cmake)
file(GLOB_RECURSE files RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/*.h ${SOURCE_DIR}/*.cpp)
list(SORT files)
tallora_sort_layers("${files}" core ui)
list(LENGTH core core_count)
list(LENGTH ui ui_count)
message(STATUS "Layers: ${core_count} core and ${ui_count} UI sources, none outside a layer")
