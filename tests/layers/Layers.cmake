# The layers hold: a file of one library that includes a header of a layer it may not use does
# not build. Each probe is one source file in the context of one library, built on its own by
# the test (so a failing probe never breaks the build). A probe that must build shows the
# context works; one that must fail passes only when the build refuses that very include: for a
# header of ours, the include check (cmake/Layers.cmake) naming the probe's line; for one of
# Qt's, the compiler not finding it.

set(BINGO_LAYER_PROBES ${CMAKE_CURRENT_BINARY_DIR}/layer-probes)

# bingo_layer_probe(<name> <library> <header> BUILDS|FAILS|CLIMBS|UNREAL [INSIDE]): CLIMBS
# passes only when the build refuses the include for climbing out of its folder, UNREAL only
# when it refuses it for naming no file from the source root. The probe is a file of a user of
# the library; with INSIDE, a file of the library itself, which also sees what the library
# links privately.
function(bingo_layer_probe name library header expectation)
  set(target bingo_layer_probe_${name})
  set(probe ${BINGO_LAYER_PROBES}/${name}.cpp)
  file(CONFIGURE OUTPUT ${probe} CONTENT "#include ${header}\n")
  add_library(${target} OBJECT EXCLUDE_FROM_ALL ${probe})
  target_link_libraries(${target} PRIVATE ${library})
  if(ARGV4 STREQUAL "INSIDE")
    get_target_property(links ${library} LINK_LIBRARIES)
    target_link_libraries(${target} PRIVATE ${links})
  endif()
  set_target_properties(${target} PROPERTIES AUTOMOC OFF)
  bingo_warnings(${target})
  set(test tst_layers_${name})
  add_test(NAME ${test} COMMAND ${CMAKE_COMMAND} --build ${CMAKE_BINARY_DIR} --target ${target})
  # One build at a time in the build folder.
  set_tests_properties(${test} PROPERTIES RESOURCE_LOCK bingo_build_folder TIMEOUT 300 LABELS fast)
  string(REGEX REPLACE "^[<\"](.*)[>\"]$" "\\1" file ${header})
  string(REGEX REPLACE "([.+*?])" "\\\\\\1" pattern ${file})
  set(line "${name}\\.cpp:1: ")
  set(include "#include .${pattern}.")
  if(expectation STREQUAL "FAILS" AND EXISTS ${CMAKE_SOURCE_DIR}/${file})
    set(expected "${line}not a header of ${target} or of a library it links: ${include}")
  elseif(expectation STREQUAL "FAILS")
    set(expected "${pattern}: No such file or directory")
  elseif(expectation STREQUAL "CLIMBS")
    set(expected "${line}climbs out of its folder: ${include}")
  elseif(expectation STREQUAL "UNREAL")
    set(expected "${line}names no file from the source root: ${include}")
  endif()
  if(NOT expectation STREQUAL "BUILDS")
    set_tests_properties(${test} PROPERTIES PASS_REGULAR_EXPRESSION "${expected}")
  endif()
endfunction()

# engine -> nothing: no Qt, no other layer.
bingo_layer_probe(engine_sees_itself bingo_engine "\"engine/BINGOGame.h\"" BUILDS)
bingo_layer_probe(engine_sees_no_qt bingo_engine "<QObject>" FAILS)
bingo_layer_probe(engine_sees_no_platform bingo_engine "\"platform/core/Random.h\"" FAILS)

# platform, Qt Core alone: no widgets, neither Qt's nor its own, and no other layer.
bingo_layer_probe(platform_core_sees_itself bingo_platform_core "\"platform/core/TextFile.h\"" BUILDS)
bingo_layer_probe(platform_core_sees_no_qt_widgets bingo_platform_core "<QWidget>" FAILS)
bingo_layer_probe(platform_core_sees_no_qt_gui bingo_platform_core "<QFont>" FAILS)
bingo_layer_probe(platform_core_sees_no_widgets bingo_platform_core "\"platform/widgets/MessageDlg.h\"" FAILS)
bingo_layer_probe(platform_core_sees_no_engine bingo_platform_core "\"engine/BINGOGame.h\"" FAILS)

# platform, widgets -> platform core and Qt only.
bingo_layer_probe(platform_widgets_see_themselves bingo_platform_widgets "\"platform/widgets/Fonts.h\"" BUILDS)
bingo_layer_probe(platform_widgets_see_core bingo_platform_widgets "\"platform/core/Exception.h\"" BUILDS)
bingo_layer_probe(platform_widgets_see_no_controls bingo_platform_widgets "\"controls/NumberEdit.h\"" FAILS)
bingo_layer_probe(platform_widgets_see_no_app bingo_platform_widgets "\"app/FrmMainU.h\"" FAILS)
bingo_layer_probe(platform_widgets_see_no_engine bingo_platform_widgets "\"engine/BINGOGame.h\"" FAILS)

# controls -> platform.
bingo_layer_probe(controls_see_platform bingo_controls "\"platform/widgets/Color.h\"" BUILDS)
bingo_layer_probe(controls_see_no_app bingo_controls "\"app/FrmMainU.h\"" FAILS)
bingo_layer_probe(controls_see_no_engine bingo_controls "\"engine/BINGOGame.h\"" FAILS)

