# The console in the real main window (offscreen Qt, cairo image): a keystroke's echo, a full repaint, and a
# ten-temperature line parsed and reported.
if(VELTRA_WITH_QT)
  find_package(Qt6 REQUIRED COMPONENTS Widgets Gui Core)
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(CONSOLE_BENCH_CAIRO REQUIRED IMPORTED_TARGET cairo)
  veltra_add_bench(console_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/ConsoleBench.cpp
    LIBS veltra_app console platform_driver veltra_shared numerics Qt6::Widgets PkgConfig::CONSOLE_BENCH_CAIRO)
  target_include_directories(console_bench PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/platform)
endif()
