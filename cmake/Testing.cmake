# GoogleTest is built from Debian's sources so that sanitizer builds
# instrument it too.
if(EXISTS /usr/src/googletest/CMakeLists.txt)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
  add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
  if(SV_NO_FUZZ_COVERAGE)
    foreach(_gtest_target gtest gtest_main gmock gmock_main)
      if(TARGET ${_gtest_target})
        target_compile_options(${_gtest_target} PRIVATE ${SV_NO_FUZZ_COVERAGE})
      endif()
    endforeach()
  endif()
  # GoogleTest's own URL encoding joins "%" and a temporary string, on
  # which GCC 12 warns wrongly at -O3 (SV_GCC12_NO_RESTRICT, CMakeLists.txt).
  target_compile_options(gtest PRIVATE ${SV_GCC12_NO_RESTRICT})
  set(SV_GTEST_LIBS GTest::gtest_main GTest::gmock)
else()
  find_package(GTest REQUIRED)
  set(SV_GTEST_LIBS GTest::gtest_main GTest::gmock)
endif()
include(GoogleTest)

# SV_TEST_GROUPS: a test program without a display runs as a few processes
# of its own (GoogleTest's shards: every test of the program runs in exactly
# one of them), not one process per test.  The sanitizer build sets it: there
# starting a process (the runtime, the program's resources, the skins) costs
# as much as the tests themselves.  The default build keeps one CTest test
# per GoogleTest test.
option(SV_TEST_GROUPS "Run each non-GUI test program as a few shards, not one process per test" OFF)

# SV_TEST_ONLY: a regular expression; when set, a test program compiles only
# its helpers and the test files whose text matches it.  The ThreadSanitizer
# build runs only the cross-thread stress tests (and the ALSA backend's
# glue), and compiles no other test file.
set(SV_TEST_ONLY "" CACHE STRING "Compile only the test files whose text matches this expression")

# SV_UNITY_TESTS: the test programs, with a display or without, compile their test
# files a few at a time, as one unit each: a test file's time goes mostly
# into the headers it shares with its neighbours, which a unit reads once.
# A file takes part by keeping its helpers and tests in "namespace
# SV_TEST_LOCAL", which the unit names after the file; files without it
# (shared helpers, tests that read their own types' names, C functions
# standing in for the library's), files without tests and files that
# include Xlib's own headers compile on their own.
option(SV_UNITY_TESTS "Compile the test files in units of a few files each" ON)
set(SV_UNITY_BATCH 24 CACHE STRING "Test files per unity source")

# sv_unity_sources(name out_var sources...)
# Writes the unity sources of test program <name> under the build folder and
# sets out_var to what the program compiles: those units and the files that
# stay on their own.  A unit names its files by paths relative to itself, so
# that it reads the same in every clone (and the compiler cache sees the
# same source); it is written only when its text changes.
function(sv_unity_sources name out_var)
  set(_alone "")
  set(_batch "")
  foreach(_src IN LISTS ARGN)
    file(READ "${_src}" _text)
    if(_text MATCHES "#include [<\"](X11/(Xlib|X|Xatom|Xutil)\\.h|X11/extensions/|gdk/gdkx\\.h|([^>\"]*/)?KeysGuiSupport\\.h)")
      # Xlib's macros and types (None, Success, KeyCode ...) would reach
      # the files after it in a unit, before their own headers.
      list(APPEND _alone "${_src}")
    elseif(_text MATCHES "namespace SV_TEST_LOCAL" AND _text MATCHES "(^|[^A-Za-z_])(TEST|TEST_F|TEST_P|TYPED_TEST)\\(")
      list(APPEND _batch "${_src}")
    else()
      list(APPEND _alone "${_src}")
    endif()
  endforeach()
  sv_write_units(${name} _units ${SV_UNITY_BATCH} TEST_LOCAL ${_batch})
  set(${out_var} ${_units} ${_alone} PARENT_SCOPE)
endfunction()