# sound -> platform core: nothing of the widgets. Its files see what it links privately.
bingo_layer_probe(sound_sees_itself bingo_sound "\"sound/MediaPlayer.h\"" BUILDS INSIDE)
bingo_layer_probe(sound_sees_platform_core bingo_sound "\"platform/core/Handler.h\"" BUILDS INSIDE)
bingo_layer_probe(sound_sees_no_platform_widgets bingo_sound "\"platform/widgets/MessageDlg.h\"" FAILS INSIDE)
bingo_layer_probe(sound_sees_no_qt_widgets bingo_sound "<QWidget>" FAILS INSIDE)
bingo_layer_probe(sound_sees_no_controls bingo_sound "\"controls/NumberEdit.h\"" FAILS INSIDE)
bingo_layer_probe(sound_sees_no_app bingo_sound "\"app/FrmMainU.h\"" FAILS INSIDE)

# The roster file -> platform core: the roster fuzzer links it without any widget.
bingo_layer_probe(roster_sees_itself bingo_roster "\"app/CommonU.h\"" BUILDS INSIDE)
bingo_layer_probe(roster_sees_no_platform_widgets bingo_roster "\"platform/widgets/MessageDlg.h\"" FAILS INSIDE)
bingo_layer_probe(roster_sees_no_qt_widgets bingo_roster "<QWidget>" FAILS INSIDE)
bingo_layer_probe(roster_sees_no_windows bingo_roster "\"app/FrmMainU.h\"" FAILS INSIDE)

# app -> controls, platform, engine; the controls stay inside it, its users do not see them.
bingo_layer_probe(app_users_see_app bingo_app "\"app/FrmMainU.h\"" BUILDS)
bingo_layer_probe(app_users_see_no_controls bingo_app "\"controls/NumberEdit.h\"" FAILS)

# A header of ours is one of a layer however it is included: in angle brackets too.
bingo_layer_probe(sound_sees_no_platform_widgets_in_brackets bingo_sound "<platform/widgets/MessageDlg.h>" FAILS INSIDE)

# No include climbs out of its folder ("../"): the compiler would find it beside the including
# file, whatever the library links. Nor does one name a header by another path than its own from
# the source root (a name beside the including file, a folder that is not there). The build
# refuses both for every target; these probes show it does, and the last test reads every source
# and header of the tree, listed or not.
bingo_layer_probe(platform_climbs_to_engine bingo_platform_core "\"../engine/BINGOGame.h\"" CLIMBS)
bingo_layer_probe(controls_climb_to_sound bingo_controls "\"../sound/Decoded.h\"" CLIMBS)
bingo_layer_probe(platform_core_names_no_folder bingo_platform_core "\"platform/TextFile.h\"" UNREAL INSIDE)
bingo_layer_probe(sound_names_no_folder bingo_sound "\"Feed.h\"" UNREAL INSIDE)
file(GLOB_RECURSE BINGO_TREE_FILES CONFIGURE_DEPENDS
  ${CMAKE_SOURCE_DIR}/app/*.h ${CMAKE_SOURCE_DIR}/app/*.cpp
  ${CMAKE_SOURCE_DIR}/bench/*.h ${CMAKE_SOURCE_DIR}/bench/*.cpp
  ${CMAKE_SOURCE_DIR}/controls/*.h ${CMAKE_SOURCE_DIR}/controls/*.cpp
  ${CMAKE_SOURCE_DIR}/engine/*.h ${CMAKE_SOURCE_DIR}/engine/*.cpp
  ${CMAKE_SOURCE_DIR}/fuzz/*.h ${CMAKE_SOURCE_DIR}/fuzz/*.cpp
  ${CMAKE_SOURCE_DIR}/platform/*.h ${CMAKE_SOURCE_DIR}/platform/*.cpp
  ${CMAKE_SOURCE_DIR}/sound/*.h ${CMAKE_SOURCE_DIR}/sound/*.cpp
  ${CMAKE_SOURCE_DIR}/tests/*.h ${CMAKE_SOURCE_DIR}/tests/*.cpp)
list(JOIN BINGO_TREE_FILES "\n" lines)
file(CONFIGURE OUTPUT ${BINGO_LAYER_PROBES}/tree.txt CONTENT "${lines}\n")
add_test(NAME tst_layers_includes_from_root
  COMMAND ${CMAKE_COMMAND} -DSOURCES=${BINGO_LAYER_PROBES}/tree.txt -DROOT=${CMAKE_SOURCE_DIR}
          -P ${CMAKE_SOURCE_DIR}/cmake/IncludesStayInside.cmake)
set_tests_properties(tst_layers_includes_from_root PROPERTIES LABELS fast TIMEOUT 300)
add_test(NAME tst_release_no_qt_internals
  COMMAND ${CMAKE_COMMAND} -DSOURCES=${BINGO_LAYER_PROBES}/tree.txt
          -P ${CMAKE_SOURCE_DIR}/tests/release/NoQtInternals.cmake)
set_tests_properties(tst_release_no_qt_internals PROPERTIES LABELS release TIMEOUT 300)
