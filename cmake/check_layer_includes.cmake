# Fails when an include line under src/ goes the wrong way between layers:
#   - a core-layer file includes a UI-layer header;
#   - a feature's domain/ includes its data/;
#   - application code includes a page, widget or view;
#   - the shared presentation (shell, navigation, widgets) includes a feature;
#   - a feature or the shared presentation includes app/ (the composition
#     root: it includes them, never the other way; they navigate through
#     presentation/navigation);
#   - src/core includes anything but core/ and platform/;
#   - src/platform includes anything but platform/ (the platform layers sit
#     below core and know nothing of it).
# Usage: cmake -DSOURCE_DIR=<src> -DCORE_LAYER_REGEX=<regex> -P check_layer_includes.cmake
if(NOT SOURCE_DIR OR NOT CORE_LAYER_REGEX)
  message(FATAL_ERROR "check_layer_includes: SOURCE_DIR and CORE_LAYER_REGEX are required")
endif()

file(GLOB_RECURSE files RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/*.h ${SOURCE_DIR}/*.cpp)
set(violations "")
set(checked 0)
foreach(file ${files})
  set(file_is_core FALSE)
  if(file MATCHES "${CORE_LAYER_REGEX}")
    set(file_is_core TRUE)
  endif()
  file(STRINGS ${SOURCE_DIR}/${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  foreach(line ${lines})
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*$" "\\1" included "${line}")
    # Only the app library's own headers (tests and tools have their own roots).
    if(NOT EXISTS ${SOURCE_DIR}/${included})
      continue()
    endif()
    math(EXPR checked "${checked} + 1")
    set(reason "")
    if(file_is_core AND NOT included MATCHES "${CORE_LAYER_REGEX}")
      set(reason "a core-layer file includes a UI-layer header")
    elseif(file MATCHES "^features/.+/domain/" AND included MATCHES "^features/.+/data/")
      set(reason "domain code includes data code")
    elseif(file MATCHES "/application/" AND included MATCHES "/(pages|widgets|views)/")
      set(reason "application code includes a page, widget or view")
    elseif(file MATCHES "^presentation/" AND included MATCHES "^features/")
      set(reason "the shared presentation includes a feature")
    elseif(file MATCHES "^(features|presentation)/" AND included MATCHES "^app/")
      set(reason "the app's composition root is included from below it")
    elseif(file MATCHES "^core/" AND NOT included MATCHES "^(core|platform)/")
      set(reason "src/core includes a layer above it")
    elseif(file MATCHES "^platform/" AND NOT included MATCHES "^platform/")
      set(reason "src/platform includes a layer above it")
    endif()
    if(reason)
      string(APPEND violations "  src/${file}: #include \"${included}\": ${reason}\n")
    endif()
  endforeach()
endforeach()

if(violations)
  message(FATAL_ERROR "Include lines against the layers:\n${violations}")
endif()
message(STATUS "Layers: ${checked} include lines in the right direction")
