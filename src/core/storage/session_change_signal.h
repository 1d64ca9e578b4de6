#pragma once

#include <QString>

#include <functional>

class QObject;

namespace tallora {

class SecureStorageService;

// Tells every window over one secure store at once that a user signed out
// there. The windows of this process over the same secrets hear it directly;
// those of the user's other processes over the same shared store watch a file
// in the user's runtime folder that the announcement touches. The signal says only that
// something changed: what did is read from the store itself.
namespace SessionChangeSignal {

void announce(const SecureStorageService& store);
// Runs `changed` after each announcement over `store` (this window's own
// included) until `context` is destroyed; bursts are run once.
void watch(const SecureStorageService& store, QObject* context, std::function<void()> changed);

}  // namespace SessionChangeSignal

}  // namespace tallora
