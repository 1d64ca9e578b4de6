#pragma once

#include <QColor>
#include <QImage>
#include <QList>
#include <QObject>
#include <QPixmap>
#include <QPointer>
#include <QWidget>

class QPainter;
class QVariantAnimation;

namespace tallora {

struct AppThemeData;

// The trailing slot of the point of sale's search fields: it shows one of its
// widgets (a spinner, a clear button) or none, and switches with a short
// cross-fade, easing out on the way in and in on the way out. The widget
// coming in takes clicks at once; the one going out takes none while it
// fades. Without interface animations, or while hidden, it switches at once.
// It is as large as its largest choice whatever it shows.
class PosSearchTrailingSlot : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kSwitchMs = 160;

  explicit PosSearchTrailingSlot(QWidget* parent = nullptr);

  // A widget the slot may show; it starts hidden.
  void addChoice(QWidget* widget);
  // Shows `widget` (one of the choices), or nothing for null.
  void display(QWidget* widget);
  QWidget* current() const { return current_; }
  bool isSwitching() const;

 protected:
  void changeEvent(QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void step(double t);
  void settle();
  void place();
  void centreChoices();

  QList<QWidget*> choices_;
  QWidget* current_ = nullptr;
  // The opacity each shown choice had when the switch began.
  QList<double> from_;
  QVariantAnimation* animation_;
};

// The soft shadow the search box wears while focused, drawn as QGraphicsDropShadowEffect draws it
// (the box's rounded shape offset, blurred and filled with one colour) by a widget of its own just
// under the box. A graphics effect on the box would repaint the whole box and its margin through
// the effect for each key typed or scanned into the field; this one is blurred only when the box's
// size or the colour's hue changes, and the box repaints only what changed. It keeps to the box's
// place, size, visibility and parent, and shows while its colour is not fully transparent. The
// box must paint itself opaque but for its corners (of `cornerRadius`).
class PosSearchBoxShadow : public QWidget {
  Q_OBJECT

 public:
  PosSearchBoxShadow(QWidget* box, double cornerRadius, double blurRadius, QPoint offset);

  QColor color() const { return colour_; }
  void setColor(const QColor& colour);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  void follow();

  QWidget* box_;
  double cornerRadius_;
  double blurRadius_;
  QPoint offset_;
  QColor colour_;
  QColor tint_;  // the colour made opaque
  // The whole shadow's place in the parent; the widget is the part of it within the parent.
  QRect spread_;
  // The blurred shape in the tint and the size (in device pixels) it was made for.
  QImage shadow_;
};

// The box of the point of sale's search fields: a rounded fill with a thin
// border that, while `field` has the focus, takes the raised fill, the blue
// border and a soft blue shadow, eased over 180 ms. The box paints it by
// calling `paint` from its paint event.
class PosSearchBoxLook : public QObject {
  Q_OBJECT

 public:
  static constexpr int kFocusMs = 180;
  using RestFill = QColor (*)(const AppThemeData& theme);

  PosSearchBoxLook(QWidget* box, QWidget* field, double radius, RestFill restFill);
  ~PosSearchBoxLook() override;

  // 0 at rest … 1 focused.
  double focusLook() const { return focus_; }
  // The focus shadow, once the box has been focused (null before).
  PosSearchBoxShadow* shadow() const { return shadow_; }
  bool isAnimating() const;
  void paint(QPainter& painter) const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void setFocusLook(double value);

  QWidget* box_;
  QPointer<PosSearchBoxShadow> shadow_;
  QWidget* field_;
  double radius_;
  RestFill restFill_;
  double focus_ = 0;
  QVariantAnimation* animation_;
  // The box as last drawn, with the colours it was drawn in: the field's every
  // key repaints part of the box, which then costs a copy of that part.
  mutable QPixmap picture_;
  mutable QColor pictureFill_;
  mutable QColor pictureEdge_;
};

}  // namespace tallora
