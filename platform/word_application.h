// The word processor's application as the installer drives it through automation: start a
// new invisible instance, ask the folder of its program files, tell it to quit.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

namespace platform {

// One running instance of the word processor (its Application object).
class WordApplication {
 public:
  WordApplication() = default;
  WordApplication(const WordApplication&) = delete;
  WordApplication& operator=(const WordApplication&) = delete;
  // An instance that was not told to quit is ended here. Never raises.
  virtual ~WordApplication();

  // Application.Path: the folder of the word processor's program files, without a final
  // separator. Raises vb::Error when the instance cannot tell it.
  virtual std::string Path() = 0;
  // Application.Quit: the instance ends, and whatever it kept for itself is removed.
  // Raises vb::Error 462 when the instance has already gone away on its own.
  virtual void Quit() = 0;
};

// The installed word processor: where instances come from.
class WordProcessor {
 public:
  WordProcessor() = default;
  WordProcessor(const WordProcessor&) = delete;
  WordProcessor& operator=(const WordProcessor&) = delete;
  virtual ~WordProcessor();

  // CreateObject of the application class: starts a new instance that shows no window.
  // Raises vb::Error 429 whose description says why when it cannot be started.
  virtual std::unique_ptr<WordApplication> NewInstance() = 0;
};

// LibreOffice as the word processor. Its program is the one named by the environment
// variable ORVEL_SOFFICE, or else `soffice` found on PATH, looked up at each start. Every
// instance runs headless with a throw-away profile of its own under the temporary folder;
// its Path is the folder of the real program, symbolic links resolved.
std::unique_ptr<WordProcessor> NewLibreOffice();

// The LibreOffice program those instances would be started from: ORVEL_SOFFICE, or else
// `soffice` on PATH, as named (links not resolved). An empty path when there is none, and
// `why` says why.
std::filesystem::path LibreOfficeProgram(std::string& why);

}  // namespace platform
