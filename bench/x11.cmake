# The program on a real X server, timed from outside through XTEST: a keystroke until its cells read back
# changed from the server, start to first prompt, a session's peak memory. tools/bench runs it under Xvfb.
find_package(PkgConfig REQUIRED)
pkg_check_modules(X11_PROBE_XCB IMPORTED_TARGET xcb xcb-xtest)
if(X11_PROBE_XCB_FOUND)
  add_executable(x11_probe ${CMAKE_CURRENT_LIST_DIR}/X11Probe.cpp)
  target_link_libraries(x11_probe PRIVATE PkgConfig::X11_PROBE_XCB)
  set_target_properties(x11_probe PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
endif()
