/*
 * Looks up, prints and compares a command's values, which are kept as a list of pairs and searched
 * in line.
 */
#include "features/assistant/domain/assistant_command.h"

#include <QHashFunctions>

#include <algorithm>

namespace tallora {

using namespace Qt::StringLiterals;

AssistantCommand::AssistantCommand(AssistantModule module, AssistantAction action, const QString& rawText,
                                   Parameters parameters)
    : module_(module), action_(action), rawText_(rawText.trimmed()), parameters_(std::move(parameters)) {}

QStringList AssistantCommand::parameterKeys() const {
  QStringList keys;
  for (const auto& [key, value] : parameters_) keys << key;
  return keys;
}

// The first pair with the key decides: if its value is blank the answer is none, even if a later
// pair repeats the key.
std::optional<QString> AssistantCommand::parameter(const QString& key) const {
  for (const auto& [name, value] : parameters_) {
    if (name != key) continue;
    const QString trimmed = value.trimmed();
    if (trimmed.isEmpty()) return std::nullopt;
    return trimmed;
  }
  return std::nullopt;
}

QString AssistantCommand::toString() const {
  QStringList pairs;
  for (const auto& [key, value] : parameters_) pairs << key + u": "_s + value;
  // One `arg` call fills all the places in a single pass, so a "%4" within the spoken text stays
  // as it is.
  return u"AssistantCommand(module: %1, action: %2, rawText: %3, parameters: {%4})"_s.arg(
      assistant_module::toString(module_), assistant_action::toString(action_), rawText_, pairs.join(u", "_s));
}

QString AssistantCommand::toLogString() const {
  return u"AssistantCommand(module: %1, action: %2, parameters: [%3])"_s.arg(
      assistant_module::toString(module_), assistant_action::toString(action_), parameterKeys().join(u", "_s));
}

// With sizes equal, searching one way is enough as long as no key repeats: name and phone equal
// phone and name. Values compare as given, untrimmed.
bool AssistantCommand::operator==(const AssistantCommand& other) const {
  if (module_ != other.module_ || action_ != other.action_ || rawText_ != other.rawText_) return false;
  if (parameters_.size() != other.parameters_.size()) return false;
  return std::all_of(parameters_.begin(), parameters_.end(), [&other](const std::pair<QString, QString>& pair) {
    return std::any_of(other.parameters_.begin(), other.parameters_.end(),
                       [&pair](const std::pair<QString, QString>& mine) { return mine == pair; });
  });
}

size_t qHash(const AssistantCommand& command, size_t start) {
  AssistantCommand::Parameters sorted = command.parameters();
  // The combination depends on order, so the pairs are sorted in a copy first; otherwise equal
  // commands could hash differently.
  std::sort(sorted.begin(), sorted.end());
  QtPrivate::QHashCombine combine;
  size_t hash = start;
  hash = combine(hash, static_cast<int>(command.module()));
  hash = combine(hash, static_cast<int>(command.action()));
  hash = combine(hash, command.rawText());
  for (const auto& [key, value] : sorted) {
    hash = combine(hash, key);
    hash = combine(hash, value);
  }
  return hash;
}

}  // namespace tallora
