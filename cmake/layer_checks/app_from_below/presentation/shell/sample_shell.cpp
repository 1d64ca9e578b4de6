// Must be refused: the shared shell that reaches into the app.
#include "app/app_root.h"
