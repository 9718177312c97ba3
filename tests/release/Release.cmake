# The release tests: the startup probe plugin they load into the program, and what they need
# built before they run.
add_library(bingo_startup_probe MODULE ${CMAKE_CURRENT_SOURCE_DIR}/release/probe/StartupProbe.cpp)
target_link_libraries(bingo_startup_probe PRIVATE Qt6::Widgets)
set_target_properties(bingo_startup_probe PROPERTIES
  LIBRARY_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/probe/generic)
bingo_warnings(bingo_startup_probe)

foreach(target tst_release_install tst_release_package tst_release_wayland)
  add_dependencies(${target} bingo bingo_startup_probe)
  target_compile_definitions(${target} PRIVATE
    BINGO_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
    BINGO_PROBE_PLUGINS="${CMAKE_CURRENT_BINARY_DIR}/probe")
endforeach()

# The package is made from this build folder, as the layer probes build in it: one at a time.
set_tests_properties(tst_release_package PROPERTIES RESOURCE_LOCK bingo_build_folder)

# The Wayland session runs as an unprivileged user, who cannot write the build folder: the
# program is installed for it first, as whoever runs the tests.
set(BINGO_WAYLAND_PREFIX ${CMAKE_CURRENT_BINARY_DIR}/wayland-prefix)
add_test(NAME tst_release_wayland_install
  COMMAND ${CMAKE_COMMAND} --install ${CMAKE_BINARY_DIR} --prefix ${BINGO_WAYLAND_PREFIX})
set_tests_properties(tst_release_wayland_install PROPERTIES LABELS release FIXTURES_SETUP bingo_wayland_prefix
  RESOURCE_LOCK bingo_build_folder BINGO_PROGRAM bingo)
set_tests_properties(tst_release_wayland PROPERTIES FIXTURES_REQUIRED bingo_wayland_prefix)
target_compile_definitions(tst_release_wayland PRIVATE BINGO_WAYLAND_PREFIX="${BINGO_WAYLAND_PREFIX}")
