# The cross-built tests run under Wine through support/under-wine (CTest puts it before each
# program, as the program's CROSSCOMPILING_EMULATOR), in one private prefix in the build folder:
# made by the fixture bingo_wine_prefix before the first test and removed after the last.
set(BINGO_UNDER_WINE ON)
set(BINGO_WINE_PREFIX ${CMAKE_BINARY_DIR}/wine-prefix)
set(BINGO_UNDER_WINE_COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/support/under-wine)
# The locale of a Japanese Windows: code page 932, the system's texts in Japanese.
set(BINGO_WINE_LANG ja_JP.UTF-8)

# The DLLs the programs load: Qt's, and mingw-w64's C++ runtime and threads.
set(wine_dll_folders)
foreach(dll libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll)
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${dll}
    OUTPUT_VARIABLE found OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT IS_ABSOLUTE "${found}" OR NOT EXISTS "${found}")
    message(FATAL_ERROR "${CMAKE_CXX_COMPILER} does not find ${dll}")
  endif()
  get_filename_component(folder ${found} DIRECTORY)
  list(APPEND wine_dll_folders ${folder})
endforeach()
list(REMOVE_DUPLICATES wine_dll_folders)
list(JOIN wine_dll_folders ":" wine_dll_path)
set(BINGO_WINE_ENVIRONMENT
  "BINGO_WINE_PATH=$<TARGET_FILE_DIR:Qt6::Core>:${wine_dll_path}"
  "QT_PLUGIN_PATH=$<TARGET_FILE_DIR:Qt6::Core>/../plugins"
  "QT_QPA_PLATFORM=offscreen")

add_test(NAME windows_wine_prefix COMMAND ${BINGO_UNDER_WINE_COMMAND} --make-prefix ${BINGO_WINE_PREFIX})
add_test(NAME windows_wine_prefix_removed COMMAND ${BINGO_UNDER_WINE_COMMAND} --remove-prefix ${BINGO_WINE_PREFIX})
set_tests_properties(windows_wine_prefix PROPERTIES FIXTURES_SETUP bingo_wine_prefix
  ENVIRONMENT "BINGO_WINE_LANG=${BINGO_WINE_LANG}" TIMEOUT 300 LABELS fast)
set_tests_properties(windows_wine_prefix_removed PROPERTIES FIXTURES_CLEANUP bingo_wine_prefix
  TIMEOUT 60 LABELS fast)

# bingo_test_under_wine(<target>): the test of the program <target>, under Wine in the shared
# prefix.
function(bingo_test_under_wine target)
  set_target_properties(${target} PROPERTIES CROSSCOMPILING_EMULATOR ${BINGO_UNDER_WINE_COMMAND})
  add_test(NAME ${target} COMMAND ${target})
  set_tests_properties(${target} PROPERTIES
    ENVIRONMENT "WINEPREFIX=${BINGO_WINE_PREFIX};BINGO_WINE_LANG=${BINGO_WINE_LANG};${BINGO_WINE_ENVIRONMENT}"
    FIXTURES_REQUIRED bingo_wine_prefix TIMEOUT 600 LABELS fast)
endfunction()
