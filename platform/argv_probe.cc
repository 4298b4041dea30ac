// A tiny program that the process tests start: it writes the file it runs from and the
// arguments it received into the folder named by ORVEL_ARGV_PROBE_DIR, as "<pid>.argv", each
// text ended by a NUL character, so that a test sees exactly what was started and how. When
// ORVEL_ARGV_PROBE_HOLD names a file, it first waits (up to a minute) until that file exists,
// so that a test can show that the starter did not wait for it.
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

int main(int argc, char** argv) {
  const char* folder = std::getenv("ORVEL_ARGV_PROBE_DIR");
  if (folder == nullptr) return 2;
  if (const char* hold = std::getenv("ORVEL_ARGV_PROBE_HOLD"); hold != nullptr) {
    for (int i = 0; i < 600 && !std::filesystem::exists(hold); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
  }

  const std::filesystem::path out(folder);
  const std::string name = std::to_string(::getpid());
  const std::filesystem::path partial = out / ("." + name + ".partial");
  {
    std::ofstream file(partial, std::ios::binary);
    file << std::filesystem::read_symlink("/proc/self/exe").string() << '\0';
    for (int i = 0; i < argc; ++i) file << argv[i] << '\0';
    if (!file.flush()) return 1;
  }
  // Renamed into place only when complete, so a reader never sees half a record.
  std::filesystem::rename(partial, out / (name + ".argv"));
  return 0;
}
