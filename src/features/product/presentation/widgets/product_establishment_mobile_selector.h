#pragma once

#include "features/taxpayer/presentation/state/establishments_state.h"

#include <QWidget>

#include <functional>

class QScrollArea;
class QVBoxLayout;

namespace tallora {

// The company's establishments to pick one from, in a dialog or a sheet:
// loading, error (with "Reintentar") and empty views, or the rows with the
// selected one marked and a load-more button while more pages exist. The
// caller decides what a choice does and rebuilds it from the live state; the
// rows follow the colours of the window they join and of a new theme.
class ProductEstablishmentMobileSelector : public QWidget {
  Q_OBJECT

 public:
  ProductEstablishmentMobileSelector(std::function<void(const Establishment&)> onSelected,
                                     std::function<void()> onRefresh, std::function<void()> onLoadMore,
                                     QWidget* parent = nullptr);

  void present(const EstablishmentsState& state);
  static QString title(const Establishment& establishment);
  static QString subtitle(const Establishment& establishment);
  // "loading", "error", "empty" or "rows".
  QString shownView() const { return shown_; }

 protected:
  void showEvent(QShowEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void build();

  EstablishmentsState state_;
  bool builtDark_ = false;
  std::function<void(const Establishment&)> onSelected_;
  std::function<void()> onRefresh_;
  std::function<void()> onLoadMore_;
  QVBoxLayout* column_;
  QWidget* content_ = nullptr;
  QString shown_;
};

}  // namespace tallora
