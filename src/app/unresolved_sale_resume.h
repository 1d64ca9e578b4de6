#pragma once

#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>

namespace tallora {

class AppNavigator;
class ProviderContainer;

// A sale sent and never heard back from (in an earlier run, or before a
// sign-out in this one) must be settled before anyone sells again. When a
// session first lands on the dashboard and such a sale is kept for its
// company, the cashier is taken to the point of sale, which sends it again
// under its key and says what was invoiced. Once per session: every sign-in
// checks again; users who may not sell are left where they are.
class UnresolvedSaleResume : public QObject {
 public:
  UnresolvedSaleResume(ProviderContainer* container, AppNavigator* router, QObject* parent = nullptr);

 private:
  void onLocationChanged(const QString& location);

  QPointer<ProviderContainer> container_;
  QPointer<AppNavigator> router_;
  QSet<QString> checkedSessions_;  // by session id
};

}  // namespace tallora
