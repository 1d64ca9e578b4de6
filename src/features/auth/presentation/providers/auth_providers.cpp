/*
 * Wires sign-in as a chain: API client, remote data source, repository, three use cases and, over
 * two of them, the notifier. Each factory reads what it needs through its Ref, so reading
 * authProvider reaches down to the client.
 */
#include "features/auth/presentation/providers/auth_providers.h"

#include "core/network/network_providers.h"
#include "core/providers/ref.h"
#include "features/auth/data/repositories/auth_repository_impl.h"

namespace tallora {

// The explicit return type turns the pointer to the implementation into the interface the provider
// holds, so readers depend on the interface alone.
const Provider<std::shared_ptr<AuthRemoteDataSource>> authRemoteDataSourceProvider{
    QStringLiteral("authRemoteDataSourceProvider"), [](Ref& ref) -> std::shared_ptr<AuthRemoteDataSource> {
      return std::make_shared<AuthRemoteDataSourceImpl>(ref.read(apiClientProvider)->client());
    }};

const Provider<std::shared_ptr<AuthRepository>> authRepositoryProvider{
    QStringLiteral("authRepositoryProvider"), [](Ref& ref) -> std::shared_ptr<AuthRepository> {
      return std::make_shared<AuthRepositoryImpl>(ref.read(authRemoteDataSourceProvider));
    }};

const Provider<std::shared_ptr<LoginUseCase>> loginUseCaseProvider{
    QStringLiteral("loginUseCaseProvider"),
    [](Ref& ref) { return std::make_shared<LoginUseCase>(ref.read(authRepositoryProvider)); }};

const Provider<std::shared_ptr<VerifyOtpUseCase>> verifyOtpUseCaseProvider{
    QStringLiteral("verifyOtpUseCaseProvider"),
    [](Ref& ref) { return std::make_shared<VerifyOtpUseCase>(ref.read(authRepositoryProvider)); }};

const Provider<std::shared_ptr<PasswordUseCase>> passwordUseCaseProvider{
    QStringLiteral("passwordUseCaseProvider"),
    [](Ref& ref) { return std::make_shared<PasswordUseCase>(ref.read(authRepositoryProvider)); }};

const Provider<std::shared_ptr<AuthProvider>> authProvider{
    QStringLiteral("authProvider"), [](Ref& ref) {
      // AuthProvider takes its use cases by value, so the pointers are dereferenced and copied.
      // They are never null, as both factories return make_shared results.
      return std::make_shared<AuthProvider>(*ref.read(loginUseCaseProvider), *ref.read(verifyOtpUseCaseProvider));
    }};

}  // namespace tallora
