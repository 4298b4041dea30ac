# Adds this folder to a configuration of the whole tree without the tree naming it: given
# as CMAKE_PROJECT_INCLUDE (scripts/fuzz does), it reads this folder's CMakeLists.txt at the
# end of the top-level one, once every library is defined. (A deferred call may not add a
# subdirectory, so the list is included; it names its files from its own folder.) Nothing
# happens when the tree adds the folder itself.
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL orvel_attach_fuzz)

function(orvel_attach_fuzz)
  get_property(listed GLOBAL PROPERTY ORVEL_FUZZ_LISTED)
  if(NOT listed)
    include(${CMAKE_CURRENT_FUNCTION_LIST_DIR}/CMakeLists.txt)
  endif()
endfunction()
