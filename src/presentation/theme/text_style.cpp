/*
 * Turns the steps of the type scale into fonts and styled labels. Size and weight come from one
 * table, stepOf, and go onto the widget's own font; colour goes another way, through the
 * "textColor" property that style sheet rules match.
 */
#include "presentation/theme/text_style.h"

#include <QLabel>
#include <QStyle>
#include <QWidget>

namespace tallora {
namespace {

struct Step {
  int pixelSize;
  TextWeight weight;
};

Step stepOf(TextStyle style) {
  switch (style) {
    case TextStyle::overline: return {11, TextWeight::bold};
    case TextStyle::caption: return {12, TextWeight::regular};
    case TextStyle::note: return {13, TextWeight::regular};
    case TextStyle::body: return {14, TextWeight::regular};
    case TextStyle::emphasis: return {15, TextWeight::semibold};
    case TextStyle::subtitle: return {16, TextWeight::bold};
    case TextStyle::title: return {18, TextWeight::bold};
    case TextStyle::amount: return {20, TextWeight::bold};
    case TextStyle::headline: return {22, TextWeight::bold};
    case TextStyle::display: return {28, TextWeight::heavy};
  }
  // Reached only by a value that is no enumerator; it gets the look of body.
  return {14, TextWeight::regular};
}

}  // namespace

int textPixelSize(TextStyle style) { return stepOf(style).pixelSize; }

TextWeight defaultWeight(TextStyle style) { return stepOf(style).weight; }

QFont textFont(TextStyle style, std::optional<TextWeight> weight, QFont base) {
  base.setPixelSize(textPixelSize(style));
  // TextWeight's numbers are used as QFont weights unchanged: semibold is 600.
  base.setWeight(QFont::Weight(static_cast<int>(weight.value_or(defaultWeight(style)))));
  return base;
}

void setTextStyle(QWidget* widget, TextStyle style, std::optional<TextWeight> weight) {
  widget->setFont(textFont(style, weight, widget->font()));
}

void setTextColor(QWidget* widget, ColorRole role) {
  // Drops the "@": for "@accent" the property holds "accent", the spelling textColorRules() writes
  // into its selectors.
  const QString name = roleName(role).mid(1);
  if (widget->property("textColor").toString() == name) return;
  widget->setProperty("textColor", name);
  // A widget already polished reads its style again; one still being built
  // reads it when it is first shown.
  if (widget->testAttribute(Qt::WA_WState_Polished)) {
    widget->style()->unpolish(widget);
    widget->style()->polish(widget);
  }
}

void setTextLook(QWidget* widget, const TextLook& look) {
  setTextStyle(widget, look.style, look.weight);
  // Without a colour in the look, one set earlier stays.
  if (look.color) setTextColor(widget, *look.color);
}

QLabel* textLabel(const QString& text, const TextLook& look, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  // Text that looks like markup is shown as typed; a QLabel would otherwise detect and render it.
  label->setTextFormat(Qt::PlainText);
  setTextLook(label, look);
  return label;
}

}  // namespace tallora
