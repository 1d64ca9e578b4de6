# Fails when a feature includes one that must not be included from it. Each
# entry of FORBIDDEN is "<from>><to>": no file under features/<from>/ includes
# a header under features/<to>/ (the point of sale builds on the invoices, so
# the invoices never include the point of sale).
# Usage: cmake -DSOURCE_DIR=<src> "-DFORBIDDEN=billing>pos" -P check_feature_directions.cmake
if(NOT SOURCE_DIR OR NOT FORBIDDEN)
  message(FATAL_ERROR "check_feature_directions: SOURCE_DIR and FORBIDDEN are required")
endif()

set(violations "")
foreach(rule ${FORBIDDEN})
  string(REPLACE ">" ";" pair "${rule}")
  list(GET pair 0 from)
  list(GET pair 1 to)
  file(GLOB_RECURSE files RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/features/${from}/*.h ${SOURCE_DIR}/features/${from}/*.cpp)
  foreach(file ${files})
    file(STRINGS ${SOURCE_DIR}/${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"features/${to}/")
    foreach(line ${lines})
      string(STRIP "${line}" line)
      string(APPEND violations "  src/${file}: ${line}: ${from} includes ${to}\n")
    endforeach()
  endforeach()
endforeach()

if(violations)
  message(FATAL_ERROR "Include lines between features the wrong way:\n${violations}")
endif()
message(STATUS "Features: no include against ${FORBIDDEN}")
