#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace tallora {

// The invoices picked for a batch action, in the order they were picked.
// It holds ids, so a pick survives page changes and reloads, and ids of rows
// no longer shown stay picked.
class InvoiceSelection {
 public:
  // With shift and an anchor that `pageIds` holds beside `id`: adds every id
  // between the two (inclusive) and removes nothing. Otherwise toggles `id`.
  // Either way `id` becomes the anchor.
  void select(const QString& id, bool shift, const QStringList& pageIds);
  void toggle(const QString& id);
  void clear();

  const QStringList& ids() const { return ids_; }
  bool contains(const QString& id) const { return ids_.contains(id); }
  bool isEmpty() const { return ids_.isEmpty(); }
  qsizetype size() const { return ids_.size(); }

 private:
  QStringList ids_;
  std::optional<QString> anchor_;
};

}  // namespace tallora
