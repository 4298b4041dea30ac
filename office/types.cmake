# The extension's own UNO types: the interface of the spreadsheet function, written in IDL,
# compiled at build time with the SDK's unoidl-write into office/orvel.rdb (which orvel.oxt
# carries and its manifest lists), and its C++ header generated from that with cppumaker.
#
# Defines:
#   ORVEL_OFFICE_RDB    the type library of the extension
#   orvel_office_types  an INTERFACE target: the generated header as a system header
get_filename_component(_types_sdk "${ORVEL_LO_PROGRAM}/../sdk/bin" ABSOLUTE)
set(_types_office_rdbs "${ORVEL_LO_PROGRAM}/types.rdb" "${ORVEL_LO_PROGRAM}/types/offapi.rdb")
set(_types_idl "${CMAKE_SOURCE_DIR}/office/idl/XAmountInWords.idl")
set(ORVEL_OFFICE_RDB "${CMAKE_BINARY_DIR}/office/orvel.rdb")
set(_types_include "${CMAKE_BINARY_DIR}/office/types_include")
set(_types_header "${_types_include}/org/orvel/sheet/XAmountInWords.hpp")
foreach(tool unoidl-write cppumaker)
  if(NOT EXISTS "${_types_sdk}/${tool}")
    message(FATAL_ERROR "The LibreOffice SDK has no ${_types_sdk}/${tool}: install libreoffice-dev.")
  endif()
endforeach()

# The office's own type libraries are given as references: the interface uses their types,
# and neither the library nor the header holds them again.
set(_types_references ${_types_office_rdbs})
list(TRANSFORM _types_references PREPEND "-X")
add_custom_command(
  OUTPUT "${ORVEL_OFFICE_RDB}" "${_types_header}"
  COMMAND ${CMAKE_COMMAND} -E rm -rf "${_types_include}" "${ORVEL_OFFICE_RDB}"
  COMMAND "${_types_sdk}/unoidl-write" ${_types_office_rdbs} "${_types_idl}" "${ORVEL_OFFICE_RDB}"
  COMMAND "${_types_sdk}/cppumaker" -Gc "-O${_types_include}" ${_types_references}
          "${ORVEL_OFFICE_RDB}"
  DEPENDS "${_types_idl}" ${_types_office_rdbs}
  COMMENT "Compiling the extension's UNO types"
  VERBATIM)
add_custom_target(orvel_office_types_generated DEPENDS "${ORVEL_OFFICE_RDB}" "${_types_header}")

add_library(orvel_office_types INTERFACE)
add_dependencies(orvel_office_types orvel_office_types_generated)
target_include_directories(orvel_office_types SYSTEM INTERFACE "${_types_include}")
target_link_libraries(orvel_office_types INTERFACE orvel_uno)
