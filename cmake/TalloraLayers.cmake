# The app library's layers, named once for the build and for its checks.
#
# Paths relative to src/ that belong to the core layer (no QtGui, no QtWidgets):
# src/core, the platform services core code uses (speech among them: Qt's
# text to speech needs Qt Core only, and the microphone's one source that
# needs Qt Multimedia is built apart), and in every feature (at any
# depth under features/) its data, domain, application, providers, state and
# notifiers folders. Everything else under src/ is the UI layer.
set(TALLORA_CORE_LAYER_REGEX
  "^(core/|platform/(errors|dotenv|biometric|updater|multi_window|modules|speech)/|features/.+/(data|domain|application|presentation/(providers|state|notifiers))/)")

# Paths relative to src/ that belong to the UI layer: the app, the shared
# presentation, the platform's window layers, each feature's screen folders
# (the voice screens among them), and the invoice printing that drives Qt's
# printers and the host's printer channel. A path in neither layer fails the
# configure step: a new folder is given its layer here, never by default.
set(TALLORA_UI_LAYER_REGEX
  "^(app/|app_entry\\.cpp$|presentation/(layout|navigation|shell|theme|title_bar|widgets|window)/|platform/(engine|file_picker|share|window_manager)/|features/.+/presentation/(pages|widgets|views|theme|charts|chat|presenter|scanner|customer_display|voice)/|features/.+/presentation/[^/]+$|features/billing/invoice/printing/)")

# Sorts `relatives` (paths under src/) into `core_out` and `ui_out`; fails,
# naming every path, when one belongs to neither layer.
function(tallora_sort_layers relatives core_out ui_out)
  set(core "")
  set(ui "")
  set(unknown "")
  foreach(relative IN LISTS relatives)
    if(relative MATCHES "${TALLORA_CORE_LAYER_REGEX}")
      list(APPEND core ${relative})
    elseif(relative MATCHES "${TALLORA_UI_LAYER_REGEX}")
      list(APPEND ui ${relative})
    else()
      string(APPEND unknown "  src/${relative}\n")
    endif()
  endforeach()
  if(unknown)
    message(FATAL_ERROR "Sources in a folder of no layer (name the folder in cmake/TalloraLayers.cmake):\n${unknown}")
  endif()
  set(${core_out} ${core} PARENT_SCOPE)
  set(${ui_out} ${ui} PARENT_SCOPE)
endfunction()