# Every test program runs in a session of its own (test-session), which ends
# what the test started when it ends, also when it ends without unwinding (a
# sanitizer's exit, CTest's kill at its time-out).  The runner has no
# sanitizer of its own: it only starts, waits and signals.
add_executable(test-session ${CMAKE_SOURCE_DIR}/tests/session/runner/TestSession.cpp)
target_compile_options(test-session PRIVATE -fno-sanitize=all)
target_link_options(test-session PRIVATE -fno-sanitize=all)
set(SV_TEST_SESSION ${CMAKE_BINARY_DIR}/test-session)

# sv_add_test_support(name SOURCES files... LIBS libs...)
# Test helpers that several test programs link (the display helpers, the
# journeys' support) compile once, as an object library with the test
# programs' own options, and each program links it; a program whose folder
# holds such a file leaves it out of its own files.  The files are named
# relative to the repository.
function(sv_add_test_support name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  list(TRANSFORM ARG_SOURCES PREPEND "${CMAKE_SOURCE_DIR}/")
  add_library(${name} OBJECT ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/src ${CMAKE_SOURCE_DIR}/tests)
  target_compile_definitions(${name} PRIVATE SV_TEST_LOCAL=)
  target_link_libraries(${name} PUBLIC ${ARG_LIBS} ${SV_GTEST_LIBS})
  target_compile_options(${name} PRIVATE -O0 ${SV_TEST_DEBUG_INFO} ${SV_NO_FUZZ_COVERAGE})
  set_property(GLOBAL APPEND PROPERTY SV_TEST_SUPPORT_FILES ${ARG_SOURCES})
endfunction()

# sv_add_test(name dir LIBS libs... [LABELS labels...] [XVFB [XVFB_SCREEN WxHxD] | XORG_DUMMY] [EXCLUDE sub-folders...])
# XORG_DUMMY: each test on an Xorg server of its own whose monitors the test
# arranges (tests/run-on-xorg-dummy.sh) instead of Xvfb.
# One test executable per subsystem; every .cpp under dir is one of its files.
function(sv_add_test name dir)
  cmake_parse_arguments(ARG "XVFB;XORG_DUMMY" "XVFB_SCREEN" "LIBS;LABELS;EXCLUDE" ${ARGN})
  file(GLOB_RECURSE _srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.cpp)
  foreach(_sub IN LISTS ARG_EXCLUDE)
    list(FILTER _srcs EXCLUDE REGEX "^${CMAKE_SOURCE_DIR}/${dir}/${_sub}/")
  endforeach()
  # Shared helpers compile once, in their own library (sv_add_test_support).
  get_property(_shared GLOBAL PROPERTY SV_TEST_SUPPORT_FILES)
  if(_shared)
    list(REMOVE_ITEM _srcs ${_shared})
  endif()
  if(SV_TEST_ONLY)
    # Only the files that hold a test named by SV_TEST_ONLY, and the
    # helpers, which hold no test; a program left with no such test is not
    # made.
    set(_kept "")
    set(_named FALSE)
    foreach(_src IN LISTS _srcs)
      file(READ "${_src}" _text)
      if(NOT _text MATCHES "(^|[^A-Za-z_])(TEST|TEST_F|TEST_P|TYPED_TEST)\\(")
        list(APPEND _kept "${_src}")
      elseif(_text MATCHES "${SV_TEST_ONLY}")
        list(APPEND _kept "${_src}")
        set(_named TRUE)
      endif()
    endforeach()
    if(NOT _named)
      return()
    endif()
    set(_srcs ${_kept})
  endif()
  if(NOT _srcs)
    return()
  endif()
  if(SV_UNITY_TESTS)
    sv_unity_sources(${name} _build_srcs ${_srcs})
  else()
    set(_build_srcs ${_srcs})
  endif()
  add_executable(${name} ${_build_srcs})
  # Its files, for sv_test_runs.
  set_property(TARGET ${name} PROPERTY SV_TEST_FILES ${_srcs})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/src ${CMAKE_SOURCE_DIR}/tests)
  # A test file's own helpers live in "namespace SV_TEST_LOCAL": anonymous
  # when the file compiles on its own, a namespace of the file's own in a
  # unity source (see sv_unity_sources).
  target_compile_definitions(${name} PRIVATE SV_TEST_LOCAL=)
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} ${SV_GTEST_LIBS})
  # The tests' own sources compile without optimisation: the test macros
  # expand to much code that costs twice as long to optimise as to compile,
  # and what the tests exercise (the libraries) keeps its build's level.
  target_compile_options(${name} PRIVATE -O0 ${SV_TEST_DEBUG_INFO} ${SV_NO_FUZZ_COVERAGE})
  set(_props "")
  if(ARG_LABELS)
    set(_props PROPERTIES LABELS "${ARG_LABELS}")
  endif()
  # Every test (and the listing) runs in its session: CTest and GoogleTest's
  # module take the wrappers from the target's CROSSCOMPILING_EMULATOR
  # property.
  add_dependencies(${name} test-session)
  set_property(TARGET ${name} PROPERTY CROSSCOMPILING_EMULATOR ${SV_TEST_SESSION})
  if(ARG_XORG_DUMMY)
    set_property(TARGET ${name} APPEND PROPERTY CROSSCOMPILING_EMULATOR ${CMAKE_SOURCE_DIR}/tests/run-on-xorg-dummy.sh)
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 ${_props})
  elseif(ARG_XVFB)
    # Every test (and the listing) runs on a display of its own, within its
    # session.  XVFB_SCREEN gives that display a screen of its own size.  Not
    # xvfb-run -a: tests that start together can meet on one display there.
    set(_xvfb ${CMAKE_SOURCE_DIR}/tests/run-on-xvfb.sh)
    if(ARG_XVFB_SCREEN)
      set_property(TARGET ${name} APPEND PROPERTY CROSSCOMPILING_EMULATOR ${_xvfb} -s "-screen 0 ${ARG_XVFB_SCREEN}")
    else()
      set_property(TARGET ${name} APPEND PROPERTY CROSSCOMPILING_EMULATOR ${_xvfb})
    endif()
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 ${_props})
  elseif(SV_TEST_GROUPS)
    # One shard per two source files, so that the shards of the larger
    # programs spread over the cores.
    list(LENGTH _srcs _files)
    math(EXPR _shards "(${_files} + 1) / 2")
    math(EXPR _last "${_shards} - 1")
    foreach(_i RANGE ${_last})
      add_test(NAME ${name}/shard${_i} COMMAND ${name})
      set_tests_properties(${name}/shard${_i} PROPERTIES
        ENVIRONMENT "GTEST_TOTAL_SHARDS=${_shards};GTEST_SHARD_INDEX=${_i}")
      if(ARG_LABELS)
        set_tests_properties(${name}/shard${_i} PROPERTIES LABELS "${ARG_LABELS}")
      endif()
    endforeach()
  else()
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 ${_props})
  endif()
endfunction()

# sv_test_runs(test MACRO program)
# The test program starts <program>, made before it, and finds it by the
# path MACRO (sv_build_paths).  A program that compiles only some of its test
# files (SV_TEST_ONLY) waits only for the programs those files name: the
# ThreadSanitizer build's control-base stress tests need no skin-render, and
# so not the editor's libraries it links.
function(sv_test_runs test macro program)
  if(NOT TARGET ${test} OR NOT TARGET ${program})
    return()
  endif()
  if(SV_TEST_ONLY)
    get_target_property(_files ${test} SV_TEST_FILES)
    set(_named FALSE)
    foreach(_file IN LISTS _files)
      file(READ "${_file}" _text)
      string(FIND "${_text}" "${macro}" _at)
      if(NOT _at EQUAL -1)
        set(_named TRUE)
      endif()
    endforeach()
    if(NOT _named)
      return()
    endif()
  endif()
  add_dependencies(${test} ${program})
  sv_build_paths(${test} ${macro} "TARGET:${program}")
endfunction()
