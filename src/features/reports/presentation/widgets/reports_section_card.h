#pragma once

#include <QFrame>

class QVBoxLayout;

namespace tallora {

// One form card of the reports page: bold title, muted subtitle, then its
// content, on a flat, rounded, tinted surface.
class ReportsSectionCard : public QFrame {
  Q_OBJECT

 public:
  ReportsSectionCard(const QString& title, const QString& subtitle, QWidget* content, QWidget* parent = nullptr);
};


}  // namespace tallora
