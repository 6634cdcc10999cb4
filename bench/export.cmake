# The export's yardstick: a lean cairo program drawing the same kind of plot straight from a font file,
# linked as the export program is (the C++ library static), with nothing of the project's.
find_package(PkgConfig REQUIRED)
pkg_check_modules(LEAN_EXPORT REQUIRED IMPORTED_TARGET cairo cairo-ft cairo-pdf cairo-svg freetype2)
add_executable(lean_export ${CMAKE_CURRENT_LIST_DIR}/LeanExport.cpp)
target_link_libraries(lean_export PRIVATE PkgConfig::LEAN_EXPORT)
target_link_options(lean_export PRIVATE -static-libstdc++ -static-libgcc)
set_target_properties(lean_export PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
