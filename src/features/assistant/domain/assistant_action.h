#pragma once

#include <QString>

namespace tallora {

// What the user wants done.
enum class AssistantAction { create, search, find, update, remove, query, list, navigate, refresh, unknown };

namespace assistant_action {
// "Crear", "Buscar", …
QString label(AssistantAction action);
// The value's name; `remove` is named "delete".
QString name(AssistantAction action);
// "AssistantAction." and the name.
QString toString(AssistantAction action);
inline bool isKnown(AssistantAction action) { return action != AssistantAction::unknown; }
}  // namespace assistant_action

}  // namespace tallora
