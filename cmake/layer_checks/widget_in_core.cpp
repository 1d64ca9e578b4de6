// Must not build: a core source that includes a widget header.
#include <QWidget>

int tallora_layer_check_widget_in_core() { return sizeof(QWidget); }
