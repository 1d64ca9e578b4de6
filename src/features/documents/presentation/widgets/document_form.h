#pragma once

#include "features/documents/application/document_form_model.h"
#include "features/documents/presentation/widgets/document_row_editor.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QProgressBar;
class QPushButton;
class QToolButton;
class QVBoxLayout;

namespace tallora {

class DocumentFormStep;
class LoadStateView;
class ProductFormField;

// The stepped form that creates a document from an invoice: "Emisión",
// "Datos" for the kinds with party or transport data, "Detalles", each a
// widget of its own made anew at every change of the model. The form holds
// the header, the stepper, the totals and the primary button, and opens the
// rows' dialogs; `closed` once, with the created document or none.
class DocumentForm : public QWidget {
  Q_OBJECT

 public:
  // Opens a dialog over the form and completes with its answer.
  using RowDialog = std::function<QCoro::Task<std::optional<QJsonObject>>(QWidget* content)>;

  DocumentForm(DocumentFormModel* model, bool overlay, QWidget* parent = nullptr);

  DocumentFormModel* model() const { return model_; }
  QPushButton* primaryButton() const { return primary_; }
  // The input of a field key on the current step, or none.
  ProductFormField* input(const QString& key) const;
  // Validates the current step's inputs; true when all pass.
  bool validateStep();
  void next();
  void back();
  QCoro::Task<> editLine(std::optional<int> index);
  QCoro::Task<> editTax(bool retention, std::optional<int> index);

 signals:
  void closed(const std::optional<tallora::ElectronicDocument>& document);

 private:
  // The current step, made anew from the model.
  void buildStep();
  void refresh();
  QCoro::Task<std::optional<QJsonObject>> openDialog(QWidget* content);
  // The document's total within the authority's largest amount, checked at `field`.
  void setRoom(DocumentRowEditor::Options& options, std::optional<int> index, const QString& field) const;
  void close(const std::optional<ElectronicDocument>& document);
  void resizeEvent(QResizeEvent* event) override;

  DocumentFormModel* model_;
  bool overlay_;
  bool closed_ = false;
  int builtStep_ = -1;
  // Whether the current step was laid out for a narrow form.
  bool builtNarrow_ = false;
  QLabel* title_;
  QToolButton* back_;
  QToolButton* close_;
  QWidget* stepper_;
  QLabel* error_;
  QProgressBar* progress_;
  QPushButton* reload_;
  QVBoxLayout* content_;
  // In place of the steps when the invoice has nothing left to credit.
  LoadStateView* nothingLeft_;
  DocumentFormStep* step_ = nullptr;
  QLabel* totals_;
  QPushButton* primary_;
};

}  // namespace tallora
