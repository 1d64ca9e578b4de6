#pragma once

#include "core/providers/provider.h"
#include "features/auth/data/datasources/auth_remote_data_source.h"
#include "features/auth/domain/repositories/auth_repository.h"
#include "features/auth/domain/usecases/login_use_case.h"
#include "features/auth/domain/usecases/password_use_case.h"
#include "features/auth/domain/usecases/verify_otp_use_case.h"
#include "features/auth/presentation/providers/auth_provider.h"

#include <memory>

namespace tallora {

// Sign-in, wired over the shared client; all live as long as the container.
extern const Provider<std::shared_ptr<AuthRemoteDataSource>> authRemoteDataSourceProvider;
extern const Provider<std::shared_ptr<AuthRepository>> authRepositoryProvider;
extern const Provider<std::shared_ptr<LoginUseCase>> loginUseCaseProvider;
extern const Provider<std::shared_ptr<VerifyOtpUseCase>> verifyOtpUseCaseProvider;
extern const Provider<std::shared_ptr<PasswordUseCase>> passwordUseCaseProvider;
// The sign-in notifier; it stays when no screen watches it.
extern const Provider<std::shared_ptr<AuthProvider>> authProvider;

}  // namespace tallora
