#pragma once

#include "presentation/widgets/cached_placeholder_line_edit.h"

#include <QFrame>

class QLabel;
class QLineEdit;
class QToolButton;

namespace tallora {

class PosSearchBoxLook;
class PosSearchTrailingSlot;
class ProgressRing;

// The identification field of the customer picker: an identification-card
// icon, the text, a clear button (a spinner while busy) and the search
// button. Only a submit searches (Enter or the button), never typing alone:
// it trims the text and, when something is left, emits `searchRequested`.
// While busy the field, the clear and the search are disabled.
class PosCustomerSearch : public QFrame {
  Q_OBJECT

 public:
  explicit PosCustomerSearch(QWidget* parent = nullptr);

  void setBusy(bool busy);
  bool isBusy() const { return busy_; }

  QLineEdit* field() const { return field_; }
  QToolButton* clearButton() const { return clear_; }
  QToolButton* searchButton() const { return search_; }
  bool showsSpinner() const;
  // What the trailing slot shows or is switching to: the spinner, the clear button or nothing.
  QWidget* trailingShown() const;
  PosSearchTrailingSlot* trailingSlot() const { return trailing_; }
  PosSearchBoxLook* boxLook() const { return look_; }

  void submit();
  void clear();

 signals:
  void searchRequested(const QString& identification);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void render();

  CachedPlaceholderLineEdit* field_;
  QToolButton* clear_;
  ProgressRing* spinner_;
  QToolButton* search_;
  PosSearchTrailingSlot* trailing_;
  PosSearchBoxLook* look_;
  bool busy_ = false;
  bool hasText_ = false;
};

}  // namespace tallora
