#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QString>
#include <QWidget>

#include <functional>

namespace tallora {

class AppMobileAppBar;

// One invoice document over the whole narrow window: an app bar with
// "Cerrar", the document's title and its save, share and (for the RIDE)
// print actions, over the PDF's pages or the XML's text. It shows the bytes
// it was opened with; every action calls back into the page.
class InvoiceDocumentScreen final : public QWidget {
  Q_OBJECT

 public:
  struct Actions {
    std::function<void()> save;
    std::function<void()> share;
    std::function<void()> print;  // the RIDE only
  };

  InvoiceDocumentScreen(const QString& format, const QByteArray& bytes, Actions actions, QWidget* parent = nullptr);

  AppMobileAppBar* bar() const { return bar_; }

  // Opens the screen over `host`'s window; done once it is closed.
  static QCoro::Task<> show(QWidget* host, QString format, QByteArray bytes, Actions actions);

 signals:
  void closeRequested();

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  AppMobileAppBar* bar_;
};

}  // namespace tallora
