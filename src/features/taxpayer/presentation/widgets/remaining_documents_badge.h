#pragma once

#include "core/providers/provider_subscription.h"
#include "features/taxpayer/presentation/state/remaining_documents_summary.h"

#include "presentation/theme/theme_roles.h"

#include <QColor>
#include <QWidget>

#include <optional>

namespace tallora {

// How many documents the company's plan has left: a ring with an icon
// (`compact`, the collapsed sidebar), a tile (the expanded sidebar) or a card
// (`fullCard`, the dashboard). Follows the taxpayer state; shows nothing while
// the company has no usable count.
class RemainingDocumentsBadge : public QWidget {
  Q_OBJECT

 public:
  struct Inputs {
    bool compact = false;
    bool elevated = false;
    bool fullCard = false;
    bool dense = false;
  };

  explicit RemainingDocumentsBadge(Inputs inputs, QWidget* parent = nullptr);

  void setCompact(bool compact);
  const Inputs& inputs() const { return inputs_; }
  const std::optional<RemainingDocumentsSummary>& summary() const { return summary_; }
  // The card's narrow layout: the window is narrower than 600 px.
  bool isNarrowCard() const;

  static ColorRole colorOf(RemainingDocumentsSummary::Level level);
  static char16_t glyphOf(RemainingDocumentsSummary::Icon icon);

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }
  bool hasHeightForWidth() const override { return false; }

 protected:
  void showEvent(QShowEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void attach();
  void apply(const std::optional<RemainingDocumentsSummary>& summary);
  void paintRing(QPainter& painter, const QRectF& box, double fill, const QColor& color, char16_t icon, int iconSize);
  void paintTile(QPainter& painter);
  void paintCard(QPainter& painter);

  Inputs inputs_;
  std::optional<RemainingDocumentsSummary> summary_;
  Subscription subscription_;
  bool attached_ = false;
};

}  // namespace tallora
