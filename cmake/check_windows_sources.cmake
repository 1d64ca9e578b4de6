# Compiles the Windows program's sources with the MinGW cross compiler, syntax
# only, against this machine's Qt headers (platform-neutral for this purpose),
# as a Windows build would: UNICODE, the project's warnings, each one an error.
# Usage: cmake -DCXX=<mingw g++> -DSOURCE_ROOT=<root> -DQT_HEADERS=<dir>
#              "-DEXTRA_INCLUDES=<dir|dir>" "-DSOURCES=<a;b>" -P check_windows_sources.cmake
if(NOT CXX)
  message("SKIPPED: the MinGW cross compiler (g++-mingw-w64-x86-64-posix) is not installed")
  return()
endif()
set(flags -std=c++20 -fsyntax-only -DUNICODE -D_UNICODE
    -Wall -Wextra -Wpedantic -Wno-missing-field-initializers -Werror
    -I${SOURCE_ROOT} -I${SOURCE_ROOT}/include -I${SOURCE_ROOT}/src)
foreach(module "" QtCore QtGui QtWidgets QtDBus)
  list(APPEND flags -isystem ${QT_HEADERS}/${module})
endforeach()
string(REPLACE "|" ";" EXTRA_INCLUDES "${EXTRA_INCLUDES}")
foreach(dir ${EXTRA_INCLUDES})
  list(APPEND flags -isystem ${dir})
endforeach()

# A few at a time: the commands of one execute_process run side by side.
set(failed "")
set(batch "")
list(LENGTH SOURCES count)
math(EXPR last "${count} - 1")
foreach(index RANGE ${last})
  list(GET SOURCES ${index} source)
  list(APPEND batch COMMAND ${CXX} ${flags} ${source})
  math(EXPR position "${index} % 4")
  if(position EQUAL 3 OR index EQUAL last)
    execute_process(${batch} RESULTS_VARIABLE results ERROR_VARIABLE errors OUTPUT_QUIET)
    foreach(result ${results})
      if(NOT result EQUAL 0)
        string(APPEND failed "${errors}")
        break()
      endif()
    endforeach()
    set(batch "")
  endif()
endforeach()
if(failed)
  message(FATAL_ERROR "The Windows sources do not compile:\n${failed}")
endif()
message(STATUS "Windows sources: ${count} files compile")
