# cmake -DSOURCES=<file listing the sources> -DROOT=<source root> [-DTARGET=<target>
#       -DALLOWED=<file listing the headers its files may include> -DPUBLIC=<the same for its
#       own headers> -DLISTED=<file listing every library's headers>] [-DSTAMP=<file>]
#       -P IncludesStayInside.cmake
# Fails, naming the file and the line, when a source
# - includes a path that climbs out of a folder ("../"): the compiler looks for a quoted include
#   beside the including file first, so "../engine/BINGOGame.h" in platform/ would reach a layer
#   the library does not link;
# - includes a file of ours by another path than its path from the source root (a name beside
#   the including file, or a folder that is not there);
# - with a target given, includes a header the target may not: one of a library it does not
#   link, or one no library lists that is not beside the including file (one beside is read
#   too); a header of the target's own, one of a library it links only privately, as the
#   target's users include its headers too.
# An include found neither from the root nor as a climb is the system's (Qt's, the standard
# library's) or made by the build (moc's), and the compiler alone finds it or not.
cmake_minimum_required(VERSION 3.25)

# fault(<file> <include> <reason>): "<file>:<number>: <reason>: <include>", for the line that
# holds the include, appended to the faults.
function(fault file text reason)
  file(STRINGS ${file} lines)
  set(number 0)
  foreach(line IN LISTS lines)
    math(EXPR number "${number} + 1")
    string(STRIP "${line}" line)
    if(line STREQUAL text)
      break()
    endif()
  endforeach()
  set(faults ${faults} "  ${file}:${number}: ${reason}: ${text}" PARENT_SCOPE)
endfunction()

file(STRINGS ${SOURCES} files)
if(DEFINED ALLOWED)
  file(STRINGS ${ALLOWED} allowed)
  file(STRINGS ${PUBLIC} public)
  file(STRINGS ${LISTED} listed)
endif()
set(faults)
set(own ${files})
while(files)
  list(POP_FRONT files file)
  list(APPEND read ${file})
  set(seen ${allowed})
  if(file MATCHES "\\.h$" AND file IN_LIST own)
    set(seen ${public})
  endif()
  file(STRINGS ${file} includes REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"][^>\"]*[>\"]")
  get_filename_component(folder ${file} DIRECTORY)
  foreach(include IN LISTS includes)
    string(STRIP "${include}" include)
    string(REGEX MATCH "[<\"]([^>\"]*)[>\"]" quoted "${include}")
    set(path ${CMAKE_MATCH_1})
    if(path MATCHES "(^|[/\\\\])\\.\\.([/\\\\]|$)")
      fault(${file} "${include}" "climbs out of its folder")
    elseif(NOT EXISTS ${ROOT}/${path} OR IS_DIRECTORY ${ROOT}/${path})
      # Found beside the including file, or a quoted name that is nowhere: not from the root.
      if(quoted MATCHES "^\"" AND NOT path MATCHES "\\.moc$|^moc_")
        fault(${file} "${include}" "names no file from the source root")
      endif()
    elseif(DEFINED ALLOWED AND NOT path IN_LIST seen)
      get_filename_component(beside ${ROOT}/${path} DIRECTORY)
      if(path IN_LIST allowed)
        fault(${file} "${include}" "a header of a library ${TARGET} links privately, in a header its users include")
      elseif(path IN_LIST listed OR NOT beside STREQUAL folder)
        fault(${file} "${include}" "not a header of ${TARGET} or of a library it links")
      elseif(NOT ${ROOT}/${path} IN_LIST read AND NOT ${ROOT}/${path} IN_LIST files)
        list(APPEND files ${ROOT}/${path})
      endif()
    endif()
  endforeach()
endwhile()
if(faults)
  list(JOIN faults "\n" faults)
  message(FATAL_ERROR "Includes that the layers do not allow (cmake/Layers.cmake): include a header by its path from the source root (\"platform/core/TextFile.h\"), one of the target or of a library it links, and none that climbs (\"../\"):\n${faults}")
endif()
if(DEFINED STAMP)
  file(TOUCH ${STAMP})
endif()
