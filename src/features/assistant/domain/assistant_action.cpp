/*
 * Gives each action two texts: a Spanish label for messages to the user, and a name that
 * `toString` prefixes for logs and diagnostics.
 */
#include "features/assistant/domain/assistant_action.h"

namespace tallora::assistant_action {

using namespace Qt::StringLiterals;

QString label(AssistantAction action) {
  switch (action) {
    case AssistantAction::create: return u"Crear"_s;
    case AssistantAction::search: return u"Buscar"_s;
    case AssistantAction::find: return u"Consultar"_s;
    case AssistantAction::update: return u"Actualizar"_s;
    case AssistantAction::remove: return u"Eliminar"_s;
    // The longer label keeps `query` apart from `find`, as it does `refresh` from `update`.
    case AssistantAction::query: return u"Consultar información"_s;
    case AssistantAction::list: return u"Listar"_s;
    case AssistantAction::navigate: return u"Abrir"_s;
    case AssistantAction::refresh: return u"Actualizar información"_s;
    case AssistantAction::unknown: return u"Desconocida"_s;
  }
  // Every enumerator has its case above; only a number cast from outside the enum gets here.
  return QString();
}

QString name(AssistantAction action) {
  switch (action) {
    case AssistantAction::create: return u"create"_s;
    case AssistantAction::search: return u"search"_s;
    case AssistantAction::find: return u"find"_s;
    case AssistantAction::update: return u"update"_s;
    // `delete` is a C++ keyword and cannot be an enumerator, so the two differ: `toString` gives
    // "AssistantAction.delete".
    case AssistantAction::remove: return u"delete"_s;
    case AssistantAction::query: return u"query"_s;
    case AssistantAction::list: return u"list"_s;
    case AssistantAction::navigate: return u"navigate"_s;
    case AssistantAction::refresh: return u"refresh"_s;
    case AssistantAction::unknown: return u"unknown"_s;
  }
  return QString();
}

QString toString(AssistantAction action) { return u"AssistantAction."_s + name(action); }

}  // namespace tallora::assistant_action
