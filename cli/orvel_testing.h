// `orvel` driven in-process for tests: a folder of the test's own for documents and for the
// registry store, and one call of the command line with what it wrote.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "automation/machine.h"
#include "cli/orvel.h"
#include "platform/default_registry.h"
#include "vb/text_testing.h"

namespace cli::testing {

struct Outcome {
  int status;
  std::string out;
  std::string err;
};

// A text between visible delimiters, so that a failure shows every blank.
using vb::testing::Delimited;

// The machine that `orvel`'s main chooses: the registry store the environment names, which
// each test points at a store of its own.
inline Machine ProgramMachine() {
  return NewProgramMachine(
      automation::NewMachine(platform::DefaultRegistryStore(), platform::ProfileRegistryStore()),
      platform::MachineRegistryPath());
}

class OrvelFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "orvel_test.XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
    // The registry store goes into a folder of its own, which holds nothing until something
    // is stored.
    std::filesystem::create_directory(store_folder());
    setenv("ORVEL_REGISTRY", (store_folder() / "registry.reg").c_str(), 1);
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }

  std::filesystem::path store_folder() const { return folder_ / "machine"; }

  Outcome Orvel(const std::vector<std::string>& args) {
    std::ostringstream out;
    std::ostringstream err;
    Console console{out, err, nullptr};
    const int status = RunOrvel(args, console, ProgramMachine());
    return {status, out.str(), err.str()};
  }

  std::string Write(const std::string& name, const std::string& content) {
    const auto path = folder_ / name;
    std::ofstream(path, std::ios::binary) << content;
    return path.string();
  }

  std::filesystem::path folder_;
};

}  // namespace cli::testing
