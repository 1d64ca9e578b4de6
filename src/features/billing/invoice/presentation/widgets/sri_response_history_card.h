#pragma once

#include <QFrame>

class QLabel;

namespace tallora {

struct SriResponseHistoryState;

// "Estado SRI": the tax authority's answers about the invoice, newest first,
// each with its tone, time and message, and whether they arrive live.
class SriResponseHistoryCard final : public QFrame {
  Q_OBJECT

 public:
  explicit SriResponseHistoryCard(QWidget* parent);

  // The answers' column.
  QWidget* list() const { return list_; }
  void render(const SriResponseHistoryState& state);

 private:
  QLabel* liveMark_;
  QWidget* list_;
};

}  // namespace tallora
