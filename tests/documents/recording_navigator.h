/*
 * Stands in for the application's navigator in the document tests: it attaches itself to a view,
 * keeps pushNamed calls as text, and answers the rest with nothing or a neutral value.
 */
#pragma once

#include "presentation/navigation/app_navigator.h"

#include <QStringList>

namespace tallora::testing {

// Records the routes the documents push.
class RecordingNavigator final : public AppNavigator {
 public:
  explicit RecordingNavigator(QWidget* view) : view_(view) { attachTo(view); }
  QWidget* view() const override { return view_; }
  void go(const QString&) override {}
  void goNamed(const QString&, const QHash<QString, QString>&, const QList<QueryParameter>&) override {}
  void push(const QString&) override {}
  void pushNamed(const QString& name, const QHash<QString, QString>& parameters,
                 const QList<QueryParameter>&) override {
    pushed << name + u' ' + parameters.value("invoiceId") + u' ' + parameters.value("documentId");
  }
  bool canPop() const override { return false; }
  void pop() override {}
  void goBranch(int) override {}
  QString currentLocation() const override { return {}; }
  RouteLocation currentRouteLocation() const override { return {}; }
  int currentBranchIndex() const override { return 0; }
  QList<QWidget*> branchPages(int) const override { return {}; }
  std::optional<RouteLocation> pageLocationOf(const QWidget*) const override { return std::nullopt; }

  QStringList pushed;

 private:
  // Not owned: deleting the navigator leaves the view alone.
  QWidget* view_;
};

}  // namespace tallora::testing
