// For tests that start the argv probe (argv_probe.cc): reading back what each started probe
// wrote down. Header-only; the test's build names the probe's file as ORVEL_ARGV_PROBE.
#pragma once

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace platform::testing {

// What one probe saw: the file it ran from, then its arguments.
struct ProbeRecord {
  std::string file;
  std::vector<std::string> argv;
};

// Waits (up to half a minute) until `count` probes have written their records into `folder`,
// and returns the records there, in no particular order.
inline std::vector<ProbeRecord> ProbeRecords(const std::filesystem::path& folder,
                                             std::size_t count) {
  std::vector<std::filesystem::path> files;
  for (int i = 0; i < 3000; ++i) {
    files.clear();
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
      if (entry.path().extension() == ".argv") files.push_back(entry.path());
    }
    if (files.size() >= count) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  std::vector<ProbeRecord> records;
  for (const std::filesystem::path& file : files) {
    std::string text(std::filesystem::file_size(file), '\0');
    std::ifstream(file, std::ios::binary)
        .read(text.data(), static_cast<std::streamsize>(text.size()));
    std::vector<std::string> texts;
    for (std::size_t begin = 0; begin < text.size();) {
      const std::size_t end = text.find('\0', begin);
      texts.push_back(text.substr(begin, end - begin));
      begin = end + 1;
    }
    if (!texts.empty()) records.push_back({texts.front(), {texts.begin() + 1, texts.end()}});
  }
  return records;
}

// A copy of the probe under `name` in `folder` (created), so that the file a probe ran from
// tells which copy was started.
inline std::filesystem::path InstallProbe(const std::filesystem::path& folder,
                                          const std::string& name) {
  std::filesystem::create_directories(folder);
  std::filesystem::copy_file(ORVEL_ARGV_PROBE, folder / name,
                             std::filesystem::copy_options::overwrite_existing);
  return folder / name;
}

}  // namespace platform::testing
