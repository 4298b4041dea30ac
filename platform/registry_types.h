// The vocabulary of the registry as Windows defines it, shared by the registry store and its
// narrow-character API: the integer types, the result codes, the value types, the access
// rights and the predefined root keys. The numbers are Windows' own, so that code written
// against the Windows calls reads and behaves the same here.
#pragma once

#include <cstdint>

namespace platform {

using DWORD = std::uint32_t;
using LONG = std::int32_t;
using BYTE = std::uint8_t;
using REGSAM = DWORD;

// A key handle: 32 bits, a predefined root key or a key opened through the API.
enum class HKEY : std::uint32_t {};

inline constexpr HKEY HKEY_CLASSES_ROOT{0x80000000U};
inline constexpr HKEY HKEY_CURRENT_USER{0x80000001U};
inline constexpr HKEY HKEY_LOCAL_MACHINE{0x80000002U};
inline constexpr HKEY HKEY_USERS{0x80000003U};
inline constexpr HKEY HKEY_CURRENT_CONFIG{0x80000005U};

// Result codes.
inline constexpr LONG ERROR_SUCCESS = 0;
inline constexpr LONG ERROR_FILE_NOT_FOUND = 2;
inline constexpr LONG ERROR_ACCESS_DENIED = 5;
inline constexpr LONG ERROR_INVALID_HANDLE = 6;
inline constexpr LONG ERROR_INVALID_PARAMETER = 87;
inline constexpr LONG ERROR_BAD_PATHNAME = 161;
inline constexpr LONG ERROR_MORE_DATA = 234;
inline constexpr LONG ERROR_BADDB = 1009;  // the store's file cannot be parsed
inline constexpr LONG ERROR_REGISTRY_IO_FAILED =
    1016;                                        // the store's file cannot be read or written
inline constexpr LONG ERROR_KEY_DELETED = 1018;  // an open key was deleted meanwhile

// Value types.
inline constexpr DWORD REG_NONE = 0;
inline constexpr DWORD REG_SZ = 1;
inline constexpr DWORD REG_EXPAND_SZ = 2;
inline constexpr DWORD REG_BINARY = 3;
inline constexpr DWORD REG_DWORD = 4;
inline constexpr DWORD REG_MULTI_SZ = 7;

// Access rights of an opened key.
inline constexpr REGSAM KEY_QUERY_VALUE = 0x0001;
inline constexpr REGSAM KEY_SET_VALUE = 0x0002;
inline constexpr REGSAM KEY_CREATE_SUB_KEY = 0x0004;
inline constexpr REGSAM KEY_ENUMERATE_SUB_KEYS = 0x0008;
inline constexpr REGSAM KEY_NOTIFY = 0x0010;
inline constexpr REGSAM KEY_READ = 0x20019;
inline constexpr REGSAM KEY_WRITE = 0x20006;
inline constexpr REGSAM KEY_ALL_ACCESS = 0xF003F;

// Outcome of RegCreateKeyExA.
inline constexpr DWORD REG_CREATED_NEW_KEY = 1;
inline constexpr DWORD REG_OPENED_EXISTING_KEY = 2;

}  // namespace platform
