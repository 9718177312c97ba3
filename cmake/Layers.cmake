# The layers of the program: one static library per source folder. Every include names the
# header's path from the source root ("platform/core/TextFile.h"), the one include folder of ours
# each library exports.
#
# As that root shows every header to the compiler, the build reads the includes itself: before a
# target builds, each include of its sources that names a file of the tree must name it from the
# source root, must not climb ("../"), and must be a header the target lists, a header of a
# library it links (with what that library links publicly), or a header no library lists that
# lies beside the including file (whose includes are read too); a library's own headers must
# not include what it links privately. One that is not fails the build, naming the file and the line
# (bingo_includes_checked, run for every target by bingo_warnings). So a header of platform/ that
# includes "controls/..." does not build. Qt's headers come only from the Qt libraries a target
# links, so a file of engine/, which links no Qt, does not find <QObject>. Every header is
# compiled in its own library: a header without a source file of the same name gets a file of
# its own that includes it alone.

set(BINGO_INCLUDE_CHECKS ${CMAKE_BINARY_DIR}/layers/includes)

# bingo_includes_checked(<target>): the target's listed sources are checked as above before it
# builds. What the target may include is written once every target is known (below).
function(bingo_includes_checked target)
  get_target_property(sources ${target} SOURCES)
  get_target_property(folder ${target} SOURCE_DIR)
  set(files)
  set(beside)
  foreach(file IN LISTS sources)
    get_filename_component(path ${file} ABSOLUTE BASE_DIR ${folder})
    list(APPEND files ${path})
    # The headers beside a source are read when it includes them, so a change to one checks again.
    get_filename_component(dir ${path} DIRECTORY)
    file(GLOB headers ${dir}/*.h)
    list(APPEND beside ${headers})
  endforeach()
  list(REMOVE_DUPLICATES beside)
  set(list ${BINGO_INCLUDE_CHECKS}/${target}.txt)
  set(allowed ${BINGO_INCLUDE_CHECKS}/${target}.allowed)
  set(public ${BINGO_INCLUDE_CHECKS}/${target}.public)
  set(listed ${BINGO_INCLUDE_CHECKS}/listed.txt)
  set(stamp ${BINGO_INCLUDE_CHECKS}/${target}.checked)
  list(JOIN files "\n" lines)
  file(CONFIGURE OUTPUT ${list} CONTENT "${lines}\n")
  add_custom_command(OUTPUT ${stamp}
    COMMAND ${CMAKE_COMMAND} -DSOURCES=${list} -DROOT=${CMAKE_SOURCE_DIR} -DTARGET=${target}
            -DALLOWED=${allowed} -DPUBLIC=${public} -DLISTED=${listed} -DSTAMP=${stamp}
            -P ${CMAKE_SOURCE_DIR}/cmake/IncludesStayInside.cmake
    DEPENDS ${files} ${beside} ${list} ${allowed} ${public} ${listed} ${CMAKE_SOURCE_DIR}/cmake/IncludesStayInside.cmake
    COMMENT "Checking the includes of ${target}"
    VERBATIM)
  add_custom_target(${target}_includes DEPENDS ${stamp})
  add_dependencies(${target} ${target}_includes)
  set_property(GLOBAL APPEND PROPERTY BINGO_CHECKED_TARGETS ${target})
endfunction()

# bingo_library(<target> <file>...): the listed sources and headers, relative to the calling
# CMakeLists.txt; its users include the headers by their paths from the source root.
function(bingo_library target)
  set(checks ${CMAKE_BINARY_DIR}/layers/checks/${target})
  set(sources)
  set(headers)
  foreach(file IN LISTS ARGN)
    get_filename_component(path ${file} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    if(NOT file MATCHES "\\.")
      message(FATAL_ERROR "bingo_library(${target}): ${file} is no file; list the files alone (no folder), "
        "whose users include them by their paths from the source root")
    endif()
    list(APPEND sources ${path})
    if(file MATCHES "\\.h$")
      file(RELATIVE_PATH header ${CMAKE_SOURCE_DIR} ${path})
      list(APPEND headers ${header})
      string(REGEX REPLACE "\\.h$" ".cpp" twin ${file})
      if(NOT twin IN_LIST ARGN)
        string(REGEX REPLACE "\\.h$" ".cpp" check ${header})
        file(CONFIGURE OUTPUT ${checks}/${check} CONTENT "#include \"${header}\"\n")
        list(APPEND sources ${checks}/${check})
      endif()
    endif()
  endforeach()
  add_library(${target} STATIC ${sources})
  target_include_directories(${target} PUBLIC ${CMAKE_SOURCE_DIR})
  set_property(TARGET ${target} PROPERTY BINGO_HEADERS ${headers})
  set_property(GLOBAL APPEND PROPERTY BINGO_LISTED_HEADERS ${headers})
  bingo_warnings(${target})
endfunction()

# bingo_seen_libraries(<out> <target> LINK_LIBRARIES|INTERFACE_LINK_LIBRARIES): the libraries
# of ours whose headers the target's files (or, with INTERFACE_LINK_LIBRARIES, its users) see, as
# the compiler saw them through include folders of their own: those it links, and what each of
# those links publicly, again and again. What a library links privately ($<LINK_ONLY:...>) it
# keeps.
function(bingo_seen_libraries out target links)
  get_target_property(queue ${target} ${links})
  if(NOT queue)
    set(queue)
  endif()
  set(seen)
  while(queue)
    list(POP_FRONT queue library)
    if(library MATCHES "^\\$<LINK_ONLY:" OR library MATCHES "^::@" OR NOT TARGET ${library}
        OR library IN_LIST seen)
      continue()
    endif()
    get_target_property(headers ${library} BINGO_HEADERS)
    if(headers STREQUAL "headers-NOTFOUND")
      continue()
    endif()
    list(APPEND seen ${library})
    get_target_property(public ${library} INTERFACE_LINK_LIBRARIES)
    if(public)
      list(APPEND queue ${public})
    endif()
  endwhile()
  set(${out} ${seen} PARENT_SCOPE)
endfunction()

# Once every target and link is known: the headers each checked target's files may include, the
# headers its own headers may include (a library's headers are its users' too, so they include
# nothing of what it links privately), and the headers that some library lists.
function(bingo_write_allowed_includes)
  get_property(listed GLOBAL PROPERTY BINGO_LISTED_HEADERS)
  list(JOIN listed "\n" lines)
  file(CONFIGURE OUTPUT ${BINGO_INCLUDE_CHECKS}/listed.txt CONTENT "${lines}\n")
  get_property(targets GLOBAL PROPERTY BINGO_CHECKED_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(sources ${target} SOURCES)
    get_target_property(folder ${target} SOURCE_DIR)
    set(allowed)
    foreach(file IN LISTS sources)
      if(file MATCHES "\\.h$")
        get_filename_component(path ${file} ABSOLUTE BASE_DIR ${folder})
        file(RELATIVE_PATH header ${CMAKE_SOURCE_DIR} ${path})
        list(APPEND allowed ${header})
      endif()
    endforeach()
    set(public ${allowed})
    bingo_seen_libraries(libraries ${target} LINK_LIBRARIES)
    foreach(library IN LISTS libraries)
      get_target_property(headers ${library} BINGO_HEADERS)
      list(APPEND allowed ${headers})
    endforeach()
    get_target_property(library ${target} BINGO_HEADERS)
    if(library STREQUAL "library-NOTFOUND")
      set(public ${allowed})
    else()
      bingo_seen_libraries(libraries ${target} INTERFACE_LINK_LIBRARIES)
      foreach(library IN LISTS libraries)
        get_target_property(headers ${library} BINGO_HEADERS)
        list(APPEND public ${headers})
      endforeach()
    endif()
    foreach(kind allowed public)
      list(REMOVE_DUPLICATES ${kind})
      list(JOIN ${kind} "\n" lines)
      file(CONFIGURE OUTPUT ${BINGO_INCLUDE_CHECKS}/${target}.${kind} CONTENT "${lines}\n")
    endforeach()
  endforeach()
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL bingo_write_allowed_includes)
