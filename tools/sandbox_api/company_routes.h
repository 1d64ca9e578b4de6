#pragma once

#include "sandbox_api/sandbox_server.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QStringList>

#include <optional>

namespace tallora::sandbox {

// The company's places and plan: establishments ("/establishments", paged),
// their emission points ("/emission-points/..."; a page past the end is a 204
// reply) and the plan's capabilities ("/platform/capabilities/me"). Seeded for
// the demo company with 23 establishments (more than one page of 20, one of
// them OFFLINE), emission points in the first two and a retail plan. Every
// route needs a valid bearer token and serves the token's tenant; a cashier
// is shown only the emission points assigned to them and their establishments.
class SandboxCompany : public QObject {
  Q_OBJECT

 public:
  static inline const QString kFirstEstablishmentId = QStringLiteral("9d0c1f7e-5a43-4f1b-8e2d-000000000001");
  static inline const QString kOfflineEstablishmentId = QStringLiteral("9d0c1f7e-5a43-4f1b-8e2d-000000000003");

  explicit SandboxCompany(SandboxServer& server);
  static SandboxCompany* of(SandboxServer& server);

  // Replaces a tenant's establishments, emission points (by establishment id) or profile.
  void setEstablishments(const QString& tenantId, const QJsonArray& establishments);
  void setEmissionPoints(const QString& establishmentId, const QJsonArray& points);
  void setCapabilityProfile(const QString& tenantId, const QJsonObject& profile);
  QJsonArray emissionPoints(const QString& establishmentId) const { return points_.value(establishmentId); }
  // The emission point with this id in any establishment, or none.
  std::optional<QJsonObject> emissionPoint(const QString& pointId) const;
  // Answers the next request of "METHOD /path" with `reply` instead.
  void replyOnce(const QString& methodAndPath, SandboxResponse reply);

 private:
  using Handler = SandboxResponse (SandboxCompany::*)(const SandboxRequest&, const QString& tenantId);
  void serve(const QString& method, const QString& pattern, Handler handler);
  SandboxResponse establishments(const SandboxRequest& request, const QString& tenantId);
  SandboxResponse listPoints(const SandboxRequest& request, const QString& tenantId);
  SandboxResponse createPoint(const SandboxRequest& request, const QString& tenantId);
  SandboxResponse updatePoint(const SandboxRequest& request, const QString& tenantId);
  SandboxResponse capabilities(const SandboxRequest& request, const QString& tenantId);
  // The points the caller may use when the caller is a cashier; none otherwise.
  std::optional<QStringList> cashierPoints(const SandboxRequest& request) const;
  // The tenant's establishment with this id, or none.
  std::optional<QJsonObject> establishmentOf(const QString& tenantId, const QString& establishmentId) const;
  // Field errors of a create or update body, for the point `exceptId` when editing.
  QJsonArray validate(const QJsonObject& body, const QString& exceptId) const;

  SandboxServer& server_;
  QHash<QString, QJsonArray> establishments_;  // tenant id → establishments
  QHash<QString, QJsonArray> points_;          // establishment id → emission points
  QHash<QString, QJsonObject> profiles_;       // tenant id → capability profile
  QHash<QString, QList<SandboxResponse>> canned_;
  int nextPoint_ = 100;
};

void installCompanyRoutes(SandboxServer& server);

}  // namespace tallora::sandbox
