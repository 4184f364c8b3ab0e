# The program's own modules (common/ModuleLoading.h): the decoding module (src/decodemodule)
# and the workbook module (src/workbookmodule), loaded on first use. Installed, they are in
# the program's own library folder (lib/mazhou); in the build tree, a copy of each sits beside
# every executable. The programs look in exactly these two places, relative to their own file
# (never the current folder or a search path).
include(GNUInstallDirs)

set(MAZHOU_DECODE_MODULE_NAME "mazhou-decode")
set(MAZHOU_WORKBOOK_MODULE_NAME "mazhou-workbook")
set(MAZHOU_DECODE_MODULE_FILE "${CMAKE_SHARED_MODULE_PREFIX}${MAZHOU_DECODE_MODULE_NAME}${CMAKE_SHARED_MODULE_SUFFIX}")
set(MAZHOU_WORKBOOK_MODULE_FILE "${CMAKE_SHARED_MODULE_PREFIX}${MAZHOU_WORKBOOK_MODULE_NAME}${CMAKE_SHARED_MODULE_SUFFIX}")
if(WIN32)
  set(MAZHOU_MODULE_INSTALL_DIR "${CMAKE_INSTALL_BINDIR}")
else()
  set(MAZHOU_MODULE_INSTALL_DIR "${CMAKE_INSTALL_LIBDIR}/mazhou")
endif()
# The installed folder as seen from the installed executables (bin/), whatever the prefix.
file(RELATIVE_PATH MAZHOU_MODULE_DIR_FROM_BIN "/${CMAKE_INSTALL_BINDIR}" "/${MAZHOU_MODULE_INSTALL_DIR}")
if(MAZHOU_MODULE_DIR_FROM_BIN STREQUAL "")
  set(MAZHOU_MODULE_DIR_FROM_BIN ".")
endif()

# mazhou_place_modules(target): a copy of each module beside `target`'s executable, made (once
# per folder) before `target` is built and again whenever a module changes.
function(mazhou_place_modules target)
  get_target_property(dir ${target} RUNTIME_OUTPUT_DIRECTORY)
  if(NOT dir)
    get_target_property(dir ${target} BINARY_DIR)
  endif()
  string(MD5 key "${dir}")
  set(copy_target "mazhou_modules_${key}")
  if(NOT TARGET ${copy_target})
    set(copies "")
    foreach(module IN ITEMS DECODE WORKBOOK)
      string(TOLOWER "mazhou_${module}_module" module_target)
      set(copy "${dir}/${MAZHOU_${module}_MODULE_FILE}")
      add_custom_command(
        OUTPUT "${copy}"
        COMMAND "${CMAKE_COMMAND}" -E copy_if_different $<TARGET_FILE:${module_target}> "${copy}"
        DEPENDS ${module_target}
        VERBATIM)
      list(APPEND copies "${copy}")
    endforeach()
    add_custom_target(${copy_target} DEPENDS ${copies})
  endif()
  add_dependencies(${target} ${copy_target})
endfunction()
