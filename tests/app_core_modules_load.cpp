// Loads each module, every symbol bound at once, into a program that links
// app_core as the benchmarks and the tests do but calls none of it itself: the
// modules bind to the app's code the program brought along. A linker that
// drops a library nothing in the program refers to (--as-needed) would leave
// the first module's first call into the app unresolved.
#include <dlfcn.h>

#include <cstdio>

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s <module.so>...\n", argv[0]);
    return 2;
  }
  int failed = 0;
  for (int i = 1; i < argc; ++i) {
    if (dlopen(argv[i], RTLD_NOW | RTLD_LOCAL)) continue;
    std::fprintf(stderr, "%s\n", dlerror());
    ++failed;
  }
  return failed == 0 ? 0 : 1;
}
