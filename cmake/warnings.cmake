# One list of warnings for production code, a short relaxation for tests.
option(ORVEL_WERROR "Treat warnings as errors" OFF)

set(ORVEL_WARNINGS
    -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wsign-conversion
    -Wold-style-cast -Wnon-virtual-dtor -Woverloaded-virtual -Wcast-qual
    -Wformat=2 -Wimplicit-fallthrough -Wnull-dereference -Wundef)

function(orvel_warnings target)
  target_compile_options(${target} PRIVATE ${ORVEL_WARNINGS})
  if(ORVEL_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# Tests compare signed results with literals and build tables of mixed types freely.
function(orvel_test_warnings target)
  orvel_warnings(${target})
  target_compile_options(${target} PRIVATE -Wno-sign-conversion -Wno-conversion)
endfunction()

# Every test runs through this launcher, in folders of its own (a home, XDG folders, a
# temporary and a working folder, an empty registry store): a test of a target program gets
# it as the target's CROSSCOMPILING_EMULATOR (orvel_test_alone), any other test names it
# first in its command. scripts/test refuses a test that does not.
set(ORVEL_RUN_TEST_ALONE "${CMAKE_SOURCE_DIR}/cmake/run-test-alone")
function(orvel_test_alone target)
  set_target_properties(${target} PROPERTIES CROSSCOMPILING_EMULATOR "${ORVEL_RUN_TEST_ALONE}")
endfunction()

# The pictures the window tests take, for people to look at: the one place in the build tree
# that a test writes to.
set(ORVEL_TEST_PICTURES "${CMAKE_BINARY_DIR}/pictures")
file(MAKE_DIRECTORY "${ORVEL_TEST_PICTURES}")

# orvel_test(NAME [SERIAL] SOURCES a_test.cc ... LIBS lib ...): a GoogleTest program registered
# with CTest. SERIAL runs its tests while no other test runs, for a program whose real office
# installs extensions and is not steady beside a full parallel suite.
function(orvel_test name)
  cmake_parse_arguments(T "SERIAL" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gmock GTest::gtest_main)
  orvel_test_warnings(${name})
  orvel_test_alone(${name})
  set(serial)
  if(T_SERIAL)
    set(serial RUN_SERIAL TRUE)
  endif()
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST
                       PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" ${serial})
endfunction()
