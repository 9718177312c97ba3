# The audio table (app/tst_soundoutput.cpp) as one CTest test a server and scene, named
# tst_app_soundoutput:<server>:<scene>, so that one slow scene cannot take the others down: the
# scenes are read from the table itself, and the rows of the server the machine does not have
# report themselves skipped. Each runs alone (RUN_SERIAL), its times being what it checks.
#
# A scene's length is its script's (the presses, the pauses between them, the idle), not the
# machine's, but for its waits on the server and the recorder: the seconds below are the
# longest of six runs of the lane on two cores (taskset -c 0,1), plain and sanitized, each
# quiet and twice beside a CPU-bound process on one of them
# (docs/RELIABILITY.md, "Time"), on PulseAudio; PipeWire's, in Debian 13's root, were shorter.
# "Session manager late" (PipeWire only) took 7.7 s there, plus 20 s when its recorder is not
# live after two tries of 10 s, which the row reports as a skip. A limit is three and a half
# times the figure, and never under a minute; Qt Test's watchdog ends the row 5 s earlier,
# with a backtrace.
set(bingo_scene_seconds
  FirstAfterIdle 40 LaterCues 19 LoopUnderLoad 15 RestartedIdle 13 RestartedMidRoll 21 NewDefaultOutput 12
  OutputRemovedMidRoll 18 ServerGoneAWhile 14 SessionManagerLate 28)

file(STRINGS ${CMAKE_CURRENT_SOURCE_DIR}/app/tst_soundoutput.cpp rows REGEX "^ *{\"[^\"]+\", Scene::[A-Za-z]+},")
if(NOT rows)
  message(FATAL_ERROR "AudioTable.cmake finds no scene in app/tst_soundoutput.cpp")
endif()
foreach(row ${rows})
  string(REGEX REPLACE "^ *{\"([^\"]+)\", Scene::([A-Za-z]+)},.*" "\\1;\\2" row "${row}")
  list(GET row 0 tag)
  list(GET row 1 scene)
  list(FIND bingo_scene_seconds ${scene} at)
  if(at EQUAL -1)
    message(FATAL_ERROR "AudioTable.cmake: the scene ${scene} has no measured limit")
  endif()
  math(EXPR at "${at} + 1")
  list(GET bingo_scene_seconds ${at} measured)
  math(EXPR limit "(${measured} * 7 + 1) / 2")
  if(limit LESS 60)
    set(limit 60)
  endif()
  math(EXPR watchdog "${limit} * 1000 - 5000")
  foreach(server PulseAudio PipeWire)
    set(test tst_app_soundoutput:${server}:${scene})
    add_test(NAME ${test} COMMAND tst_app_soundoutput "everyCueHeardInOrder:${server}, ${tag}")
    set_tests_properties(${test} PROPERTIES
      ENVIRONMENT "${bingo_test_environment_tst_app_soundoutput};QTEST_FUNCTION_TIMEOUT=${watchdog}"
      TIMEOUT ${limit} LABELS audio RUN_SERIAL TRUE RESOURCE_LOCK bingo_sound_server
      SKIP_REGULAR_EXPRESSION "SKIP   : TestSoundOutput::everyCueHeardInOrder\\(${server}, [^)]*\\) (this machine's sound server is|PulseAudio links streams itself)"
      BINGO_PROGRAM tst_app_soundoutput)
  endforeach()
endforeach()
