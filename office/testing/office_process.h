// A real LibreOffice for the extension's tests: the extension installed into a throw-away
// shared-extension folder and profile of its own (so a test needs no rights beyond its
// temporary folder, as root too), the startup folder chosen by the test, the office started
// on a named pipe and reached through UNO. Headless, or with windows on an X display.
#pragma once

#include <sys/types.h>

#include <com/sun/star/frame/XComponentLoader.hpp>
#include <com/sun/star/frame/XDesktop2.hpp>
#include <com/sun/star/frame/XFrame.hpp>
#include <com/sun/star/lang/XComponent.hpp>
#include <com/sun/star/uno/XComponentContext.hpp>
#include <filesystem>
#include <map>
#include <string>

namespace office::testing {

struct OfficeOptions {
  std::filesystem::path extension;  // the orvel.oxt to install; none when empty
  // The folder of the office's profile and extensions ("profile", "shared"), kept when the
  // office ends; a new throw-away one when empty.
  std::filesystem::path folder;
  std::filesystem::path startup_folder;  // what the office takes for its Startup folder
  bool headless = true;
  std::string display;                             // the X display of a desktop office
  std::map<std::string, std::string> environment;  // more variables for the office
};

class OfficeProcess {
 public:
  // Installs the extension and starts the office; fails the test (throws) when either fails.
  explicit OfficeProcess(OfficeOptions options);
  OfficeProcess(const OfficeProcess&) = delete;
  OfficeProcess& operator=(const OfficeProcess&) = delete;
  // Ends the office (its whole process group) and removes its folders, unless they were
  // given.
  ~OfficeProcess();

  // Tells the office to quit, as a user who closes it does, so that it stores its
  // configuration in the profile; waits until it has ended.
  void Quit();

  const css::uno::Reference<css::uno::XComponentContext>& context() const { return context_; }
  css::uno::Reference<css::frame::XDesktop2> desktop() const;
  // A throw-away folder of this office's test.
  const std::filesystem::path& folder() const { return folder_; }

  // Opens a document (a copy of it is made first, so the original stays as it was).
  css::uno::Reference<css::lang::XComponent> Open(const std::filesystem::path& document);
  // The frame of an open document.
  static css::uno::Reference<css::frame::XFrame> FrameOf(
      const css::uno::Reference<css::lang::XComponent>& document);

  // Dispatches the command to the frame as a menu does and waits for the run's end.
  struct Outcome {
    bool dispatched = false;  // the office found the command and it finished
    bool ran = false;         // the command ran its converter
    std::string message;      // what the command said when it could not run
  };
  Outcome Dispatch(const css::uno::Reference<css::frame::XFrame>& frame, const std::string& url);

 private:
  std::filesystem::path folder_;
  bool keeps_folder_ = false;
  pid_t pid_ = -1;
  css::uno::Reference<css::uno::XComponentContext> context_;
};

// Removes the extension of that identifier from an office folder (OfficeOptions::folder) as
// unopkg does, while no office of that folder runs; throws when unopkg fails.
void RemoveExtension(const std::filesystem::path& folder, const std::string& identifier);

// The program folder of the office the build was made for.
std::filesystem::path OfficeProgramFolder();

// An office with its windows on DISPLAY, the extension at EXTENSION installed (none when
// empty) and STARTUP_FOLDER taken for its startup folder.
OfficeOptions DesktopOptions(std::filesystem::path extension, std::filesystem::path startup_folder,
                             const std::string& display);

// Makes FOLDER/Startup holding a copy of TEMPLATE_FILE under the name Writer takes Orvel's
// menu from, and gives that startup folder.
std::filesystem::path StartupFolderHolding(const std::filesystem::path& folder,
                                           const std::filesystem::path& template_file);

}  // namespace office::testing
