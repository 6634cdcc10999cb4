# One whole plot pass (erase, frame, legend, ten curves): cairo on the window's image at three sizes, the
# recording surface, and a QPainter baseline drawing the same records on a QImage.
if(VELTRA_WITH_QT)
  find_package(Qt6 REQUIRED COMPONENTS Gui)
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(GRAPH_BENCH_CAIRO REQUIRED IMPORTED_TARGET cairo)
  veltra_add_bench(graph_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/GraphBench.cpp
    LIBS graph platform_qt veltra_shared numerics Qt6::Gui PkgConfig::GRAPH_BENCH_CAIRO)
  target_include_directories(graph_bench PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/platform)
endif()
