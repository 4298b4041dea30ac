// The real `orvel` in processes of its own whose output cannot be written whole: a full
// device, a small file system, a file-size limit, a pipe whose reader has gone; and `orvel
// words --batch` at a terminal (a pseudo-terminal of the test's own), which shows the words
// of each line before the next is typed.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace cli {
namespace {

namespace fs = std::filesystem;

struct Ended {
  int code;  // the exit status, or 128 and the signal that ended the process
  std::string err;
};

std::string Read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

std::size_t Lines(const std::string& text) {
  return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

class OrvelOutputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "orvel_output_test.XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
    // The children read the system's profile from a store of the test's own.
    ::setenv("ORVEL_REGISTRY", (folder_ / "registry.reg").c_str(), 1);
    std::ofstream amounts(folder_ / "amounts");
    for (int i = 1; i <= kAmounts; ++i) amounts << i << ".50\n";
    std::ofstream(folder_ / "figures.json")
        << R"({"text": "Pay !@# for 250.", "selection": {"start": 12, "end": 15}})";
  }
  void TearDown() override { fs::remove_all(folder_); }

  // Runs orvel with `args`, standard input from the file `input`, standard output to the
  // descriptor that `open_out` gives in the child, standard error to a file; `in_child`
  // prepares the child before orvel starts.
  Ended Run(const std::vector<std::string>& args, const fs::path& input,
            const std::function<int()>& open_out, const std::function<void()>& in_child = {}) {
    const fs::path err = folder_ / "err";
    const pid_t pid = ::fork();
    if (pid == 0) {
      const int in_fd = ::open(input.c_str(), O_RDONLY);
      const int out_fd = open_out();
      const int err_fd = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
      if (in_fd < 0 || out_fd < 0 || err_fd < 0) ::_exit(126);
      ::dup2(in_fd, 0);
      ::dup2(out_fd, 1);
      ::dup2(err_fd, 2);
      if (in_child) in_child();
      std::vector<std::string> argv = {ORVEL_PROGRAM};
      argv.insert(argv.end(), args.begin(), args.end());
      std::vector<char*> raw;
      for (std::string& arg : argv) raw.push_back(arg.data());
      raw.push_back(nullptr);
      ::execv(raw[0], raw.data());
      ::_exit(127);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status), Read(err)};
  }

  static constexpr int kAmounts = 5000;
  fs::path folder_;
};

// Every command whose output goes to a full device says so and fails, whatever it prints.
TEST_F(OrvelOutputTest, AFullDeviceFailsEveryCommandWithOneLine) {
  const std::vector<std::string> commands[] = {
      {"words", "--batch"}, {"words", "--csv", "1"},
      {"words", "1234.50"}, {"run", (folder_ / "figures.json").string()},
      {"profile"},          {"--help"},
      {"--version"},
  };
  for (const auto& args : commands) {
    SCOPED_TRACE(::testing::PrintToString(args));
    const Ended ended =
        Run(args, folder_ / "amounts", [] { return ::open("/dev/full", O_WRONLY); });
    EXPECT_EQ(ended.code, 1);
    EXPECT_EQ(ended.err, "orvel: cannot write standard output: No space left on device\n");
  }
}

// A file-size limit (the system's, with its signal ignored as a shell may leave it) stops
// the output part way: the command fails, with fewer lines written than it read.
TEST_F(OrvelOutputTest, AFileSizeLimitFailsABatchPartWay) {
  const fs::path out = folder_ / "out";
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"words", "--batch"}, {"words", "--csv", "1"}}) {
    SCOPED_TRACE(args.back());
    const Ended ended = Run(
        args, folder_ / "amounts",
        [&] { return ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666); },
        [] {
          ::signal(SIGXFSZ, SIG_IGN);
          const rlimit limit{16 * 1024, 16 * 1024};
          ::setrlimit(RLIMIT_FSIZE, &limit);
        });
    EXPECT_EQ(ended.code, 1);
    EXPECT_EQ(ended.err, "orvel: cannot write standard output: File too large\n");
    EXPECT_LT(Lines(Read(out)), static_cast<std::size_t>(kAmounts));
    EXPECT_LE(fs::file_size(out), 16u * 1024);
  }
}

