// Must not build: a core source that asks the GUI application for its state.
#include <QGuiApplication>

int tallora_layer_check_gui_in_core() { return QGuiApplication::applicationState(); }
