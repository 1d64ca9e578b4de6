// Preloaded into an app whose library was compiled with -finstrument-functions
// (TALLORA_TRACE_STARTUP=ON): records each function of data/libapp.so the first
// time it runs, in that order, and on SIGTERM writes their offsets in the
// library to $TALLORA_STARTUP_TRACE_OUT, one a line, in 16 hexadecimal digits
// as nm prints addresses.
// scripts/startup-order.sh turns them into the link order of a normal build.
#include <dlfcn.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#define TRACE_HOOK extern "C" __attribute__((no_instrument_function, visibility("default")))

namespace {

// A lock-free open-addressing set: the hook runs on every call of every thread.
constexpr std::size_t kSlots = std::size_t(1) << 20;
std::atomic<std::uintptr_t> seen[kSlots];
std::atomic<std::size_t> recorded{0};
std::uintptr_t firstRuns[kSlots];

__attribute__((no_instrument_function)) void writeAndExit(int) {
  const char* path = std::getenv("TALLORA_STARTUP_TRACE_OUT");
  FILE* out = std::fopen(path ? path : "startup_trace.txt", "w");
  if (!out) _exit(1);
  const std::size_t count = std::min(recorded.load(), kSlots);
  for (std::size_t i = 0; i < count; ++i) {
    Dl_info info;
    if (firstRuns[i] && dladdr(reinterpret_cast<void*>(firstRuns[i]), &info) && info.dli_fname &&
        std::strstr(info.dli_fname, "/libapp.so")) {
      const auto offset = firstRuns[i] - reinterpret_cast<std::uintptr_t>(info.dli_fbase);
      std::fprintf(out, "%016lx\n", static_cast<unsigned long>(offset));
    }
  }
  std::fclose(out);
  _exit(0);
}

struct InstallHandler {
  __attribute__((no_instrument_function)) InstallHandler() { std::signal(SIGTERM, writeAndExit); }
} installHandler;

}  // namespace

TRACE_HOOK void __cyg_profile_func_enter(void* function, void*) {
  const auto address = reinterpret_cast<std::uintptr_t>(function);
  std::size_t slot = (address >> 4) * 0x9E3779B97F4A7C15ull >> 44;
  for (;; ++slot) {
    slot &= kSlots - 1;
    std::uintptr_t current = seen[slot].load(std::memory_order_relaxed);
    if (current == 0 && seen[slot].compare_exchange_strong(current, address)) {
      firstRuns[recorded.fetch_add(1)] = address;
      return;
    }
    if (current == address) return;
  }
}

TRACE_HOOK void __cyg_profile_func_exit(void*, void*) {}
