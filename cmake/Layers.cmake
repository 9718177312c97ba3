# The layers of the program: one static library per source folder, whose headers its users
# reach as "<folder>/Name.h" and through nothing else.
#
# A library does not export the source tree. Each one gets an include folder of its own in the
# build tree, holding a forwarding header for each header it lists, and exports that folder
# alone. A library sees the headers of the libraries it links and no others, so a header of
# platform/ that includes "controls/..." or "app/..." does not compile, nor does a file of
# engine/ that includes Qt. Every header is compiled in its own library: a header without a
# source file of the same name gets a file of its own that includes it alone. No file of ours
# includes a path that climbs out of its folder ("../"), which would pass by all of that
# (bingo_includes_stay_inside, run for every target by bingo_warnings).

# bingo_includes_stay_inside(<target>): before the target builds, its listed sources are read
# for an include that climbs ("../"); one found fails the build, naming the file and the line.
function(bingo_includes_stay_inside target)
  get_target_property(sources ${target} SOURCES)
  get_target_property(folder ${target} SOURCE_DIR)
  set(files)
  foreach(file IN LISTS sources)
    get_filename_component(path ${file} ABSOLUTE BASE_DIR ${folder})
    list(APPEND files ${path})
  endforeach()
  set(list ${CMAKE_BINARY_DIR}/layers/includes/${target}.txt)
  set(stamp ${CMAKE_BINARY_DIR}/layers/includes/${target}.checked)
  list(JOIN files "\n" lines)
  file(CONFIGURE OUTPUT ${list} CONTENT "${lines}\n")
  add_custom_command(OUTPUT ${stamp}
    COMMAND ${CMAKE_COMMAND} -DSOURCES=${list} -DSTAMP=${stamp} -P ${CMAKE_SOURCE_DIR}/cmake/IncludesStayInside.cmake
    DEPENDS ${files} ${list} ${CMAKE_SOURCE_DIR}/cmake/IncludesStayInside.cmake ${CMAKE_SOURCE_DIR}/cmake/LinesMatching.cmake
    COMMENT "Checking the includes of ${target}"
    VERBATIM)
  add_custom_target(${target}_includes DEPENDS ${stamp})
  add_dependencies(${target} ${target}_includes)
endfunction()

# bingo_library(<target> <folder> <file>...): the listed sources and headers, relative to the
# calling CMakeLists.txt; its users include the headers as "<folder>/<name>.h".
function(bingo_library target folder)
  set(layer ${CMAKE_BINARY_DIR}/layers/${target})
  set(checks ${CMAKE_BINARY_DIR}/layers/checks/${target})
  set(sources)
  set(headers)
  foreach(file IN LISTS ARGN)
    get_filename_component(path ${file} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    list(APPEND sources ${path})
    if(file MATCHES "\\.h$")
      list(APPEND headers ${file})
    endif()
  endforeach()
  set(names)
  foreach(header IN LISTS headers)
    get_filename_component(path ${header} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    get_filename_component(name ${header} NAME)
    list(APPEND names ${name})
    file(CONFIGURE OUTPUT ${layer}/${folder}/${name} CONTENT "#include \"${path}\"\n")
    string(REGEX REPLACE "\\.h$" ".cpp" twin ${header})
    if(NOT twin IN_LIST ARGN)
      string(REGEX REPLACE "\\.h$" ".cpp" check ${name})
      file(CONFIGURE OUTPUT ${checks}/${check} CONTENT "#include \"${folder}/${name}\"\n")
      list(APPEND sources ${checks}/${check})
    endif()
  endforeach()
  # A header taken off the list must not stay reachable from an earlier configure.
  file(GLOB earlier RELATIVE ${layer}/${folder} ${layer}/${folder}/*.h)
  foreach(name IN LISTS earlier)
    if(NOT name IN_LIST names)
      file(REMOVE ${layer}/${folder}/${name})
    endif()
  endforeach()
  add_library(${target} STATIC ${sources})
  target_include_directories(${target} PUBLIC ${layer})
  bingo_warnings(${target})
endfunction()
