/*
 * Builds the set-up shared by the sign-in tests: a running sandbox, a secure store and the HTTP
 * stack that connects them. The stack receives the same store the tests hold, so what a test saves
 * there is what the client works with. A derived fixture must call this SetUp before using any
 * member.
 */
#pragma once

#include "core/network/api_client.h"
#include "core/network/auth_interceptor.h"
#include "core/network/refresh_token_service.h"
#include "core/storage/in_memory_secure_store.h"
#include "core/storage/secure_storage_service.h"
#include "core/time/clock.h"
#include "platform/dotenv/dot_env.h"
#include "sandbox_api/sandbox_signin.h"
#include "support/await_task.h"
#include "support/sandbox_fixture.h"
#include "support/sandbox_http_stack.h"

#include <memory>

namespace tallora::testing {

// The sandbox with every route, the environment pointing at it and the shared
// client over an in-memory secure store.
class SigninFixture : public SandboxFixture {
 protected:
  void SetUp() override {
    SandboxFixture::SetUp();
    signin = sandbox::SandboxSignin::of(*sandbox);
    storage = std::make_shared<SecureStorageServiceImpl>(std::make_shared<InMemorySecureStore>());
    http = std::make_unique<SandboxHttpStack>(sandbox->baseUrl(), storage, systemClock());
    refreshService = http->refreshService;
    interceptor = http->interceptor;
    api = http->api;
  }
  // DotEnv is process-wide, so values left in it would reach the next test.
  void TearDown() override { DotEnv::clear(); }

  const sandbox::SandboxSignin::User& demo() const { return signin->demoUser(); }

  // Not owned here, and null until SetUp has run, so demo() can't be called earlier.
  sandbox::SandboxSignin* signin = nullptr;
  std::shared_ptr<SecureStorageService> storage;
  std::unique_ptr<SandboxHttpStack> http;
  std::shared_ptr<RefreshTokenService> refreshService;
  std::shared_ptr<AuthInterceptor> interceptor;
  std::shared_ptr<ApiClient> api;
};

}  // namespace tallora::testing
