#pragma once

#include <QEasingCurve>
#include <QPixmap>

#include <functional>

class QWidget;

namespace tallora {

// Lays a picture of how `widget` looks now over it and fades the picture out
// over `durationMs` along `curve`, so a change underneath (of theme, of what
// it shows) does not flash. The picture is a label named "ThemeCrossFade",
// above the widget's children so far, that deletes itself at the end.
void crossFadeFromCurrentLook(QWidget* widget, int durationMs, const QEasingCurve& curve = QEasingCurve::Linear);

// How `widget` looks, its own painting and its children's only: no window
// colour behind, so the picture sits on whatever is under the widget.
QPixmap pictureOf(QWidget* widget);

// True when the platform turned its interface animations off: transitions
// then jump to their end at once.
bool interfaceMotionReduced();

// Runs `change` on `widget` and cross-fades from its look before to its look
// after over `durationMs`: a picture of the old look (a label named
// "ContentCrossFade", beside the widget in its parent) fades out while the
// widget fades in. The widget takes input at once; only its picture is
// drawn over it. A change during a fade ends that fade first. Without
// interface animations, while the widget is hidden or when it has no parent,
// `change` simply runs.
void crossFadeChange(QWidget* widget, int durationMs, const std::function<void()>& change);

// The easing of each side of a cross-fade: the widget's look after the
// change comes in along `in` while the picture of its look before goes out
// along `out`.
struct CrossFadeCurves {
  QEasingCurve in{QEasingCurve::InOutQuad};
  QEasingCurve out{QEasingCurve::InOutQuad};
};
void crossFadeChange(QWidget* widget, int durationMs, const std::function<void()>& change,
                     const CrossFadeCurves& curves);

// The fade `crossFadeChange` is running on `widget`, if any.
bool isCrossFading(const QWidget* widget);

}  // namespace tallora
