// Must be refused: a feature's page that reaches into the app.
#include "app/app_root.h"
