#pragma once

#include "core/providers/provider_subscription.h"
#include "features/taxpayer/domain/entities/emission_point.h"
#include "features/taxpayer/presentation/state/emission_points_state.h"

#include <QCoroTask>
#include <QHash>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace tallora {

// One text field of the emission point form: label, input, and under it the
// validator's message or else the server's error for its key.
class EmissionPointFormField : public QWidget {
  Q_OBJECT

 public:
  using Validator = std::function<std::optional<QString>(const QString&)>;

  EmissionPointFormField(const QString& label, const QString& hint, int maxLength, bool digitsOnly, Validator validator,
                         QWidget* parent = nullptr);

  QLineEdit* input() const { return input_; }
  QString errorText() const;
  // Runs the validator and shows its message; true when the value passes.
  bool validate();
  void setServerError(const std::optional<QString>& error);

 signals:
  void edited();

 private:
  void refreshError();

  QLineEdit* input_ = nullptr;
  QLabel* error_ = nullptr;
  Validator validator_;
  std::optional<QString> validation_;
  std::optional<QString> serverError_;
};

// Creates an emission point for an establishment or edits one: name, code,
// status and the twelve sequentials. Submits through the establishment's
// member of the emission points family, which supplies the busy flag, the
// error banner and the server's field errors.
class CreateEmissionPointForm : public QWidget {
  Q_OBJECT

 public:
  CreateEmissionPointForm(QString establishmentId, std::optional<EmissionPoint> emissionPoint,
                          std::function<void()> onSuccess, std::function<void()> onCancel, QWidget* parent = nullptr);

  static std::optional<QString> _requiredValidator(const QString& value);
  static std::optional<QString> _threeDigitValidator(const QString& value);
  static std::optional<QString> _sequenceValidator(const QString& value);

  QCoro::Task<> _submit();

  EmissionPointFormField* field(const QString& key) const { return fields_.value(key); }
  QComboBox* statusBox() const { return status_; }
  QPushButton* submitButton() const { return submit_; }
  QLabel* banner() const { return banner_; }

 protected:
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void follow(const EmissionPointsState& state);
  bool editing() const { return emissionPoint_.has_value(); }
  // Scrolls the form's scroll area, when it has one, to show `widget`.
  void reveal(QWidget* widget);

  QString establishmentId_;
  std::optional<EmissionPoint> emissionPoint_;
  std::function<void()> onSuccess_;
  std::function<void()> onCancel_;
  QString statusValue_;
  QHash<QString, EmissionPointFormField*> fields_;
  QList<EmissionPointFormField*> ordered_;  // as laid out, top to bottom
  QComboBox* status_ = nullptr;
  QPushButton* submit_ = nullptr;
  QPushButton* cancel_ = nullptr;
  QLabel* banner_ = nullptr;
  QWidget* sequences_ = nullptr;
  std::vector<Subscription> subscriptions_;
};

// Opens the form in a dialog from 900 pixels of window width, in a bottom
// sheet below; true when the point was saved.
class CreateEmissionPointPresenter {
 public:
  static QCoro::Task<bool> show(QWidget* context, QString establishmentId,
                                std::optional<EmissionPoint> emissionPoint = std::nullopt);
};

}  // namespace tallora
