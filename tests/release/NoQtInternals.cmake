# cmake -DSOURCES=<file listing the sources> -P NoQtInternals.cmake
# Fails when a source names one of Qt's internal objects ("qt_msgbox_label", "qt_menubar_ext_button")
# or looks up one of Qt's own translated captions (QLineEdit::tr("&Paste")): neither is API, and
# either may change with any Qt release. Widgets are found by what the program gave them.
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/../../cmake/LinesMatching.cmake)
bingo_lines_matching(found ${SOURCES} "\"qt_[a-z]|Q[A-Z][A-Za-z]*::tr[ \t]*\\(")
if(found)
  message(FATAL_ERROR "Qt's internal object names or its own captions are looked up:\n${found}")
endif()
