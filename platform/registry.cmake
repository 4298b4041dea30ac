# The registry store, its narrow-character API, and system information over it.
add_library(orvel_platform_registry SHARED
  registry_error.cc registry_tree.cc registry_format.cc file_registry_store.cc
  memory_registry_store.cc merged_registry_store.cc store_registry_api.cc)
target_link_libraries(orvel_platform_registry PUBLIC orvel_vb PRIVATE orvel_files)
orvel_warnings(orvel_platform_registry)

# The store the environment names, for the programs' mains and the component files' and the
# extension's entries alone (scripts/check-layers keeps it so).
add_library(orvel_platform_default_registry STATIC default_registry_store.cc)
target_link_libraries(orvel_platform_default_registry PUBLIC orvel_platform_registry)
orvel_warnings(orvel_platform_default_registry)

add_library(orvel_platform_sysinfo SHARED system_info.cc)
target_link_libraries(orvel_platform_sysinfo PUBLIC orvel_platform_registry)
orvel_warnings(orvel_platform_sysinfo)

# How the tests show the store's data and a profile in a failed comparison (the PrintTo of
# registry_tree.h and system_info.h).
add_library(orvel_platform_registry_testing STATIC registry_printing_testing.cc)
target_link_libraries(orvel_platform_registry_testing PUBLIC orvel_platform_registry
                      orvel_platform_sysinfo)
set_target_properties(orvel_platform_registry_testing PROPERTIES ORVEL_TESTING TRUE)
orvel_test_warnings(orvel_platform_registry_testing)

orvel_test(orvel_platform_registry_test
  SOURCES registry_format_test.cc registry_store_test.cc registry_api_test.cc
  LIBS orvel_platform_registry orvel_platform_default_registry orvel_platform_registry_testing)

orvel_test(orvel_platform_sysinfo_test SOURCES system_info_test.cc
           LIBS orvel_platform_sysinfo orvel_platform_default_registry orvel_platform_registry_testing)

