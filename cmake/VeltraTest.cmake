find_package(GTest REQUIRED)
include(GoogleTest)

# A runtime folder of the tests' own: Qt makes $TMPDIR/runtime-USER where none is named, and leaves it.
set(VELTRA_TEST_RUNTIME ${CMAKE_BINARY_DIR}/tests/runtime)
file(MAKE_DIRECTORY ${VELTRA_TEST_RUNTIME})
file(CHMOD ${VELTRA_TEST_RUNTIME} DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)

# The tests' own code is compiled without optimisation, whatever the build type: no test asks it to be fast
# (speed is measured in bench/), and optimising its many assertions cost a Release build more than the
# program's own code did. Under an emulator that code runs emulated, so there it keeps a light optimisation.
# What the tests link, the program's libraries and the test support, keeps the build type's flags.
if(CMAKE_CROSSCOMPILING_EMULATOR)
  set(VELTRA_TEST_CODE -O1 -fPIC)
else()
  set(VELTRA_TEST_CODE -O0 -fPIC)
endif()

# GoogleTest's header, parsed once for all the test programs: a precompiled header of an object library of
# their flags, which every test program reuses. Qt has those that use it compiled with -fPIC; all are, so
# that the one header serves every one.
file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/tests/TestHeaders.cpp CONTENT "")
add_library(veltra_test_headers OBJECT EXCLUDE_FROM_ALL ${CMAKE_BINARY_DIR}/tests/TestHeaders.cpp)
target_link_libraries(veltra_test_headers PRIVATE GTest::gtest)
target_compile_options(veltra_test_headers PRIVATE ${VELTRA_TEST_CODE})
target_precompile_headers(veltra_test_headers PRIVATE <gtest/gtest.h>)

# veltra_test_code(TARGET): a test program's own code as above.
function(veltra_test_code name)
  target_compile_options(${name} PRIVATE ${VELTRA_TEST_CODE})
  target_precompile_headers(${name} REUSE_FROM veltra_test_headers)
endfunction()

# veltra_add_test(NAME SOURCES a.cpp b.cpp LIBS lib1 lib2 LABEL label [LOCK resource])
# One test binary per module, so every binary starts with fresh statics. LOCK: no two tests holding the
# same resource run at once.
function(veltra_add_test name)
  cmake_parse_arguments(T "" "LABEL;LOCK" "SOURCES;LIBS" ${ARGN})
  set(lock)
  if(T_LOCK)
    set(lock RESOURCE_LOCK ${T_LOCK})
  endif()
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main)
  veltra_test_code(${name})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  gtest_discover_tests(${name} PROPERTIES LABELS "${T_LABEL}" ENVIRONMENT "XDG_RUNTIME_DIR=${VELTRA_TEST_RUNTIME}"
    ${lock} DISCOVERY_TIMEOUT 60)
endfunction()
