#pragma once

#include <QString>

class QLabel;
class QPushButton;
class QWidget;

namespace tallora {

// Small pieces the narrow sale's steps share.

// "$" and the amount with two decimals, without grouping.
QString posMoneyText(double amount);
// A full-width button of `height`: "filled" in the accent blue, or "outlined".
QPushButton* posWideButton(const QString& text, char16_t icon, int height, bool filled, QWidget* parent);
// The lock and "Emisión electrónica segura · SRI", centred.
QWidget* posSecureFooter(QWidget* parent);
// A small upper-case section label: the overline look, spaced out.
QLabel* posSectionLabel(const QString& text, QWidget* parent);

}  // namespace tallora
