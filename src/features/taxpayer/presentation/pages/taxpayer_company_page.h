#pragma once

#include "core/providers/provider_subscription.h"
#include "presentation/layout/breakpoints.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

#include <optional>
#include <vector>

class QVBoxLayout;
class QScrollArea;

namespace tallora {

class AppMobileAppBar;

enum class TaxpayerCompanyTab { information, establishments, features };

// The company's header card: logo (or initial), legal name, RUC and, for
// users other than cashiers, the logo upload.
class TaxpayerCompanyHeader : public QWidget {
  Q_OBJECT

 public:
  struct Data {
    QString name;
    QString ruc;
    bool hasLogo = false;
    std::optional<QByteArray> logoBytes;
    bool isLogoLoading = false;
    bool canEditLogo = false;
  };
  explicit TaxpayerCompanyHeader(QWidget* parent = nullptr);

  void setData(const Data& data);
  QCoro::Task<> _pickAndUpload();

 private:
  void rebuild();

  Data data_;
  bool busy_ = false;
  bool uploading_ = false;
};

// "/my-company": the signed-in company's profile with its information,
// establishments and functions tabs. It starts no request of its own for the
// company: it shows what the taxpayer notifier holds.
class TaxpayerCompanyPage : public QWidget {
  Q_OBJECT

 public:
  // From this width on the header stands beside the body.
  static constexpr int kDesktopFrom = Breakpoints::kWideShell;

  explicit TaxpayerCompanyPage(QWidget* parent = nullptr);

  void _selectTab(TaxpayerCompanyTab tab);
  TaxpayerCompanyTab selectedTab() const { return tab_; }
  // The panel ("logo" or "signature") that is open, if any.
  const QString& expandedPanel() const { return panel_; }
  void _togglePanel(const QString& panel);
  void _closeExpandedPanel();
  // The narrow layout's header.
  AppMobileAppBar* appBar() const { return appBar_; }

 protected:
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void rebuild();
  void refreshLogoWatch(const QString& ruc);
  QWidget* buildInformationContent(QWidget* parent);
  QCoro::Task<> refreshLogo();

  std::vector<Subscription> subscriptions_;
  std::optional<Subscription> logoSubscription_;
  QString watchedRuc_;
  TaxpayerCompanyTab tab_ = TaxpayerCompanyTab::information;
  QString panel_;
  bool desktop_ = true;
  QWidget* content_ = nullptr;
  QPointer<TaxpayerCompanyHeader> header_;
  AppMobileAppBar* appBar_ = nullptr;
};

}  // namespace tallora
