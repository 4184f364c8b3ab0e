# Where the decoding module (src/decodemodule) lives and how the programs find it.
# Installed, it is in the program's own library folder (lib/mazhou); in the build tree, a
# copy sits beside every executable that decodes. The programs look in exactly these two
# places, relative to their own file (never the current folder or a search path).
include(GNUInstallDirs)

set(MAZHOU_DECODE_MODULE_NAME "mazhou-decode")
set(MAZHOU_DECODE_MODULE_FILE "${CMAKE_SHARED_MODULE_PREFIX}${MAZHOU_DECODE_MODULE_NAME}${CMAKE_SHARED_MODULE_SUFFIX}")
if(WIN32)
  set(MAZHOU_DECODE_MODULE_INSTALL_DIR "${CMAKE_INSTALL_BINDIR}")
else()
  set(MAZHOU_DECODE_MODULE_INSTALL_DIR "${CMAKE_INSTALL_LIBDIR}/mazhou")
endif()
# The installed folder as seen from the installed executables (bin/), whatever the prefix.
file(RELATIVE_PATH MAZHOU_DECODE_MODULE_FROM_BIN "/${CMAKE_INSTALL_BINDIR}" "/${MAZHOU_DECODE_MODULE_INSTALL_DIR}")
if(MAZHOU_DECODE_MODULE_FROM_BIN STREQUAL "")
  set(MAZHOU_DECODE_MODULE_FROM_BIN ".")
endif()

# mazhou_place_decode_module(target): a copy of the module beside `target`'s executable,
# made (once per folder) before `target` is built and again whenever the module changes.
function(mazhou_place_decode_module target)
  get_target_property(dir ${target} RUNTIME_OUTPUT_DIRECTORY)
  if(NOT dir)
    get_target_property(dir ${target} BINARY_DIR)
  endif()
  string(MD5 key "${dir}")
  set(copy_target "mazhou_decode_module_${key}")
  if(NOT TARGET ${copy_target})
    add_custom_command(
      OUTPUT "${dir}/${MAZHOU_DECODE_MODULE_FILE}"
      COMMAND "${CMAKE_COMMAND}" -E copy_if_different $<TARGET_FILE:mazhou_decode_module> "${dir}/${MAZHOU_DECODE_MODULE_FILE}"
      DEPENDS mazhou_decode_module
      VERBATIM)
    add_custom_target(${copy_target} DEPENDS "${dir}/${MAZHOU_DECODE_MODULE_FILE}")
  endif()
  add_dependencies(${target} ${copy_target})
endfunction()
