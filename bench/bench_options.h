// What every benchmark program of this folder takes besides Google Benchmark's own flags:
// --smoke, which makes every input small and runs every benchmark once, only to show that
// each still runs.
#pragma once

#include <cstring>

namespace bench {

struct Options {
  bool smoke = false;
};

// Reads and removes --smoke from the arguments, so that Google Benchmark sees only its own.
// With --smoke each benchmark runs a single iteration.
inline Options TakeOptions(int& argc, char** argv) {
  Options options;
  int kept = 1;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--smoke") == 0) {
      options.smoke = true;
    } else {
      argv[kept++] = argv[i];
    }
  }
  argc = kept;
  argv[argc] = nullptr;
  return options;
}

}  // namespace bench
