# Third-party libraries: Debian packages installed by scripts/setup, and ZXing-C++ built
# from its source archive (cmake/ZxingVendored.cmake).
# Each becomes one imported target so module CMake files never repeat a look-up.
find_package(PkgConfig REQUIRED)

pkg_check_modules(QRCODEGEN REQUIRED IMPORTED_TARGET qrcodegencpp)
pkg_check_modules(XLSXWRITER REQUIRED IMPORTED_TARGET xlsxwriter)
pkg_check_modules(FREEXL REQUIRED IMPORTED_TARGET freexl)
pkg_check_modules(LIBZIP REQUIRED IMPORTED_TARGET libzip)

# The fuzz build links no decoder: it need not build the reader with its own compiler.
if(NOT MAZHOU_FUZZ)
  include(cmake/ZxingVendored.cmake)
  pkg_check_modules(ZBAR REQUIRED IMPORTED_TARGET zbar)
endif()
find_package(ZLIB REQUIRED)

# zint has no CMake package: header and library by hand.
find_path(ZINT_INCLUDE_DIR zint.h REQUIRED)
find_library(ZINT_LIBRARY zint REQUIRED)
add_library(mazhou_zint INTERFACE)
target_include_directories(mazhou_zint INTERFACE "${ZINT_INCLUDE_DIR}")
target_link_libraries(mazhou_zint INTERFACE "${ZINT_LIBRARY}")

# OpenCV by component only: highgui would bring Qt 5 into the process.
find_package(OpenCV REQUIRED COMPONENTS core imgproc dnn wechat_qrcode)

find_package(GTest REQUIRED)
find_package(benchmark QUIET)
include(cmake/WechatModels.cmake)
