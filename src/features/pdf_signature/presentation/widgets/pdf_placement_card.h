#pragma once

#include "features/pdf_signature/presentation/state/pdf_signature_state.h"

#include <QFrame>

#include <functional>

class QLabel;
class QPushButton;
class QVariantAnimation;

namespace tallora {

// Where the box stands ("Firma · Pág 2 de 5", its position in percent). Slid
// to the left it reveals two actions over 55 % of its width: "Mover aquí" and
// "Firmar", or "Compartir" once signed. An action first closes the row.
class PdfPlacementCard : public QFrame {
  Q_OBJECT

 public:
  struct Actions {
    std::function<void()> moveHere;
    std::function<void()> sign;
    std::function<void()> share;
  };

  explicit PdfPlacementCard(Actions actions, QWidget* parent = nullptr);

  void setState(const PdfSignatureState& state);
  QString title() const;
  QString line() const;
  // How far the face is slid open, 0 (closed) to 1 (the actions in full).
  double revealed() const;
  void setRevealed(bool open);
  QPushButton* moveButton() const { return move_; }
  QPushButton* secondButton() const { return second_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  double actionsWidth() const { return width() * 0.55; }
  void slideTo(double offset);
  void place();

  Actions actions_;
  bool signed_ = false;
  QWidget* actionsPanel_;
  QPushButton* move_;
  QPushButton* second_;
  QFrame* face_;
  QLabel* title_;
  QLabel* line_;
  QVariantAnimation* slide_;
  double offset_ = 0;  // the face's shift to the left, in pixels
  double pressX_ = 0;
  double pressOffset_ = 0;
  bool dragging_ = false;
};

}  // namespace tallora
