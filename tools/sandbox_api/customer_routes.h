#pragma once

#include "sandbox_api/route_replies.h"
#include "sandbox_api/sandbox_server.h"

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QSet>

#include <memory>
#include <optional>
#include <vector>

namespace tallora::sandbox {

// The customers of the demo company and the tax authority's taxpayer lookup.
// "/customers…" replies carry their envelope in "body" (the deletion's is
// plain); "/sri/consulta/contribuyente/{ruc}" answers the plain envelope with
// the register's Spanish keys. Seeded with 57 customers (three pages of 25),
// the final consumer "9999999999999" first, and a few known RUCs. Every route
// needs a valid bearer token when the server has sessions.
//
// Refusals answer in one of two styles that tests choose: an error status with
// the plain error envelope (the default), or a 200 reply whose envelope says
// "success": false with the field errors.
class SandboxCustomers : public QObject, public RouteReplyHooks {
  Q_OBJECT

 public:
  static constexpr int kSeededCustomers = 57;
  static inline const QString kFinalConsumerId = QStringLiteral("e0000001-0000-4000-8000-000000000001");
  // A company with an open branch, a closed head office and an open head
  // office, and two legal representatives.
  static inline const QString kCompanyRuc = QStringLiteral("1790012345001");
  // A person whose only establishment is the head office, "matriz" " si ".
  static inline const QString kPersonRuc = QStringLiteral("0912345678001");
  // Registered with branches only: no address to suggest.
  static inline const QString kNoHeadOfficeRuc = QStringLiteral("1712345678001");
  // Not in the register.
  static inline const QString kUnknownRuc = QStringLiteral("1799999999001");

  enum class RefusalStyle { errorStatus, envelope };

  explicit SandboxCustomers(SandboxServer& server);
  ~SandboxCustomers() override;
  static SandboxCustomers* of(SandboxServer& server);

  void setRefusalStyle(RefusalStyle style) { style_ = style; }

  const QList<QJsonObject>& customers() const { return customers_; }
  // The customers one company sees: its own, and the final consumer every company has.
  QList<QJsonObject> customersOf(const QString& tenantId) const;
  bool belongsTo(const QJsonObject& customer, const QString& tenantId) const;
  // Keeps the first `count` customers.
  void truncate(qsizetype count);
  // A reply with the envelope wrapped in "body", as the customer routes send.
  static SandboxResponse wrapped(const QJsonObject& envelope, int status = 200);
  // A list reply of `rows` customers in one page, as a server that ignores
  // the page size would send (the seeded customers over and over, each with
  // an id of its own: "bulk-0", "bulk-1"…).
  SandboxResponse oversizeCustomerPage(int rows) const;

 private:
  using Handler = SandboxResponse (SandboxCustomers::*)(const SandboxRequest&);
  void serve(const QString& method, const QString& pattern, Handler handler);
  void seed();

  SandboxResponse listCustomers(const SandboxRequest& request);
  SandboxResponse readCustomer(const SandboxRequest& request);
  SandboxResponse createCustomer(const SandboxRequest& request);
  SandboxResponse updateCustomer(const SandboxRequest& request);
  SandboxResponse deleteCustomer(const SandboxRequest& request);
  SandboxResponse lookupTaxpayer(const SandboxRequest& request);

  SandboxResponse refusal(int status, const QString& code, const QString& message, const QJsonArray& errors = {},
                          bool wrap = true) const;
  std::optional<SandboxResponse> refuseBody(const QJsonObject& body, const QString& exceptId,
                                           const QString& tenantId) const;

  SandboxServer& server_;
  RefusalStyle style_ = RefusalStyle::errorStatus;
  QList<QJsonObject> customers_;
  QHash<QString, QString> ownerById_;  // created customers → their company; the ones it starts with are the demo company's
  QHash<QString, QJsonObject> register_;
  int nextId_ = 1000;
};

// Adds the customer and taxpayer lookup routes. Needs the auth routes for tokens.
void installCustomerRoutes(SandboxServer& server);

}  // namespace tallora::sandbox
