find_package(GTest REQUIRED)
include(GoogleTest)

# A runtime folder of the tests' own: Qt makes $TMPDIR/runtime-USER where none is named, and leaves it.
set(VELTRA_TEST_RUNTIME ${CMAKE_BINARY_DIR}/tests/runtime)
file(MAKE_DIRECTORY ${VELTRA_TEST_RUNTIME})
file(CHMOD ${VELTRA_TEST_RUNTIME} DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)

# veltra_add_test(NAME SOURCES a.cpp b.cpp LIBS lib1 lib2 LABEL label)
# One test binary per module, so every binary starts with fresh statics.
function(veltra_add_test name)
  cmake_parse_arguments(T "" "LABEL" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  gtest_discover_tests(${name} PROPERTIES LABELS "${T_LABEL}" ENVIRONMENT "XDG_RUNTIME_DIR=${VELTRA_TEST_RUNTIME}"
    DISCOVERY_TIMEOUT 60)
endfunction()
