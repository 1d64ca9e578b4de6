/*
 * Composes the message from a fixed prefix and the cause's own text.
 */
#include "features/users/domain/entities/user_created_without_assignment.h"

#include "core/network/user_message.h"

namespace tallora {

// The base is initialised first, so `cause` is read before it is moved.
UserCreatedWithoutAssignment::UserCreatedWithoutAssignment(AdminUser user, std::exception_ptr cause)
    : AppError(QStringLiteral("El usuario fue creado, pero no se pudo asignar la caja: ") + userMessageOf(cause)),
      user_(std::move(user)),
      cause_(std::move(cause)) {}

}  // namespace tallora
