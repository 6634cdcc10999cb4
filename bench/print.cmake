# A normal print on a private cupsd (started by the benchmark itself, as the print tests do):
# from the command to the job handed to CUPS.
if(VELTRA_WITH_QT)
  veltra_add_bench(print_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/PrintBench.cpp LIBS print platform_qt)
  target_compile_definitions(print_bench PRIVATE
    VELTRA_CUPSD_SH="${PROJECT_SOURCE_DIR}/tests/print/cupsd.sh" VELTRA_BENCH_CUPS="${CMAKE_BINARY_DIR}/bench/cups")
endif()
