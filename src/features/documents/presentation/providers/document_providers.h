#pragma once

#include "core/providers/provider.h"
#include "features/documents/data/electronic_documents_api.h"

#include <memory>

namespace tallora {

// The documents' client for the signed-in account, rebuilt on every change of
// the session (a client read after a company switch carries the new tenant);
// disposed when nothing watches it. Without a session it fails with
// "La sesión ha terminado.".
extern const Provider<std::shared_ptr<ElectronicDocumentsApi>> electronicDocumentsApiProvider;

}  // namespace tallora
