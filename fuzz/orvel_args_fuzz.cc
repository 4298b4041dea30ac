// `orvel` end to end, in process, on command lines of any bytes: one argument a line, over a
// folder of its own holding documents (.json and .docx, a link, a FIFO, a folder) and the
// registry store. A line "@NAME" is the file NAME of that folder; a line of figures stays as
// it is; "-" and letters stay an option; every other line becomes a name in the folder, so
// that nothing outside it is ever named; no office is reached (none is found, and the
// options that name one are dropped). Whatever the line, orvel exits with a status of its
// table (0 to 3) without letting anything escape; a command that fails (1 or 2) leaves every
// file as it was (3 saves the document as the run wrote it); no file of a save is ever left
// behind; and every document written reads back whole.
#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "automation/machine.h"
#include "cli/command.h"
#include "cli/orvel.h"
#include "fuzz/fuzz_check.h"
#include "host/docx/docx_document.h"
#include "host/memory/json_document.h"
#include "platform/registry_store.h"
#include "vb/error.h"

namespace {

namespace fs = std::filesystem;

std::string Read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

void Put(const fs::path& path, std::string_view content) {
  std::ofstream(path, std::ios::binary) << content;
}

// The folder of this process, made once and removed at its end.
struct Folder {
  fs::path path;
  std::string voucher_docx;
  Folder() {
    std::string pattern = (fs::temp_directory_path() / "orvel-args-fuzz-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    path = pattern;
    voucher_docx = Read(ORVEL_VOUCHER_DOCX);
    ::setenv("ORVEL_REGISTRY", (path / "registry.reg").c_str(), 1);
    // A run through the office (an office's kind of document, --office) finds none: the
    // target tries orvel's own hosts, and starts no office for each input.
    ::setenv("ORVEL_SOFFICE", (path / "no-office" / "soffice").c_str(), 1);
    ::unsetenv("ORVEL_OFFICE_PIPE");
    // A run loads the component files and lets them go again; held open here they stay
    // mapped, as libFuzzer reads their coverage counters after every input.
    const fs::path programs = fs::read_symlink("/proc/self/exe").parent_path();
    for (const char* file : {"IND_WORDS.dll", "INTL_WORDS.dll", "OS_GUARD.dll"}) {
      if (::dlopen((programs / file).c_str(), RTLD_NOW) == nullptr) std::abort();
    }
  }
  ~Folder() {
    std::error_code ignored;
    fs::remove_all(path, ignored);
  }

  // What orvel works on: the registry store in this folder, both its parts in one file.
  cli::Machine Machine() const {
    const std::string store = (path / "registry.reg").string();
    return cli::NewProgramMachine(automation::NewMachine(platform::OpenFileRegistryStore(store)),
                                  store);
  }

  // The folder as every input finds it.
  void Reset() const {
    for (const auto& entry : fs::directory_iterator(path)) fs::remove_all(entry.path());
    Put(path / "in.json",
        R"({"text": "Pay !@# only. Amount: 1234.50", "selection": {"start": 22, "end": 29},)"
        R"( "bookmarks": [{"name": "AMT", "start": 22, "end": 29},)"
        R"( {"name": "AMT_1", "start": 0, "end": 3}]})");
    Put(path / "block.json",
        R"({"text": "!@#Rs,Paise,lower,!@# 250", "selection": {"start": 22, "end": 25}})");
    Put(path / "broken.json", R"({"text": "x", "text": 1e400)");
    Put(path / "in.docx", voucher_docx);
    fs::create_symlink("in.json", path / "link.json");
    fs::create_directory(path / "dir.json");
    ::mkfifo((path / "fifo.json").c_str(), 0600);
  }

  // Each entry and its bytes ("(folder)", "(fifo)", "-> target" for the others).
  std::map<std::string, std::string> Listing() const {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::directory_iterator(path)) {
      const std::string name = entry.path().filename().string();
      files[name] = entry.is_symlink()        ? "-> " + fs::read_symlink(entry.path()).string()
                    : entry.is_directory()    ? "(folder)"
                    : entry.is_regular_file() ? Read(entry.path())
                                              : "(fifo)";
    }
    return files;
  }
};

bool Only(std::string_view text, std::string_view allowed) {
  return text.find_first_not_of(allowed) == std::string_view::npos;
}

// The argument that one line of the input stands for.
std::string Argument(std::string line, const fs::path& folder) {
  if (line.starts_with('@')) line.erase(0, 1);
  const bool figures = !line.empty() && Only(line, "0123456789.,:+-eE ") &&
                       line.find_first_of("0123456789.") != std::string::npos;
  if (figures) return line;
  if (line.starts_with('-')) {
    std::string option;
    for (const char c : line) {
      if (c == '-' || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) option += c;
    }
    // The options that reach a running office are another target's: they bring up the
    // office's runtime in this process.
    return option.starts_with("--office") ? "--verbose" : option;
  }
  static const std::string_view kWords[] = {"run",   "words",  "clear", "profile", "show",   "set",
                                            "ok",    "cancel", "UPPER", "LOWER",   "PROPER", "AMT",
                                            "AMT_1", "7",      "10",    "xp"};
  for (const std::string_view word : kWords) {
    if (line == word) return line;
  }
  for (char& c : line) {
    if (c == '/' || c == '\0') c = '_';
  }
  if (line.empty() || line == "." || line == "..") line = "_" + line;
  return (folder / line).string();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const Folder folder;
  folder.Reset();
  std::vector<std::string> args;
  std::string_view rest(reinterpret_cast<const char*>(data), size);
  while (!rest.empty() && args.size() < 12) {
    const std::size_t end = rest.find('\n');
    args.push_back(Argument(std::string(rest.substr(0, end)), folder.path));
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
  }
  std::string story = "orvel";
  for (const std::string& arg : args) story += " " + fuzz::Delimited(arg);
  const auto before = folder.Listing();

  std::ostringstream out;
  std::ostringstream err;
  cli::Console console{out, err, nullptr};
  int status = -1;
  try {
    status = cli::RunOrvel(args, console, folder.Machine());
  } catch (const std::exception& error) {
    fuzz::Check(false, "nothing escapes orvel", story + "\nraised " + error.what());
  }
  story += "\nexit " + std::to_string(status) + ", error output " + fuzz::Delimited(err.str());
  fuzz::Check(status >= cli::kExitOk && status <= cli::kExitNotAsAsked,
              "orvel exits with a status of its table", story);

  const auto after = folder.Listing();
  if (status == cli::kExitFailed || status == cli::kExitUsage) {
    fuzz::Check(after == before, "a failed command changes no file", story);
  }
  for (const auto& [name, content] : after) {
    // A new file of a save is named ".NAME.orvel-..."; one the line names is the user's.
    const bool named =
        std::find(args.begin(), args.end(), (folder.path / name).string()) != args.end();
    fuzz::Check(named || !(name.starts_with('.') && name.find(".orvel-") != std::string::npos),
                "no file of a save is left behind", story + "\n" + name);
    const auto was = before.find(name);
    if (was != before.end() && was->second == content) continue;
    const fs::path path = folder.path / name;
    try {
      if (name.ends_with(".json")) host::memory::LoadJsonDocument(path);
      if (name.ends_with(".docx")) docx::LoadDocx(path);
    } catch (const vb::Error& error) {
      fuzz::Check(false, "a document written reads back",
                  story + "\n" + name + ": " + error.description());
    }
  }
  return 0;
}
