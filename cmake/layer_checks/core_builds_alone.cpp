// Builds with the core library's include paths and flags: core headers and Qt
// Core, Network and QCoro are all a core source needs.
#include "core/auth/session_providers.h"
#include "core/lifecycle/app_lifecycle.h"
#include "core/network/api_client.h"
#include "features/auth/presentation/providers/auth_providers.h"

#include <QCoroTask>
#include <QNetworkAccessManager>
#include <QObject>

int tallora_layer_check_core_builds_alone() { return 0; }
