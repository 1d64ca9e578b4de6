#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QFrame>

#include <functional>

class QLabel;
class QPushButton;
class QUrl;

namespace tallora {

// The last generated report: its file name and size, "Descargar" (saved
// where the user chooses) and "Abrir en pestaña" (written to a temporary
// folder and opened in the system's PDF viewer).
class PdfResultCard : public QFrame {
  Q_OBJECT

 public:
  PdfResultCard(QByteArray pdf, QString fileName, QWidget* parent = nullptr);

  // "2.5 KB": the byte count ÷ 1024 with one decimal.
  static QString sizeText(qsizetype bytes);

  QLabel* nameLabel() const { return name_; }
  QLabel* sizeLabel() const { return size_; }
  QPushButton* downloadButton() const { return download_; }
  QPushButton* openButton() const { return open_; }
  // How the file is opened; the system's handler unless a test sets another.
  void setOpener(std::function<bool(const QUrl&)> opener) { opener_ = std::move(opener); }

 private:
  QCoro::Task<> save();
  void openOutside();

  QByteArray pdf_;
  QString fileName_;
  QLabel* name_;
  QLabel* size_;
  QPushButton* download_;
  QPushButton* open_;
  std::function<bool(const QUrl&)> opener_;
};

}  // namespace tallora
