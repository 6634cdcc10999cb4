# The fuzz tree (VELTRA_FUZZ): clang with libFuzzer's coverage, AddressSanitizer and UndefinedBehaviorSanitizer
# on every library. The program runs on the core's headless backend, so no Qt, cairo or CUPS is built here.
if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  message(FATAL_ERROR "VELTRA_FUZZ needs clang++: cmake -DCMAKE_CXX_COMPILER=clang++ -DVELTRA_FUZZ=ON")
endif()
set(VELTRA_WITH_QT OFF)
set(VELTRA_BENCH OFF)
add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined
                    -fno-omit-frame-pointer -g)
add_link_options(-fsanitize=address,undefined)