// A pipe whose reader has gone, with SIGPIPE ignored as some programs start their
// children: the command fails instead of writing into nothing.
TEST_F(OrvelOutputTest, APipeWhoseReaderHasGoneFailsTheBatch) {
  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);
  ::close(ends[0]);  // the reader is gone before the command writes
  const Ended ended = Run(
      {"words", "--batch"}, folder_ / "amounts", [&] { return ends[1]; },
      [] { ::signal(SIGPIPE, SIG_IGN); });
  ::close(ends[1]);
  EXPECT_EQ(ended.code, 1);
  EXPECT_EQ(ended.err, "orvel: cannot write standard output: Broken pipe\n");
}

// A file system of a few kilobytes of the test's own, mounted in a mount namespace of its
// own so that it goes with the process: where the test may make one (as root); the
// file-size limit above stands for it elsewhere.
TEST_F(OrvelOutputTest, ASmallFileSystemFailsABatchPartWay) {
  if (std::system("unshare --mount --propagation private true 2>/dev/null") != 0) {
    RecordProperty("small_file_system", "no mount namespace here: the file-size limit stands");
    return;
  }
  for (const char* command : {"--batch", "--csv 1"}) {
    SCOPED_TRACE(command);
    const fs::path mount_point = folder_ / "small";
    fs::create_directory(mount_point);
    const std::string script =
        "mount -t tmpfs -o size=16k tmpfs '" + mount_point.string() + "' || exit 99; '" +
        ORVEL_PROGRAM + "' words " + command + " < '" + (folder_ / "amounts").string() + "' > '" +
        mount_point.string() + "/out' 2> '" + (folder_ / "err").string() + "'; echo \\$? > '" +
        (folder_ / "status").string() + "'; wc -l < '" + mount_point.string() + "/out' > '" +
        (folder_ / "written").string() + "'";
    const std::string line = "unshare --mount --propagation private /bin/sh -c \"" + script + "\"";
    ASSERT_EQ(std::system(line.c_str()), 0);
    EXPECT_EQ(Read(folder_ / "status"), "1\n");
    EXPECT_EQ(Read(folder_ / "err"),
              "orvel: cannot write standard output: No space left on device\n");
    EXPECT_LT(std::stoul(Read(folder_ / "written")), static_cast<std::size_t>(kAmounts));
    fs::remove(mount_point);
  }
}

// What the terminal shows until `expected` appears in it, or all it showed within ten
// seconds.
std::string ShownUntil(int terminal, const std::string& expected, std::string& shown) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (shown.find(expected) == std::string::npos && std::chrono::steady_clock::now() < deadline) {
    pollfd ready{terminal, POLLIN, 0};
    if (::poll(&ready, 1, 100) <= 0) continue;
    char buffer[4096];
    const ssize_t n = ::read(terminal, buffer, sizeof buffer);
    if (n <= 0) break;
    shown.append(buffer, static_cast<std::size_t>(n));
  }
  return shown;
}

TEST_F(OrvelOutputTest, ABatchAtATerminalShowsEachLineBeforeTheNextIsTyped) {
  const int terminal = ::posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(terminal, 0);
  ASSERT_EQ(::grantpt(terminal), 0);
  ASSERT_EQ(::unlockpt(terminal), 0);
  const std::string name = ::ptsname(terminal);
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::setsid();
    const int side = ::open(name.c_str(), O_RDWR);
    if (side < 0) ::_exit(126);
    for (int fd = 0; fd < 3; ++fd) ::dup2(side, fd);
    ::execl(ORVEL_PROGRAM, ORVEL_PROGRAM, "words", "--batch", nullptr);
    ::_exit(127);
  }
  // Each amount typed; its words shown while the next is not typed yet.
  std::string shown;
  const struct {
    const char* typed;
    const char* words;
  } lines[] = {{"1\n", " RS.  ONE  ONLY"}, {"2.50\n", " RS.  TWO AND  Paise  FIFTY  ONLY"}};
  for (const auto& line : lines) {
    SCOPED_TRACE(line.typed);
    ASSERT_EQ(::write(terminal, line.typed, std::strlen(line.typed)),
              static_cast<ssize_t>(std::strlen(line.typed)));
    EXPECT_NE(ShownUntil(terminal, line.words, shown).find(line.words), std::string::npos) << shown;
  }
  // The end of the input (Ctrl-D) ends the command.
  ASSERT_EQ(::write(terminal, "\x04", 1), 1);
  int status = 0;
  ::waitpid(pid, &status, 0);
  ::close(terminal);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
}  // namespace cli
