# Refuses a literal colour or an unknown colour or text role in a feature's
# source: screens name the theme's roles (src/presentation/theme/theme_roles.cpp)
# so that both themes stay readable. Outside the theme's own folder no source
# reads the Material scheme (`theme.scheme.primary`, `ColorScheme`) either: its
# colours reach the screens as roles only.
#   SOURCE_DIR  the src/ folder to check
#   ROLES_FILE  the file that names the roles ("@name" and {TextRole::…, "name"})
# Colours that draw rather than say something (chart series, brand gradients,
# kind hues, paper) are named in src/presentation/theme/artwork_colors.h.
file(READ ${ROLES_FILE} roles_source)
string(REGEX MATCHALL "\"@[A-Za-z]+\"" colour_roles "${roles_source}")
string(REPLACE "\"" "" colour_roles "${colour_roles}")
string(REGEX MATCHALL "TextRole::[A-Za-z]+, \"[A-Za-z]+\"" text_pairs "${roles_source}")
set(text_roles "")
foreach(pair IN LISTS text_pairs)
  string(REGEX REPLACE ".*\"([A-Za-z]+)\"" "\\1" name "${pair}")
  list(APPEND text_roles ${name})
endforeach()

set(hex "[0-9A-Fa-f]")
set(literal_patterns
  "#${hex}${hex}${hex}(${hex}${hex}${hex})?(${hex}${hex})?[^0-9A-Za-z_]"
  "rgba?\\("
  "Qt::(white|black|red|green|blue|gray|darkGray|lightGray|yellow|cyan|magenta)[^A-Za-z]"
  "QColor\\((0x|[0-9]|\"|Qt::)"
  "QColor *[A-Za-z_]* *[({] *(0x|[0-9]|\"|Qt::)"
  "QColor::from(Rgb|Hsl|Hsv)"
  "(QRgb|qRgba?) *\\( *(0x|[0-9]|[a-z]+ *\\?)"
  "(color|background)[-a-z]*: *(white|black)[; ]")

file(GLOB_RECURSE sources RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/features/*.cpp ${SOURCE_DIR}/features/*.h)
list(SORT sources)
set(failures "")
foreach(source IN LISTS sources)
  file(READ ${SOURCE_DIR}/${source} text)
  set(found "")
  foreach(pattern IN LISTS literal_patterns)
    string(REGEX MATCH "${pattern}" hit "${text}")
    if(hit)
      string(REGEX REPLACE "[^A-Za-z0-9(]$" "" hit "${hit}")
      list(APPEND found "a literal colour (${hit})")
    endif()
  endforeach()
  # An "@name" on a screen that is no role (e-mail addresses have a letter
  # before the @; the core layers' own tokens are no style).
  set(names "")
  if(source MATCHES "/presentation/")
    string(REGEX MATCHALL "[^A-Za-z0-9_.@]@[a-z][A-Za-z]*" names "${text}")
  endif()
  foreach(name IN LISTS names)
    string(REGEX REPLACE "^.@" "@" name "${name}")
    list(FIND colour_roles ${name} index)
    if(index EQUAL -1)
      list(APPEND found "an unknown colour role ${name}")
    endif()
  endforeach()
  string(REGEX MATCHALL "\"textRole\"\\)?, *(QStringLiteral\\()?\"[A-Za-z]+\"" uses "${text}")
  foreach(use IN LISTS uses)
    string(REGEX REPLACE ".*\"([A-Za-z]+)\"$" "\\1" name "${use}")
    list(FIND text_roles ${name} index)
    if(index EQUAL -1)
      list(APPEND found "an unknown text role \"${name}\"")
    endif()
  endforeach()
  list(REMOVE_DUPLICATES found)
  foreach(what IN LISTS found)
    string(APPEND failures "  ${source}: ${what}\n")
  endforeach()
endforeach()

file(GLOB_RECURSE all_sources RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/*.cpp ${SOURCE_DIR}/*.h)
list(FILTER all_sources EXCLUDE REGEX "^presentation/theme/")
list(SORT all_sources)
foreach(source IN LISTS all_sources)
  file(READ ${SOURCE_DIR}/${source} text)
  string(REGEX MATCH "(\\.|->)scheme[^A-Za-z0-9_(]|ColorScheme|color_scheme\\.h" hit "${text}")
  if(hit)
    string(REGEX REPLACE "[^A-Za-z0-9_.>-]$" "" hit "${hit}")
    string(APPEND failures "  ${source}: the Material scheme (${hit}) where a role serves\n")
  endif()
endforeach()

if(failures)
  message(FATAL_ERROR "Colours outside the theme's roles:\n${failures}")
endif()
