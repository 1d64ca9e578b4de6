// Reads arbitrary JSON objects as a stored session and as the sign-in
// replies; whatever is read must survive a write and a second read.
#include "core/auth/session.h"
#include "core/errors/app_errors.h"
#include "features/auth/data/models/login_data.h"
#include "features/auth/data/models/session_data.h"
#include "fuzz_input.h"

using tallora::FormatException;
using tallora::fuzz::require;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::optional<QJsonObject> json = tallora::fuzz::jsonObjectOf(data, size);
  if (!json) return 0;
  try {
    const tallora::Session session = tallora::Session::fromJson(*json);
    require(tallora::Session::fromJson(session.toJson()) == session);
    session.normalizedRole();
    session.toString();
  } catch (const FormatException&) {
  }
  try {
    const tallora::SessionData reply = tallora::SessionData::fromJson(*json);
    require(tallora::SessionData::fromJson(reply.toJson()) == reply);
  } catch (const FormatException&) {
  }
  try {
    tallora::LoginData::fromJson(*json);
  } catch (const FormatException&) {
  }
  return 0;
}
