# orvel.oxt, the extension package: the component, the component files of the converters
# and the gate, the product's shared libraries (each finding the others beside itself), the
# type library of the spreadsheet function (types.cmake), and the extension's description
# and configuration. Built into office/orvel.oxt and copied beside `orvel`, which installs it.
set(_oxt_source "${CMAKE_SOURCE_DIR}/office/extension")
set(_oxt_stage "${CMAKE_BINARY_DIR}/office/oxt")
set(ORVEL_OXT "${CMAKE_BINARY_DIR}/office/orvel.oxt")

# The libraries go in through an install component of their own, so that they get the
# install RUNPATH ($ORIGIN) rather than the build tree's.
install(TARGETS ${ORVEL_INSTALLED_LIBRARIES} LIBRARY DESTINATION . COMPONENT orvel_oxt
        EXCLUDE_FROM_ALL)

set(ORVEL_OFFICE_LIBRARY "$<TARGET_FILE_NAME:orvel_office>")
set(_oxt_generated "${CMAKE_BINARY_DIR}/office/generated")
foreach(f META-INF/manifest.xml description.xml orvel.component)
  configure_file("${_oxt_source}/${f}.in" "${_oxt_generated}/${f}.in" @ONLY)
  file(GENERATE OUTPUT "${_oxt_generated}/${f}" INPUT "${_oxt_generated}/${f}.in")
endforeach()
set(_oxt_files description-en.txt ProtocolHandler.xcu Jobs.xcu Paths.xcu CalcAddIns.xcu)
list(TRANSFORM _oxt_files PREPEND "${_oxt_source}/" OUTPUT_VARIABLE _oxt_file_paths)

find_program(ORVEL_ZIP zip REQUIRED)
add_custom_command(
  OUTPUT "${ORVEL_OXT}"
  COMMAND ${CMAKE_COMMAND} -E rm -rf "${_oxt_stage}" "${ORVEL_OXT}"
  COMMAND ${CMAKE_COMMAND} --install "${CMAKE_BINARY_DIR}" --component orvel_oxt
          --prefix "${_oxt_stage}"
  COMMAND ${CMAKE_COMMAND} -E copy_directory "${_oxt_generated}/META-INF" "${_oxt_stage}/META-INF"
  COMMAND ${CMAKE_COMMAND} -E copy "${_oxt_generated}/description.xml"
          "${_oxt_generated}/orvel.component" "${ORVEL_OFFICE_RDB}" ${_oxt_file_paths}
          "${_oxt_stage}"
  COMMAND ${CMAKE_COMMAND} -E rm -f "${_oxt_stage}/META-INF/manifest.xml.in"
  COMMAND ${CMAKE_COMMAND} -E chdir "${_oxt_stage}" "${ORVEL_ZIP}" -q -r -X "${ORVEL_OXT}" .
  COMMAND ${CMAKE_COMMAND} -E copy "${ORVEL_OXT}" "${CMAKE_BINARY_DIR}/bin/orvel.oxt"
  WORKING_DIRECTORY "${CMAKE_BINARY_DIR}/office"
  DEPENDS ${ORVEL_INSTALLED_LIBRARIES} ${_oxt_file_paths}
          "${_oxt_generated}/META-INF/manifest.xml" "${_oxt_generated}/description.xml"
          "${_oxt_generated}/orvel.component" "${ORVEL_OFFICE_RDB}" orvel_office_types_generated
  COMMENT "Packing the office extension orvel.oxt"
  VERBATIM)
add_custom_target(orvel_oxt ALL DEPENDS "${ORVEL_OXT}")
install(FILES "${ORVEL_OXT}" DESTINATION ${ORVEL_PROGRAM_FOLDER})
