// A connection to a running office over a named pipe (a local socket; never a TCP port):
// either an office started for the connection, headless, with a throw-away profile that
// also holds its temporary files, in a process group of its own, and ended with its group when the
// connection goes (or, by a watchdog process, when this process ends without ending it); or an
// office already listening on a pipe, left running.
//
// The office is found as the installer finds it: the program named by ORVEL_SOFFICE, or
// else `soffice` on PATH, symbolic links resolved; its program folder must hold the UNO
// bootstrap file and type libraries. Every failure raises vb::Error 429 with one line that
// names the cause and what to do about it, in brackets behind the standard description.
#pragma once

#include <com/sun/star/uno/Reference.hxx>
#include <com/sun/star/uno/XComponentContext.hpp>
#include <filesystem>
#include <memory>
#include <string>

namespace host::office {

// The oldest office release (major, minor) the host is built and tested against.
inline constexpr int kOldestOffice[2] = {7, 4};

class OfficeConnection {
 public:
  OfficeConnection() = default;
  OfficeConnection(const OfficeConnection&) = delete;
  OfficeConnection& operator=(const OfficeConnection&) = delete;
  virtual ~OfficeConnection();

  // The office's component context.
  virtual css::uno::Reference<css::uno::XComponentContext> context() const = 0;
  // The office's release as "7.4.7.2".
  virtual std::string version() const = 0;
  // A folder that goes with the office: its throw-away profile for an office started here
  // (removed with it, by the watchdog too), empty for an office that was running already.
  virtual std::filesystem::path scratch() const = 0;
  // Whether the connection is gone: the office ended, crashed or closed it. Asks the office
  // (one call over the pipe); never raises.
  virtual bool lost() const = 0;
};

// The office's program folder (where soffice really lives), found as said above.
std::filesystem::path FindOfficeProgram();

// Starts a headless office and connects to it; waits at most `timeout_seconds`.
std::unique_ptr<OfficeConnection> StartOffice(int timeout_seconds = 60);
// Connects to an office listening on the pipe `name`; raises when none answers.
std::unique_ptr<OfficeConnection> ConnectOffice(const std::string& name);

}  // namespace host::office
