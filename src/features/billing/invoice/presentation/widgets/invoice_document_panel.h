#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QWidget>

#include <optional>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;

namespace tallora {

class LoadStateView;
class PdfPagesView;
class ViewerActionButton;

// The side panel that shows one of the invoice's documents: the "PDF" and
// "XML" segments, the download, share, print and close buttons, and the
// document itself, its download under way, or its failure with a retry.
class InvoiceDocumentPanel final : public QWidget {
  Q_OBJECT

 public:
  explicit InvoiceDocumentPanel(QWidget* parent);

  PdfPagesView* pdf() const { return pdf_; }
  QPlainTextEdit* xml() const { return xml_; }
  // "Descargar", "Compartir", "Imprimir" or "Cerrar vista previa".
  ViewerActionButton* button(const QString& label) const { return buttons_.value(label); }
  QPushButton* retry() const { return retry_; }
  // What the body shows: "loading", "error", "waiting", "pdf" or "xml".
  QString body() const;
  // The body's states cross-fade into each other over this time.
  static constexpr int kBodyFadeMs = 180;
  QWidget* bodyStack() const;

  // Shows `format` ("PDF", "XML", or empty): loading while `loading`, else its
  // failure, else its bytes.
  void render(const QString& format, bool loading, const std::optional<QString>& error,
              const std::optional<QByteArray>& bytes);

 signals:
  void formatChosen(const QString& format);
  void closeRequested();
  void retryRequested();

 private:
  void showBody(QWidget* body);

  QStackedWidget* viewer_;
  // The document on its way, and the moment between its choice and its download.
  LoadStateView* loading_;
  LoadStateView* waiting_;
  QWidget* error_;
  QLabel* errorText_;
  QPushButton* retry_;
  QHash<QString, QPushButton*> segments_;
  QHash<QString, ViewerActionButton*> buttons_;
  PdfPagesView* pdf_;
  QPlainTextEdit* xml_;
};

}  // namespace tallora
