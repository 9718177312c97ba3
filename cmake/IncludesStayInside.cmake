# cmake -DSOURCES=<file listing the sources> -DSTAMP=<file> -P IncludesStayInside.cmake
# Fails when a source includes a path that climbs out of a folder ("../"): the compiler looks
# for a quoted include beside the including file first, so "../engine/BINGOGame.h" in platform/
# would reach a layer the library does not link. Headers are reached as "<folder>/Name.h".
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/LinesMatching.cmake)
bingo_lines_matching(found ${SOURCES} "^[ \t]*#[ \t]*include[ \t]*[<\"][^>\"]*\\.\\.[/\\\\]")
if(found)
  message(FATAL_ERROR "An include climbs out of its folder; include \"<folder>/Name.h\" of a library the target links:\n${found}")
endif()
file(TOUCH ${STAMP})
