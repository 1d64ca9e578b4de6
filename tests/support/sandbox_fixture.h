#pragma once

#include "sandbox_api/routes.h"
#include "sandbox_api/sandbox_server.h"

#include <gtest/gtest.h>

#include <memory>

namespace tallora::testing {

// A fresh sandbox API with every route, listening on a free loopback port.
class SandboxFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    sandbox = std::make_unique<sandbox::SandboxServer>();
    sandbox::installRoutes(*sandbox);
    ASSERT_NE(sandbox->listen(0), 0);
  }

  std::unique_ptr<sandbox::SandboxServer> sandbox;
};

}  // namespace tallora::testing
