#pragma once

#include "features/assistant/domain/assistant_action.h"
#include "features/assistant/domain/assistant_module.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

namespace tallora {

// One interpreted request: its module, its action, the text as given
// (trimmed) and the values the sentence carried, in insertion order.
class AssistantCommand {
 public:
  using Parameters = QList<std::pair<QString, QString>>;

  AssistantCommand(AssistantModule module, AssistantAction action, const QString& rawText, Parameters parameters = {});
  static AssistantCommand unknown(const QString& rawText) {
    return AssistantCommand(AssistantModule::unknown, AssistantAction::unknown, rawText);
  }

  AssistantModule module() const { return module_; }
  AssistantAction action() const { return action_; }
  const QString& rawText() const { return rawText_; }
  const Parameters& parameters() const { return parameters_; }
  QStringList parameterKeys() const;

  QString normalizedRawText() const { return rawText_.trimmed(); }
  bool isRecognized() const { return hasKnownModule() && hasKnownAction(); }
  bool hasKnownModule() const { return assistant_module::isKnown(module_); }
  bool hasKnownAction() const { return assistant_action::isKnown(action_); }
  // The trimmed value, or none when absent or blank.
  std::optional<QString> parameter(const QString& key) const;
  std::optional<QString> name() const { return parameter(QStringLiteral("name")); }
  std::optional<QString> phone() const { return parameter(QStringLiteral("phone")); }
  std::optional<QString> email() const { return parameter(QStringLiteral("email")); }
  std::optional<QString> address() const { return parameter(QStringLiteral("address")); }
  std::optional<QString> identification() const { return parameter(QStringLiteral("identification")); }
  std::optional<QString> identificationType() const { return parameter(QStringLiteral("typeId")); }

  // Every value in the clear: for diagnostics, never for the log.
  QString toString() const;
  // What the log may carry: the intent and the parameters' names, no spoken data.
  QString toLogString() const;

  // The parameters compare as a map: their order does not matter.
  bool operator==(const AssistantCommand& other) const;

 private:
  AssistantModule module_;
  AssistantAction action_;
  QString rawText_;
  Parameters parameters_;
};

// Equal commands hash equal, whatever the order of their parameters.
size_t qHash(const AssistantCommand& command, size_t start = 0);

}  // namespace tallora
