# The office's UNO API for C++: the office is found the way the installer finds it
# (ORVEL_SOFFICE, else soffice on PATH), its SDK beside its program folder, and the C++
# headers of its types generated into the build tree by cppumaker at build time.
#
# Defines:
#   ORVEL_LO_PROGRAM  the office's program folder (for tests and scripts)
#   orvel_uno         an INTERFACE target: the generated and SDK headers as system headers,
#                     the defines of the C++ binding, the link libraries and the rpath of the
#                     program folder

if(DEFINED ENV{ORVEL_SOFFICE} AND NOT "$ENV{ORVEL_SOFFICE}" STREQUAL "")
  set(_orvel_soffice "$ENV{ORVEL_SOFFICE}")
else()
  find_program(_orvel_soffice soffice)
endif()
if(NOT _orvel_soffice OR NOT EXISTS "${_orvel_soffice}")
  message(FATAL_ERROR
    "LibreOffice was not found (neither ORVEL_SOFFICE nor soffice on PATH): "
    "install libreoffice-writer and libreoffice-dev (scripts/install-deps does).")
endif()
file(REAL_PATH "${_orvel_soffice}" _orvel_soffice_real)
get_filename_component(ORVEL_LO_PROGRAM "${_orvel_soffice_real}" DIRECTORY)
get_filename_component(_orvel_lo_sdk "${ORVEL_LO_PROGRAM}/../sdk" ABSOLUTE)

set(_orvel_cppumaker "${_orvel_lo_sdk}/bin/cppumaker")
set(_orvel_uno_types "${ORVEL_LO_PROGRAM}/types.rdb" "${ORVEL_LO_PROGRAM}/types/offapi.rdb")
foreach(f "${_orvel_cppumaker}" "${_orvel_lo_sdk}/include/sal/types.h" ${_orvel_uno_types})
  if(NOT EXISTS "${f}")
    message(FATAL_ERROR
      "The LibreOffice SDK is incomplete (${f} is missing) for the office in "
      "${ORVEL_LO_PROGRAM}: install libreoffice-dev (scripts/install-deps does).")
  endif()
endforeach()

set(_orvel_uno_libs)
foreach(lib uno_cppuhelpergcc3 uno_cppu uno_salhelpergcc3 uno_sal)
  set(_lib "${_orvel_lo_sdk}/lib/lib${lib}.so")
  if(NOT EXISTS "${_lib}")
    message(FATAL_ERROR "The LibreOffice SDK has no ${_lib}: install libreoffice-dev.")
  endif()
  list(APPEND _orvel_uno_libs "${_lib}")
endforeach()

# cppumaker writes one header per type (about 6,000) in one go; a stamp stands for them all.
set(ORVEL_UNO_INCLUDE "${CMAKE_BINARY_DIR}/uno_include")
set(_orvel_uno_stamp "${ORVEL_UNO_INCLUDE}/.generated")
add_custom_command(
  OUTPUT "${_orvel_uno_stamp}"
  COMMAND ${CMAKE_COMMAND} -E rm -rf "${ORVEL_UNO_INCLUDE}"
  COMMAND ${CMAKE_COMMAND} -E make_directory "${ORVEL_UNO_INCLUDE}"
  COMMAND "${_orvel_cppumaker}" -Gc "-O${ORVEL_UNO_INCLUDE}" ${_orvel_uno_types}
  COMMAND ${CMAKE_COMMAND} -E touch "${_orvel_uno_stamp}"
  DEPENDS ${_orvel_uno_types}
  COMMENT "Generating the office's UNO C++ headers"
  VERBATIM)
add_custom_target(orvel_uno_headers DEPENDS "${_orvel_uno_stamp}")

add_library(orvel_uno INTERFACE)
add_dependencies(orvel_uno orvel_uno_headers)
target_include_directories(orvel_uno SYSTEM INTERFACE
  "${ORVEL_UNO_INCLUDE}" "${_orvel_lo_sdk}/include")
target_compile_definitions(orvel_uno INTERFACE UNX LINUX GCC CPPU_ENV=gcc3)
target_link_libraries(orvel_uno INTERFACE ${_orvel_uno_libs})
target_link_options(orvel_uno INTERFACE "LINKER:-rpath,${ORVEL_LO_PROGRAM}")
# The UNO bridge makes the objects of another process (proxies) with virtual tables built at
# run time, which carry no type information: the sanitizer's check of dynamic types would
# take every call on them for a call on a wrong object. Every other check stays.
target_compile_options(orvel_uno INTERFACE -fno-sanitize=vptr)

# The environment of a test that runs UNO code: what the UNO runtime keeps until its process
# ends is no leak of ours (host/office/lsan.supp).
set(ORVEL_UNO_TEST_ENVIRONMENT
    "LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/host/office/lsan.supp")
