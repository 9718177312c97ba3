# cmake -DSOURCES=<file listing the sources> -P NoQtInternals.cmake
# Fails when a source names one of Qt's internal objects ("qt_msgbox_label", "qt_menubar_ext_button")
# or looks up one of Qt's own translated captions (QLineEdit::tr("&Paste")): neither is API, and
# either may change with any Qt release. Widgets are found by what the program gave them.
cmake_minimum_required(VERSION 3.25)
file(STRINGS ${SOURCES} files)
set(found)
foreach(file IN LISTS files)
  file(STRINGS ${file} lines REGEX "\"qt_[a-z]|Q[A-Z][A-Za-z]*::tr[ \t]*\\(")
  foreach(line IN LISTS lines)
    string(STRIP "${line}" line)
    string(REPLACE ";" "," line "${line}")
    list(APPEND found "  ${file}: ${line}")
  endforeach()
endforeach()
if(found)
  list(JOIN found "\n" found)
  message(FATAL_ERROR "Qt's internal object names or its own captions are looked up:\n${found}")
endif()
