// Loads the app's library as the host does, its exported symbols global, then
// each module given with every symbol bound at once. In the app a module finds
// the app's code only through what app_exports.map exports; the test programs
// link app_core, which exports everything, so only this check sees a module
// that calls into the app beyond that list.
#include <dlfcn.h>

#include <cstdio>

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s <libapp.so> <module.so>...\n", argv[0]);
    return 2;
  }
  if (!dlopen(argv[1], RTLD_NOW | RTLD_GLOBAL)) {
    std::fprintf(stderr, "%s\n", dlerror());
    return 1;
  }
  int failed = 0;
  for (int i = 2; i < argc; ++i) {
    if (dlopen(argv[i], RTLD_NOW | RTLD_LOCAL)) continue;
    std::fprintf(stderr, "%s\n", dlerror());
    ++failed;
  }
  return failed == 0 ? 0 : 1;
}
