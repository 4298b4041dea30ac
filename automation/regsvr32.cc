// The registration tool's logic: arguments, loading the library, calling its entry point,
// and the one message that tells the outcome.
#include "automation/regsvr32.h"

#include <dlfcn.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>

#include "automation/registration.h"
#include "platform/registry_error.h"
#include "platform/registry_store.h"
#include "vb/msgbox.h"

namespace automation {
namespace {

struct Options {
  bool unregister = false;
  bool silent = false;
  std::string file;
};

// "/u", "-U" and the like; a longer argument is a file, since a path may begin with "/".
bool is_flag(const std::string& arg) { return arg.size() == 2 && (arg[0] == '/' || arg[0] == '-'); }

std::optional<Options> parse(const std::vector<std::string>& args) {
  Options options;
  for (const auto& arg : args) {
    if (is_flag(arg)) {
      const char letter = static_cast<char>(arg[1] | 0x20);
      if (letter == 'u') {
        options.unregister = true;
      } else if (letter == 's') {
        options.silent = true;
      } else {
        return std::nullopt;
      }
    } else if (!arg.empty() && options.file.empty()) {
      options.file = arg;
    } else {
      return std::nullopt;
    }
  }
  if (options.file.empty()) return std::nullopt;
  return options;
}

// The library's path on this system: as written when it exists, else with the last "\"
// read as the separator that the registrar put between the folder and the file's name
// (every other "\" belongs to a folder's name, as Linux allows); made absolute, so that
// the library registers the path it was loaded from.
std::string resolve(const std::string& file) {
  std::filesystem::path path(file);
  if (const auto last = file.rfind('\\');
      !std::filesystem::exists(path) && last != std::string::npos) {
    std::string turned = file;
    turned[last] = '/';
    path = turned;
  }
  std::error_code ec;
  auto absolute = std::filesystem::absolute(path, ec);
  return ec ? path.string() : absolute.lexically_normal().string();
}

std::string hex(std::int32_t code) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(code));
  return text;
}

// Whether the argument asks for the usage: "/?", "-h", "--help" and the like.
bool asks_for_help(const std::string& arg) {
  return arg == "/?" || arg == "-?" || arg == "-h" || arg == "/h" || arg == "/H" || arg == "--help";
}

}  // namespace

int Regsvr32(const std::vector<std::string>& args, platform::RegistryStore& store) {
  constexpr const char* kUsage =
      "Usage: regsvr32 [/u] [/s] FILE\n"
      "  /u  unregister the component library FILE instead of registering it\n"
      "  /s  silent: show no message";
  if (std::any_of(args.begin(), args.end(), asks_for_help)) {
    vb::MsgBox(kUsage);
    return kRegsvrOk;
  }
  const auto options = parse(args);
  if (!options) {
    vb::MsgBox(kUsage);
    return kRegsvrBadArguments;
  }
  const auto tell = [&](const std::string& text) {
    if (!options->silent) vb::MsgBox(text);
  };

  const std::string path = resolve(options->file);
  const char* entry = options->unregister ? "DllUnregisterServer" : "DllRegisterServer";
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    const char* why = dlerror();
    // A library that is gone cannot unregister itself: what the store holds for it goes.
    if (options->unregister && !std::filesystem::exists(path)) {
      try {
        const auto removed = UnregisterLibraryFromStore(store, path);
        if (!removed.empty()) {
          std::string names;
          for (const auto& name : removed) names += (names.empty() ? "" : ", ") + name;
          tell("\"" + options->file + "\" is not there; its registration was removed: " + names +
               ".");
          return kRegsvrOk;
        }
      } catch (const platform::RegistryError& failure) {
        tell("\"" + options->file + "\" is not there, and its registration cannot be removed: " +
             failure.description() + ".");
        return kRegsvrCallFailed;
      }
    }
    tell("Could not load the component library \"" + options->file +
         "\": " + (why != nullptr ? why : "unknown reason"));
    return kRegsvrLoadFailed;
  }
  using EntryPoint = std::int32_t (*)();
  auto call = reinterpret_cast<EntryPoint>(dlsym(handle, entry));
  if (call == nullptr) {
    dlclose(handle);
    tell("\"" + options->file + "\" is not a component library: it has no " + entry + ".");
    return kRegsvrNoEntryPoint;
  }
  const std::int32_t result = call();
  if (result != 0) {
    std::string text =
        std::string(entry) + " in \"" + options->file + "\" failed with code " + hex(result);
    using Description = const char* (*)();
    auto describe = reinterpret_cast<Description>(dlsym(handle, "DllFailureDescription"));
    const char* why = describe != nullptr ? describe() : nullptr;
    if (why != nullptr && *why != '\0') text.append(": ").append(why);
    dlclose(handle);
    tell(text + ".");
    return kRegsvrCallFailed;
  }
  dlclose(handle);
  tell(std::string(entry) + " in \"" + options->file + "\" succeeded.");
  return kRegsvrOk;
}

}  // namespace automation
