// The registry store: where the registry's keys and values live between processes. A file
// store is one regedit-format file (platform/registry_format.h). Readers take a shared
// lock on a lock file beside it ("registry.reg.lock"), writers an exclusive one; a writer
// reads the file afresh under its lock and replaces it whole (files/save_file.h), so
// writers in several processes at once lose nothing. A store file that is a symbolic link
// is the file it points to, locked and replaced beside itself. Reading writes nothing:
// without a lock file there is no store yet and nothing to wait for. A store or lock file
// that is not a regular file (a FIFO) is refused at once.
//
// The machine's store has two parts, as registration on the original platform is
// machine-wide: the machine's part, /var/lib/orvel/registry.reg (ORVEL_MACHINE_REGISTRY
// names another), written only by whoever may write there (the administrator), and the
// user's own, $XDG_CONFIG_HOME/orvel/registry.reg (~/.config when XDG_CONFIG_HOME is not
// set). They read as one, the user's entries first. ORVEL_REGISTRY names a single file
// that stands for both, for tests. Only a program's main and a component file's entry
// choose that store (platform/default_registry.h); every other part of the system is
// handed the store it works on.
//
// Failures raise platform::RegistryError (platform/registry_error.h) with the Windows result
// code and a description that names the file: ERROR_BADDB for a file that
// cannot be parsed (with its line), ERROR_ACCESS_DENIED when the file or its folder may
// not be read or written, ERROR_REGISTRY_IO_FAILED for any other failure of the file.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/registry_tree.h"

namespace platform {

class RegistryStore {
 public:
  RegistryStore() = default;
  RegistryStore(const RegistryStore&) = delete;
  RegistryStore& operator=(const RegistryStore&) = delete;
  virtual ~RegistryStore();

  // What the store is, for messages ("registry store /home/u/.config/orvel/registry.reg").
  virtual std::string Describe() const = 0;

  // The store's contents now. A store that does not exist yet is empty. Raises
  // RegistryError (see above); reading changes nothing.
  virtual RegistryTree Read() const = 0;

  // Calls change with the current contents, all other writers kept out, and keeps the
  // result when change returns true. When change returns false or raises, or the store
  // cannot be read or written, the store stays as it was; an error raised by change
  // passes through unchanged.
  virtual void Update(const std::function<bool(RegistryTree&)>& change) = 0;

  // What the part of the store that holds the key at path below root is, as Describe()
  // says it, for messages that tell a user where an entry is: the store itself, unless it
  // is made of parts (NewMergedRegistryStore). Raises RegistryError only when the store
  // itself cannot be found.
  virtual std::string DescribePartHolding(RegistryRoot root, const KeyPath& path) const;
};

// The store in the file at path; the file and its folder are created on the first write.
std::shared_ptr<RegistryStore> OpenFileRegistryStore(std::string path);

// A store held in this process's memory, starting empty. It does not model the file: no
// other process sees it, nothing is locked between processes and nothing can fail to
// parse.
std::shared_ptr<RegistryStore> NewMemoryRegistryStore();

// The machine's part under the user's part, read as one: the user's values and keys first,
// then what only the machine's part holds. A change is made on the merged contents and
// written into the machine's part when machine_writable() says this process may write it,
// else into the user's. A key or value that a change removes is taken from the part
// written, and what the part not written holds of it shows through afterwards, as in the
// classes root of the original platform. A change that removes only what the part not
// written holds fails with RegistryError ERROR_ACCESS_DENIED naming that part ("access
// denied: the machine's part can be changed only by the administrator"), and the store stays
// as it was. The part holding a key is the user's when it holds the key, else the machine's;
// the whole store when neither does.
std::shared_ptr<RegistryStore> NewMergedRegistryStore(std::shared_ptr<RegistryStore> machine,
                                                      std::shared_ptr<RegistryStore> user,
                                                      std::function<bool()> machine_writable);

// True when this process may create and replace the store's file at path: its folder, or
// the nearest folder above it that exists, lets it create files.
bool MayWriteRegistryFile(const std::string& path);

}  // namespace platform
