# Radiance per call, each number text, and the tokeniser over a typed line.
veltra_add_bench(numerics_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/NumericsBench.cpp LIBS numerics)