# Registers the layer checks with CTest:
#   layers_core_builds_alone     a source with core headers builds with tallora_core's flags;
#   layers_widget_in_core_fails  one that includes <QWidget> does not;
#   layers_gui_in_core_fails     nor one that includes <QGuiApplication>;
#   layers_include_directions    no include line goes the wrong way between layers;
#   layers_feature_directions    no feature includes one that builds on it (and a
#                                sample of such an include is refused).
#   layers_feature_includes      a feature includes another only where
#                                layer_checks/feature_includes.txt lets it, and
#                                every pair there is still used (and a sample
#                                include not on a list is refused).
#   layers_unknown_folder_fails  a source in a folder of no layer is refused.
#   layers_app_from_below_fails  the same check refuses a small tree where a
#                                feature and the shared presentation include app/.
#   layers_theme_roles           no feature source writes a colour or names an
#                                unknown role, and no source outside the theme
#                                reads the Material scheme (and samples that do
#                                each are refused, the theme's own is not).
function(tallora_add_layer_checks)
  set(dir ${PROJECT_SOURCE_DIR}/cmake/layer_checks)
  foreach(check core_builds_alone widget_in_core gui_in_core)
    add_library(layer_check_${check} OBJECT EXCLUDE_FROM_ALL ${dir}/${check}.cpp)
    target_link_libraries(layer_check_${check} PRIVATE tallora_core)
    set_target_properties(layer_check_${check} PROPERTIES AUTOMOC OFF)
  endforeach()

  add_test(NAME layers_core_builds_alone
    COMMAND ${CMAKE_COMMAND} --build ${CMAKE_BINARY_DIR} --target layer_check_core_builds_alone)
  add_test(NAME layers_widget_in_core_fails
    COMMAND ${CMAKE_COMMAND} --build ${CMAKE_BINARY_DIR} --target layer_check_widget_in_core)
  add_test(NAME layers_gui_in_core_fails
    COMMAND ${CMAKE_COMMAND} --build ${CMAKE_BINARY_DIR} --target layer_check_gui_in_core)
  # The failing builds pass only when the compiler refused the header itself.
  set_tests_properties(layers_widget_in_core_fails PROPERTIES
    PASS_REGULAR_EXPRESSION "QWidget[:'] (No such file or directory|file not found)")
  set_tests_properties(layers_gui_in_core_fails PROPERTIES
    PASS_REGULAR_EXPRESSION "QGuiApplication[:'] (No such file or directory|file not found)")
  # One build tool at a time in the build folder.
  set_tests_properties(layers_core_builds_alone layers_widget_in_core_fails layers_gui_in_core_fails
    PROPERTIES RESOURCE_LOCK tallora_build_tree TIMEOUT 300)

  add_test(NAME layers_include_directions
    COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${PROJECT_SOURCE_DIR}/src "-DCORE_LAYER_REGEX=${TALLORA_CORE_LAYER_REGEX}"
            -P ${PROJECT_SOURCE_DIR}/cmake/check_layer_includes.cmake)

  set(feature_rules "billing>pos;billing>documents;customer>assistant")
  add_test(NAME layers_feature_directions
    COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${PROJECT_SOURCE_DIR}/src "-DFORBIDDEN=${feature_rules}"
            -P ${PROJECT_SOURCE_DIR}/cmake/check_feature_directions.cmake)
  add_test(NAME layers_feature_directions_refuses
    COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${dir}/feature_directions "-DFORBIDDEN=${feature_rules}"
            -P ${PROJECT_SOURCE_DIR}/cmake/check_feature_directions.cmake)
  set_tests_properties(layers_feature_directions_refuses PROPERTIES
    PASS_REGULAR_EXPRESSION "features/billing/ticket.h: #include \"features/pos/sale.h\": billing includes pos")
  add_test(NAME layers_feature_includes
    COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${PROJECT_SOURCE_DIR}/src -DALLOWED=${dir}/feature_includes.txt
            -P ${PROJECT_SOURCE_DIR}/cmake/check_feature_includes.cmake)
  add_test(NAME layers_feature_includes_refuses
    COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${dir}/feature_includes -DALLOWED=${dir}/feature_includes/allowed.txt
            -P ${PROJECT_SOURCE_DIR}/cmake/check_feature_includes.cmake)
  # Passes only when the unlisted include and the unused pair were both named.
  set_tests_properties(layers_feature_includes_refuses PROPERTIES
    PASS_REGULAR_EXPRESSION "features/billing/ticket.h: #include \"features/pos/sale.h\": billing may not include pos[^\n]*\n[^\n]*customer may include billing but no longer does")
  add_test(NAME layers_unknown_folder_fails
    COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${dir}/unknown_folder -P ${PROJECT_SOURCE_DIR}/cmake/check_layer_folders.cmake)
  # Only the file in the unknown folder is named, not its neighbour in pages/.
  set_tests_properties(layers_unknown_folder_fails PROPERTIES
    PASS_REGULAR_EXPRESSION "folder of no layer.*src/features/sample/helpers/sample_helper.h"
    FAIL_REGULAR_EXPRESSION "sample_page")
  add_test(NAME layers_app_from_below_fails
    COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${dir}/app_from_below "-DCORE_LAYER_REGEX=${TALLORA_CORE_LAYER_REGEX}"
            -P ${PROJECT_SOURCE_DIR}/cmake/check_layer_includes.cmake)
  # Passes only when both include lines were refused, each for that reason.
  set(refused "#include \"app/app_root.h\": the app's composition root is included from below it")
  set_tests_properties(layers_app_from_below_fails PROPERTIES
    PASS_REGULAR_EXPRESSION "features/sample/presentation/pages/sample_page.cpp: ${refused}[^\n]*\n[^\n]*presentation/shell/sample_shell.cpp: ${refused}")

  set(roles ${PROJECT_SOURCE_DIR}/src/presentation/theme/theme_roles.cpp)
  add_test(NAME layers_theme_roles
    COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${PROJECT_SOURCE_DIR}/src -DROLES_FILE=${roles}
            -P ${PROJECT_SOURCE_DIR}/cmake/check_theme_roles.cmake)
  add_test(NAME layers_theme_roles_refuses
    COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${dir}/theme_roles -DROLES_FILE=${roles}
            -P ${PROJECT_SOURCE_DIR}/cmake/check_theme_roles.cmake)
  set(sample "features/sample/presentation/widgets/sample_badge.cpp")
  set(scheme "presentation/widgets/sample_card.cpp: the Material scheme \\(\\.scheme\\.\\)")
  set_tests_properties(layers_theme_roles_refuses PROPERTIES
    PASS_REGULAR_EXPRESSION "${sample}: a literal colour \\(#0866FF\\)[^\n]*\n[^\n]*${sample}: a literal colour \\(QRgb\\([^\n]*\n[^\n]*${sample}: an unknown colour role @brandBlue[^\n]*\n[^\n]*${scheme}"
    FAIL_REGULAR_EXPRESSION "presentation/theme/")
endfunction()
