# The release tests: the startup probe plugin they load into the program, and what they need
# built before they run.
add_library(bingo_startup_probe MODULE ${CMAKE_CURRENT_SOURCE_DIR}/release/probe/StartupProbe.cpp)
target_link_libraries(bingo_startup_probe PRIVATE Qt6::Widgets)
set_target_properties(bingo_startup_probe PROPERTIES
  LIBRARY_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/probe/generic)
bingo_warnings(bingo_startup_probe)

foreach(target tst_release_install tst_release_package)
  add_dependencies(${target} bingo bingo_startup_probe)
  target_compile_definitions(${target} PRIVATE
    BINGO_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
    BINGO_PROBE_PLUGINS="${CMAKE_CURRENT_BINARY_DIR}/probe")
endforeach()

# The package is made from this build folder, as the layer probes build in it: one at a time.
set_tests_properties(tst_release_package PROPERTIES RESOURCE_LOCK bingo_build_folder)
