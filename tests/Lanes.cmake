# A target a lane, tests_<lane>, that builds the programs of the lane's tests: the program of a
# test is the target of its name, or the one its BINGO_PROGRAM property names. Made at the end
# of this folder, once every test has its label; a label that is no lane stops the configure.
function(bingo_lane_targets)
  foreach(lane fast slow audio release windows)
    add_custom_target(tests_${lane})
  endforeach()
  get_property(tests DIRECTORY PROPERTY TESTS)
  foreach(test ${tests})
    get_test_property(${test} LABELS labels)
    get_test_property(${test} BINGO_PROGRAM program)
    if(NOT program)
      set(program ${test})
    endif()
    # A test that builds what it runs (the layer probes) has no program to build first.
    if(TARGET ${program})
      foreach(lane ${labels})
        add_dependencies(tests_${lane} ${program})
      endforeach()
    endif()
  endforeach()
endfunction()
cmake_language(DEFER CALL bingo_lane_targets)
