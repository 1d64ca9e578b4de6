#pragma once

class QFrame;
class QWidget;

namespace tallora {

// The hairline between the rows of a settings card, in the theme's divider colour.
QFrame* settingsDivider(QWidget* parent);

}  // namespace tallora
