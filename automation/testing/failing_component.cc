// A component library whose registration always fails and which keeps the description of
// that failure, as a library that could not write the registry store does.
#include <cstdint>

extern "C" std::int32_t DllRegisterServer() { return static_cast<std::int32_t>(0x80040201U); }

extern "C" std::int32_t DllUnregisterServer() { return static_cast<std::int32_t>(0x80040201U); }

extern "C" const char* DllFailureDescription() {
  return "registry store /var/lib/orvel/registry.reg: cannot create the new store: Permission "
         "denied";
}
