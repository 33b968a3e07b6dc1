# vosk_library(NAME [DEPS ...]): a static library from the folder's *.cpp,
# with the repository root on the include path (headers are included as
# "core/wad.h", "platform/window.h" ...).
function(vosk_library name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(sources)
    add_library(${name} STATIC ${sources})
    set(scope PUBLIC)
  else()
    add_library(${name} INTERFACE)
    set(scope INTERFACE)
  endif()
  target_include_directories(${name} ${scope} ${PROJECT_SOURCE_DIR})
  if(ARG_DEPS)
    target_link_libraries(${name} ${scope} ${ARG_DEPS})
  endif()
endfunction()

# vosk_test_program_flags(TARGET): a test program's own sources are thin
# drivers of the libraries, and GoogleTest's macros cost the optimiser most
# of the build's time: they are compiled without optimisation or debug data
# (a failure names its file and line anyway), and in the sanitizer build
# without the sanitizers, which check the code under test, not the drivers,
# and cost their compile half again (VOSK_SANITIZERS tells a driver that
# the code it runs has them). The libraries they test keep the build
# type's flags and the sanitizers.
function(vosk_test_program_flags name)
  target_compile_options(${name} PRIVATE -O0 -g0)
  if(VOSK_SANITIZE)
    target_compile_options(${name} PRIVATE -fno-sanitize=all)
    target_compile_definitions(${name} PRIVATE VOSK_SANITIZERS=1)
  endif()
endfunction()

# vosk_tests(NAME [DEPS ...]): one GoogleTest program from the folder's
# tests/*.cpp; its tests are listed for ctest when ctest runs. Each takes
# two of ctest's job slots (PROCESSORS 2): a headless test keeps a core
# busy, while a desktop test (one slot) mostly waits for its X server, so
# that `ctest -j` at twice the cores runs as many headless tests as there
# are cores and twice as many desktop ones.
function(vosk_tests name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  vosk_test_program_flags(${name})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE
    VOSK_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    VOSK_BINARY_DIR="${CMAKE_BINARY_DIR}")
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR} PROPERTIES PROCESSORS 2)
endfunction()

# vosk_benchmark(NAME SOURCE... LIBS LIB...): a program of the folder's
# bench/ scripts (not a test): built on demand, and with every other one by
# the target "benchmarks", which the tests' build compiles so that none
# falls behind the code it times; nothing runs them there.
function(vosk_benchmark name)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  add_executable(${name} EXCLUDE_FROM_ALL ${ARG_UNPARSED_ARGUMENTS})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
  add_dependencies(benchmarks ${name})
endfunction()

# Desktop tests: scripts that drive a program on a private Xvfb server with
# xdotool (scripts/desktop_lib.sh). The sanitizer build drives the editor's
# code through the headless tests and leaves these scripts out, with the
# programs only they start; it keeps the FLTK backend's own tests, whose
# code no headless test reaches.
if(VOSK_SANITIZE)
  set(VOSK_DESKTOP_SCRIPTS OFF)
else()
  set(VOSK_DESKTOP_SCRIPTS ON)
endif()

# vosk_desktop_test(NAME [TIMEOUT SECONDS] COMMAND SCRIPT ARGS...): the
# script run with sh; exit code 77 skips it (no Xvfb, no freedoom).
# TIMEOUT: 180 unless given.
function(vosk_desktop_test name)
  cmake_parse_arguments(ARG "" "TIMEOUT" "COMMAND" ${ARGN})
  if(NOT VOSK_DESKTOP_SCRIPTS)
    return()
  endif()
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 180)
  endif()
  add_test(NAME ${name} COMMAND sh ${ARG_COMMAND})
  set_tests_properties(${name} PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT ${ARG_TIMEOUT}
    ENVIRONMENT "ASAN_OPTIONS=detect_leaks=0" LABELS desktop)
endfunction()
