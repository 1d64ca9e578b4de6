#pragma once

#include "core/network/http/http_client.h"
#include "features/dashboard/data/dashboard_data.h"

#include <QCoroTask>

#include <memory>

namespace tallora {

// One load of the dashboard: "/billing/dashboard" and the latest stock
// movements, asked at the same time. The movements are optional: any failure
// of theirs leaves the list empty. A failure of the dashboard fails the load,
// once the movements' request has ended too.
class DashboardSource {
 public:
  static constexpr int kMovements = 8;

  static QCoro::Task<DashboardData> load(std::shared_ptr<HttpClient> client);
};

}  // namespace tallora
