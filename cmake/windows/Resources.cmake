# What Windows reads from BINGO.exe itself: the icon (assets/icons/bingo.ico, made by
# scripts/make-icons), the version information from the project's version, and the manifest.
# Included by the top CMakeLists for Windows builds only.

# target: its output becomes NAME.exe, a window program (no console), with these resources.
function(bingo_windows_resources target name)
  set(BINGO_RC_NAME ${name})
  get_filename_component(BINGO_RC_ICON ${BINGO_WINDOWS_DIR}/../../assets/icons/bingo.ico ABSOLUTE)
  # Windows wants four numbers; the project gives two or three.
  foreach(part MAJOR MINOR PATCH TWEAK)
    if("${PROJECT_VERSION_${part}}" STREQUAL "")
      set(BINGO_RC_${part} 0)
    else()
      set(BINGO_RC_${part} ${PROJECT_VERSION_${part}})
    endif()
  endforeach()
  set(dir ${CMAKE_CURRENT_BINARY_DIR}/${target}-resources)
  set(BINGO_RC_MANIFEST ${dir}/${name}.manifest)
  configure_file(${BINGO_WINDOWS_DIR}/app.manifest.in ${BINGO_RC_MANIFEST} @ONLY)
  configure_file(${BINGO_WINDOWS_DIR}/app.rc.in ${dir}/${name}.rc @ONLY)
  # windres's own includes are not scanned: the manifest and icon are named here.
  set_source_files_properties(${dir}/${name}.rc PROPERTIES
    OBJECT_DEPENDS "${BINGO_RC_MANIFEST};${BINGO_RC_ICON}")
  target_sources(${target} PRIVATE ${dir}/${name}.rc)
  set_target_properties(${target} PROPERTIES OUTPUT_NAME ${name} WIN32_EXECUTABLE ON)
  # What scripts/package-windows names its files after.
  file(WRITE ${CMAKE_BINARY_DIR}/windows-package.txt "${name}.exe\n${PROJECT_VERSION}\n")
endfunction()
set(BINGO_WINDOWS_DIR ${CMAKE_CURRENT_LIST_DIR})
