#pragma once

#include <QProxyStyle>

namespace tallora {

// The app's widget style: the platform's style with the theme's focus ring (a
// rounded ring in the accent colour) in place of its stock focus rectangle.
// Screen parts whose style sheet draws a focus look of its own say
// "outline: none" and get no ring. Password fields hide their text behind
// bullets (•) of the text font. Check boxes are drawn in the colours of the
// theme they show; one with the property switch=true is a switch: a track
// with a round knob at the end it is set to. A field's frame is the theme's
// outline.
class AppStyle : public QProxyStyle {
  Q_OBJECT

 public:
  static constexpr int focusRingWidth = 2;
  static constexpr int switchWidth = 40;
  static constexpr int switchHeight = 22;

  AppStyle();

  // Makes it the application's style once; later calls do nothing.
  static void install();
  static QColor focusRingColor();

  void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;
  int pixelMetric(PixelMetric metric, const QStyleOption* option = nullptr,
                  const QWidget* widget = nullptr) const override;
  int styleHint(StyleHint hint, const QStyleOption* option = nullptr, const QWidget* widget = nullptr,
                QStyleHintReturn* returnData = nullptr) const override;
};

}  // namespace tallora
