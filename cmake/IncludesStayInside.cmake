# cmake -DSOURCES=<file listing the sources> -DSTAMP=<file> -P IncludesStayInside.cmake
# Fails when a source includes a path that climbs out of a folder ("../"): the compiler looks
# for a quoted include beside the including file first, so "../engine/BINGOGame.h" in platform/
# would reach a layer the library does not link. Headers are reached as "<folder>/Name.h".
file(STRINGS ${SOURCES} files)
set(found)
foreach(file IN LISTS files)
  file(STRINGS ${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"][^>\"]*\\.\\.[/\\\\]")
  foreach(line IN LISTS lines)
    string(STRIP "${line}" line)
    list(APPEND found "  ${file}: ${line}")
  endforeach()
endforeach()
if(found)
  list(JOIN found "\n" found)
  message(FATAL_ERROR "An include climbs out of its folder; include \"<folder>/Name.h\" of a library the target links:\n${found}")
endif()
file(TOUCH ${STAMP})
