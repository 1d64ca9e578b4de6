#pragma once

#include "presentation/widgets/cached_placeholder_line_edit.h"

#include <QFrame>

#include <memory>

class QLabel;
class QLineEdit;
class QToolButton;

namespace tallora {

class PosSearchBoxLook;
class PosSearchTrailingSlot;
class ProgressRing;
class TimerHandle;

// The point of sale's product search field: a search icon, the text, and a
// spinner while busy or a clear button while there is text. Typing asks for a
// search once the typing has paused; Enter submits the text at once (what a
// barcode scanner does after its code). ↑/↓ and Escape are reported to the
// owner, which moves through its results or clears them. The field stays
// editable while busy, so scanned codes are never lost.
class PosProductSearch : public QFrame {
  Q_OBJECT

 public:
  static constexpr int kPauseMs = 350;

  explicit PosProductSearch(QWidget* parent = nullptr);
  ~PosProductSearch() override;

  QLineEdit* field() const { return field_; }
  QToolButton* clearButton() const { return clear_; }
  // What the trailing slot shows or is switching to: the spinner, the clear button or nothing.
  QWidget* trailingShown() const;
  PosSearchTrailingSlot* trailingSlot() const { return trailing_; }
  PosSearchBoxLook* boxLook() const { return look_; }
  void setBusy(bool busy);
  bool isBusy() const { return busy_; }
  // Cancels the pending search, if any.
  void cancelPending();

 signals:
  // The trimmed text after the pause; empty at once when the text is emptied.
  void searchRequested(const QString& text);
  // The trimmed text on Enter, empty when the field is.
  void submitted(const QString& text);
  void edited();
  void moveRequested(int delta);
  void escapePressed();

 protected:
  void paintEvent(QPaintEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void onEdited(const QString& text);
  void clearText();
  void renderTrailing();

  CachedPlaceholderLineEdit* field_;
  ProgressRing* spinner_;
  QToolButton* clear_;
  PosSearchTrailingSlot* trailing_;
  PosSearchBoxLook* look_;
  std::unique_ptr<TimerHandle> pending_;
  bool busy_ = false;
};

}  // namespace tallora
