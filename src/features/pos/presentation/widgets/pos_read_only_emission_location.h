#pragma once

#include <QFrame>

#include <optional>

class QLabel;

namespace tallora {

// Where a sale of someone other than the owner is issued: the establishment
// and the emission point in a tinted box, locked (the owner assigns them).
class PosReadOnlyEmissionLocation : public QFrame {
  Q_OBJECT

 public:
  explicit PosReadOnlyEmissionLocation(QWidget* parent = nullptr);

  void setLocation(const std::optional<QString>& establishment, const std::optional<QString>& emissionPoint);
  QString establishmentText() const;
  QString emissionPointText() const;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void elide();

  QLabel* establishment_;
  QLabel* emissionPoint_;
  QString establishmentName_;
  QString emissionPointName_;
};

}  // namespace tallora
