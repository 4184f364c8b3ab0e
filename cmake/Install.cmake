# Installing like any program of the system: `mazhou` and `mazhou-desk` in bin/, their
# decoding and workbook modules in lib/mazhou/, the desktop entry with its icon in the hicolor sizes
# (drawn from the program's own logo),
# the AppStream metainfo and the manual pages made from the command line's help texts.
# Everything installed belongs to the component "Runtime"; CPack packs exactly that as a .deb.
# Included from the top-level CMakeLists.txt after the programs' targets.
include(GNUInstallDirs)

set(MAZHOU_APP_ID "com.local.mazhou-desk")
set(MAZHOU_PACKAGE_MAINTAINER "码舟 <maintainers@mazhou.invalid>" CACHE STRING "Maintainer of the .deb and its changelog")
set(MAZHOU_ICON_SIZES 16 22 24 32 48 64 128 256)
set(MAZHOU_LOGO "${CMAKE_SOURCE_DIR}/src/app/resources/images/logo.png")
set(packaging "${CMAKE_SOURCE_DIR}/packaging")

install(TARGETS mazhou mazhou-desk
        RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}" COMPONENT Runtime
        BUNDLE DESTINATION . COMPONENT Runtime)
# The modules, where the installed programs look for them (cmake/Modules.cmake).
install(TARGETS mazhou_decode_module mazhou_workbook_module
        LIBRARY DESTINATION "${MAZHOU_MODULE_INSTALL_DIR}" COMPONENT Runtime)
# The rest is the free desktops' way (and Debian's): on other systems only the programs.
if(NOT CMAKE_SYSTEM_NAME STREQUAL "Linux")
  return()
endif()

install(FILES "${packaging}/${MAZHOU_APP_ID}.desktop"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/applications" COMPONENT Runtime)
install(FILES "${packaging}/${MAZHOU_APP_ID}.metainfo.xml"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/metainfo" COMPONENT Runtime)
install(FILES "${CMAKE_SOURCE_DIR}/README.md"
        DESTINATION "${CMAKE_INSTALL_DOCDIR}" COMPONENT Runtime)

# Debian's papers of every package: the machine-readable copyright and the changelog,
# compressed without a time stamp (a native package's is changelog.gz).
install(FILES "${packaging}/copyright" DESTINATION "${CMAKE_INSTALL_DOCDIR}" COMPONENT Runtime)
install(FILES "${packaging}/lintian-overrides" DESTINATION "${CMAKE_INSTALL_DATAROOTDIR}/lintian/overrides"
        RENAME mazhou COMPONENT Runtime)
configure_file("${packaging}/changelog.in" "${CMAKE_BINARY_DIR}/changelog" @ONLY)
add_custom_command(
  OUTPUT "${CMAKE_BINARY_DIR}/changelog.gz"
  COMMAND gzip -9nkf "${CMAKE_BINARY_DIR}/changelog"
  DEPENDS "${CMAKE_BINARY_DIR}/changelog"
  VERBATIM)
add_custom_target(mazhou_changelog ALL DEPENDS "${CMAKE_BINARY_DIR}/changelog.gz")
install(FILES "${CMAKE_BINARY_DIR}/changelog.gz" DESTINATION "${CMAKE_INSTALL_DOCDIR}" COMPONENT Runtime)

# Build tools run under a sanitizer build as well: their leak report must not fail the build.
set(run_build_tool "${CMAKE_COMMAND}" -E env ASAN_OPTIONS=detect_leaks=0 QT_QPA_PLATFORM=offscreen)

# Icons: the logo scaled down to each size of the icon theme.
add_executable(mazhou-icon-sizes "${packaging}/IconSizes.cpp")
target_link_libraries(mazhou-icon-sizes PRIVATE Qt6::Gui)
set(icon_root "${CMAKE_BINARY_DIR}/icons/hicolor")
set(icon_files "")
foreach(size IN LISTS MAZHOU_ICON_SIZES)
  list(APPEND icon_files "${icon_root}/${size}x${size}/apps/${MAZHOU_APP_ID}.png")
endforeach()
add_custom_command(
  OUTPUT ${icon_files}
  COMMAND ${run_build_tool} $<TARGET_FILE:mazhou-icon-sizes> "${MAZHOU_LOGO}" "${icon_root}" "${MAZHOU_APP_ID}" ${MAZHOU_ICON_SIZES}
  DEPENDS mazhou-icon-sizes "${MAZHOU_LOGO}"
  COMMENT "Drawing the icon in ${MAZHOU_ICON_SIZES}"
  VERBATIM)
add_custom_target(mazhou_icons ALL DEPENDS ${icon_files})
install(DIRECTORY "${icon_root}" DESTINATION "${CMAKE_INSTALL_DATADIR}/icons" COMPONENT Runtime)

# Manual pages: from the help texts of the built programs, remade whenever one is rebuilt.
set(man_dir "${CMAKE_BINARY_DIR}/man")
set(man_stamp "${CMAKE_BINARY_DIR}/man.stamp")
add_custom_command(
  OUTPUT "${man_stamp}"
  COMMAND ${run_build_tool} "${CMAKE_COMMAND}"
          -DMAZHOU=$<TARGET_FILE:mazhou> -DMAZHOU_DESK=$<TARGET_FILE:mazhou-desk>
          -DOUTPUT_DIR=${man_dir} -DVERSION=${PROJECT_VERSION}
          -P "${packaging}/ManPages.cmake"
  COMMAND "${CMAKE_COMMAND}" -E touch "${man_stamp}"
  DEPENDS mazhou mazhou-desk "${packaging}/ManPages.cmake"
  COMMENT "Writing the manual pages from the help texts"
  VERBATIM)
add_custom_target(mazhou_man_pages ALL DEPENDS "${man_stamp}")
install(DIRECTORY "${man_dir}/" DESTINATION "${CMAKE_INSTALL_MANDIR}/man1" COMPONENT Runtime)

# The Debian package: the Runtime component under /usr. Libraries are declared by
# dpkg-shlibdeps; what is loaded at run time (Qt plugins) or only drawn with (the CJK
# font) is declared here.
set(CPACK_PACKAGE_NAME "mazhou")
set(CPACK_PACKAGE_VENDOR "码舟")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "码舟: make and read QR codes and barcodes")
# Lines of the long description stay under 80 columns (Debian's limit).
string(CONCAT CPACK_PACKAGE_DESCRIPTION
    "A desktop program (mazhou-desk) and a command line (mazhou) for people who\n"
    "make and read barcodes at work: styled QR codes and 27 other symbologies,\n"
    "one at a time or by the thousand from an Excel workbook, reading codes back\n"
    "from images and folders, image compression, batch renaming and text\n"
    "cleaning. The interface is in Simplified Chinese.")
set(CPACK_PACKAGE_CONTACT "${MAZHOU_PACKAGE_MAINTAINER}")
set(CPACK_GENERATOR "DEB")
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
set(CPACK_INSTALL_CMAKE_PROJECTS "${CMAKE_BINARY_DIR};${PROJECT_NAME};Runtime;/")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME "DEB-DEFAULT")
set(CPACK_DEBIAN_PACKAGE_SECTION "graphics")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6sql6-sqlite, qt6-image-formats-plugins, fonts-noto-cjk")
include(CPack)
