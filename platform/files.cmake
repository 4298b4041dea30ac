# The file-system object and file copy, and the word processor's application, as the
# installer uses them: the machine's own, and stand-ins that tests and demos use.
add_library(orvel_platform_files STATIC file_system.cc posix_file_system.cc
                                        memory_file_system.cc)
target_link_libraries(orvel_platform_files PUBLIC orvel_vb)
orvel_warnings(orvel_platform_files)

add_library(orvel_platform_word STATIC word_application.cc libreoffice_word_application.cc
                                       fake_word_processor.cc)
target_link_libraries(orvel_platform_word PUBLIC orvel_vb PRIVATE orvel_files)
orvel_warnings(orvel_platform_word)

orvel_test(platform_files_test SOURCES file_system_test.cc LIBS orvel_platform_files)
orvel_test(platform_word_test SOURCES word_application_test.cc LIBS orvel_platform_word orvel_vb_testing)
