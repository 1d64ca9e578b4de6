#pragma once

#include <QProxyStyle>

namespace tallora {

// The app's widget style: the platform's style with the theme's focus ring (a
// rounded ring in the accent colour) in place of its stock focus rectangle.
// Screen parts whose style sheet draws a focus look of its own say
// "outline: none" and get no ring. Password fields hide their text behind
// bullets (•) of the text font.
class AppStyle : public QProxyStyle {
  Q_OBJECT

 public:
  static constexpr int focusRingWidth = 2;

  AppStyle();

  // Makes it the application's style once; later calls do nothing.
  static void install();
  static QColor focusRingColor();

  void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;
  int styleHint(StyleHint hint, const QStyleOption* option = nullptr, const QWidget* widget = nullptr,
                QStyleHintReturn* returnData = nullptr) const override;
};

}  // namespace tallora
