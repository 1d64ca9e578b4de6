#pragma once

#include <QWidget>

#include <memory>

class QButtonGroup;
class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;

namespace tallora {

class PrintingSettingsNotifier;
class SettingsStatusBadge;
class SettingsSwitchRow;

// The "Impresión" section: the default receipt printer among those the host
// reports, the paper width, automatic cut and automatic printing, "Guardar"
// and "Imprimir prueba". A new card refreshes at once; it draws what its
// notifier holds and shows the snack bar of a finished save.
class PrintingSettingsCard : public QWidget {
  Q_OBJECT

 public:
  explicit PrintingSettingsCard(QWidget* parent = nullptr);
  ~PrintingSettingsCard() override;

  PrintingSettingsNotifier* notifier() const { return notifier_.get(); }
  SettingsStatusBadge* badge() const { return badge_; }
  QPushButton* refreshButton() const { return refresh_; }
  QComboBox* printerField() const { return printers_; }
  QLabel* emptyBox() const { return empty_; }
  QPushButton* paperButton(int width) const;
  SettingsSwitchRow* autoCutRow() const { return autoCut_; }
  SettingsSwitchRow* autoPrintRow() const { return autoPrint_; }
  QLabel* errorLabel() const { return error_; }
  QPushButton* testButton() const { return test_; }
  QPushButton* saveButton() const { return save_; }

 private:
  void render();
  void save(bool test);

  std::shared_ptr<PrintingSettingsNotifier> notifier_;
  SettingsStatusBadge* badge_;
  QPushButton* refresh_;
  QProgressBar* progress_;
  QLabel* empty_;
  QComboBox* printers_;
  QButtonGroup* paper_;
  SettingsSwitchRow* autoCut_;
  SettingsSwitchRow* autoPrint_;
  QLabel* error_;
  QPushButton* test_;
  QPushButton* save_;
};

}  // namespace tallora
