# Starting programs from Windows-style command lines, and the recording starter for tests.
add_library(orvel_platform_process SHARED
    command_line.cc process.cc recording_process_starter.cc)
target_link_libraries(orvel_platform_process
    PUBLIC orvel_vb PRIVATE orvel_platform_program orvel_files)
orvel_warnings(orvel_platform_process)
# Installed into the program folder, beside the libraries it loads.
set_target_properties(orvel_platform_process PROPERTIES INSTALL_RPATH "$ORIGIN")


# The program the process tests start: it writes down what it was started as.
add_executable(orvel_argv_probe argv_probe.cc)
orvel_warnings(orvel_argv_probe)

orvel_test(platform_command_line_test SOURCES command_line_test.cc
           LIBS orvel_platform_process)
orvel_test(platform_process_test SOURCES process_test.cc LIBS orvel_platform_process)
add_dependencies(platform_process_test orvel_argv_probe)
target_compile_definitions(platform_process_test
    PRIVATE ORVEL_ARGV_PROBE="$<TARGET_FILE:orvel_argv_probe>")
