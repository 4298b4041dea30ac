# The word processor's startup folder and the template Orvel's menu comes from.
add_library(orvel_platform_startup STATIC startup_folder.cc)
target_link_libraries(orvel_platform_startup PUBLIC orvel_files)
orvel_warnings(orvel_platform_startup)

orvel_test(platform_startup_folder_test SOURCES startup_folder_test.cc
           LIBS orvel_platform_startup)
