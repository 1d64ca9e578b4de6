#pragma once

#include "features/documents/application/document_form_model.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>
#include <utility>

class QLabel;
class QToolButton;

namespace tallora {

class ProductFormField;

// One step of the document form: it lays out what its model holds when made
// (the form makes a new one at every change) and writes the user's input
// straight to the model. The rows it lists open in the form's dialogs
// through its signals.
class DocumentFormStep : public QWidget {
  Q_OBJECT

 public:
  // The input of a field key on this step, or none.
  ProductFormField* input(const QString& key) const;
  // Validates every input; true when all pass.
  bool validate();

 signals:
  // Edit a line of the details, or add one (none).
  void lineRequested(std::optional<int> index);
  // Edit a withheld tax or a tax of the supporting document, or add one.
  void taxRequested(bool retention, std::optional<int> index);

 protected:
  explicit DocumentFormStep(DocumentFormModel* model, QWidget* parent = nullptr);

  // Turns every input off while the model keeps a request to send again.
  void applyLock();
  // A widget turned off with the inputs.
  void lockWithInputs(QWidget* widget) { lockable_ << widget; }

  ProductFormField* textField(const QString& key, const QString& label, bool optional, std::optional<int> maxLength,
                              const QString& pattern = {}, bool numeric = false);
  ProductFormField* dateField(const QString& key, const QString& label, bool allowFuture);
  QWidget* select(const QString& label, const QList<std::pair<QString, QString>>& entries, const QString& value,
                  std::function<void(const QString&)> onChosen);

  DocumentFormModel* const model_;

 private:
  QList<std::pair<QString, ProductFormField*>> inputs_;
  QList<QWidget*> lockable_;
};

// The parts the steps share.
namespace document_form_parts {

// A row's value in its text form; absent or null reads as the empty text.
QString rowText(const QJsonObject& row, const char* key);
QToolButton* iconButton(char16_t icon, const QString& tooltip);
// A titled group of inputs.
QWidget* section(const QString& title, const QString& subtitle, const QList<QWidget*>& inputs);
// A form narrower than this stacks what a step shows side by side on a
// wider one: two inputs, a line's figures and its buttons.
inline constexpr int kNarrowForm = 600;

// Two inputs side by side, or one above the other on a narrow form.
QWidget* twoColumns(QWidget* first, QWidget* second, bool narrow);
// The notice of a locked request kept for another try.
QLabel* keptRequestNotice();

}  // namespace document_form_parts
}  // namespace tallora
