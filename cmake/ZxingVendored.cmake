# ZXing-C++ 3.1.1, the barcode reader, built from its source archive (never Debian's 1.4).
#
# The archive's SHA-256 is checked, the reader alone is built as a static library and
# installed into a prefix in the user's cache, keyed by the archive's hash and the compiler,
# so a second configure (another build folder, a clean clone, the next test run) finds it
# ready. The look-up below searches that prefix only: the headers and library of a system
# ZXing (libzxing-dev) can never be picked up.
#
# Knobs:
#   MAZHOU_ZXING_ARCHIVE  a file path or URL of the source archive (default: the copy in
#                         ../shared/vendor beside the checkout). With internet, upstream's tag
#                         archive works too: https://github.com/zxing-cpp/zxing-cpp/archive/refs/tags/v3.1.1.tar.gz
#                         together with its own MAZHOU_ZXING_SHA256.
#   MAZHOU_ZXING_SHA256   the archive's SHA-256.
#   MAZHOU_CACHE_DIR      (environment) where built dependencies are kept; default
#                         $XDG_CACHE_HOME/mazhou or ~/.cache/mazhou.

set(MAZHOU_ZXING_VERSION 3.1.1)
set(MAZHOU_ZXING_ARCHIVE "${CMAKE_SOURCE_DIR}/../shared/vendor/zxing-cpp-3.1.1.tar.gz"
    CACHE STRING "ZXing-C++ 3.1.1 source archive: a file path or a URL")
set(MAZHOU_ZXING_SHA256 "a09b63ffbefaee18c7aeb4cae99778a5ff5cbcb142f990dc4127d2021676c013"
    CACHE STRING "SHA-256 of MAZHOU_ZXING_ARCHIVE")

function(mazhou_zxing_cache_root out)
  if(DEFINED ENV{MAZHOU_CACHE_DIR} AND NOT "$ENV{MAZHOU_CACHE_DIR}" STREQUAL "")
    set(root "$ENV{MAZHOU_CACHE_DIR}")
  elseif(DEFINED ENV{XDG_CACHE_HOME} AND NOT "$ENV{XDG_CACHE_HOME}" STREQUAL "")
    set(root "$ENV{XDG_CACHE_HOME}/mazhou")
  elseif(DEFINED ENV{HOME})
    set(root "$ENV{HOME}/.cache/mazhou")
  else()
    set(root "${CMAKE_BINARY_DIR}/_deps-cache")
  endif()
  set(${out} "${root}" PARENT_SCOPE)
endfunction()

# Unpacks, builds and installs the reader into `prefix` (once; other configures wait on the lock).
function(mazhou_zxing_build prefix)
  set(work "${prefix}.work")
  file(REMOVE_RECURSE "${work}")
  file(MAKE_DIRECTORY "${work}")

  set(archive "${MAZHOU_ZXING_ARCHIVE}")
  if(archive MATCHES "^[a-z]+://")
    message(STATUS "ZXing-C++: downloading ${archive}")
    file(DOWNLOAD "${archive}" "${work}/zxing.tar.gz" EXPECTED_HASH SHA256=${MAZHOU_ZXING_SHA256} STATUS status)
    list(GET status 0 code)
    if(NOT code EQUAL 0)
      message(FATAL_ERROR "ZXing-C++: download of ${archive} failed: ${status}")
    endif()
    set(archive "${work}/zxing.tar.gz")
  elseif(NOT EXISTS "${archive}")
    message(FATAL_ERROR "ZXing-C++ ${MAZHOU_ZXING_VERSION}: source archive not found at ${archive}. "
                        "Set -DMAZHOU_ZXING_ARCHIVE=<file or URL> (see README, Building).")
  endif()
  file(SHA256 "${archive}" actual)
  if(NOT actual STREQUAL MAZHOU_ZXING_SHA256)
    message(FATAL_ERROR "ZXing-C++: ${archive} has SHA-256 ${actual}, expected ${MAZHOU_ZXING_SHA256}")
  endif()

  file(ARCHIVE_EXTRACT INPUT "${archive}" DESTINATION "${work}/src")
  file(GLOB top LIST_DIRECTORIES true "${work}/src/*")
  list(LENGTH top count)
  if(NOT count EQUAL 1 OR NOT EXISTS "${top}/CMakeLists.txt")
    message(FATAL_ERROR "ZXing-C++: ${archive} does not hold one source folder")
  endif()

  message(STATUS "ZXing-C++ ${MAZHOU_ZXING_VERSION}: building the reader once into ${prefix} (1-2 minutes)")
  set(generator_args -G "${CMAKE_GENERATOR}")
  if(CMAKE_MAKE_PROGRAM)
    list(APPEND generator_args "-DCMAKE_MAKE_PROGRAM=${CMAKE_MAKE_PROGRAM}")
  endif()
  execute_process(
    COMMAND "${CMAKE_COMMAND}" -S "${top}" -B "${work}/build" ${generator_args}
      -DCMAKE_BUILD_TYPE=Release
      "-DCMAKE_CXX_COMPILER=${CMAKE_CXX_COMPILER}"
      "-DCMAKE_INSTALL_PREFIX=${work}/install"
      -DCMAKE_INSTALL_LIBDIR=lib
      -DCMAKE_POSITION_INDEPENDENT_CODE=ON
      -DBUILD_SHARED_LIBS=OFF
      -DZXING_READERS=ON -DZXING_WRITERS=OFF -DZXING_C_API=OFF
      -DZXING_EXPERIMENTAL_API=ON
      -DZXING_EXAMPLES=OFF -DZXING_BLACKBOX_TESTS=OFF -DZXING_UNIT_TESTS=OFF
      -DZXING_PYTHON_MODULE=OFF -DZXING_DEPENDENCIES=LOCAL
    RESULT_VARIABLE failed OUTPUT_VARIABLE log ERROR_VARIABLE log)
  if(NOT failed)
    cmake_host_system_information(RESULT cores QUERY NUMBER_OF_LOGICAL_CORES)
    execute_process(COMMAND "${CMAKE_COMMAND}" --build "${work}/build" -j${cores}
                    RESULT_VARIABLE failed OUTPUT_VARIABLE log ERROR_VARIABLE log)
  endif()
  if(NOT failed)
    execute_process(COMMAND "${CMAKE_COMMAND}" --install "${work}/build"
                    RESULT_VARIABLE failed OUTPUT_VARIABLE log ERROR_VARIABLE log)
  endif()
  if(failed)
    message(FATAL_ERROR "ZXing-C++: building ${top} failed:\n${log}")
  endif()
  # Appears under its final name only when complete.
  file(RENAME "${work}/install" "${prefix}")
  file(REMOVE_RECURSE "${work}")
endfunction()

mazhou_zxing_cache_root(zxing_cache_root)
string(SUBSTRING "${MAZHOU_ZXING_SHA256}" 0 16 zxing_hash_short)
string(MAKE_C_IDENTIFIER "${CMAKE_CXX_COMPILER_ID}-${CMAKE_CXX_COMPILER_VERSION}" zxing_compiler)
set(MAZHOU_ZXING_PREFIX "${zxing_cache_root}/zxing-${MAZHOU_ZXING_VERSION}-${zxing_hash_short}-${zxing_compiler}")

if(NOT EXISTS "${MAZHOU_ZXING_PREFIX}/lib/cmake/ZXing/ZXingConfig.cmake")
  file(MAKE_DIRECTORY "${zxing_cache_root}")
  file(LOCK "${MAZHOU_ZXING_PREFIX}.lock" GUARD PROCESS TIMEOUT 1800 RESULT_VARIABLE locked)
  if(NOT locked EQUAL 0)
    message(FATAL_ERROR "ZXing-C++: could not lock ${MAZHOU_ZXING_PREFIX}.lock: ${locked}")
  endif()
  if(NOT EXISTS "${MAZHOU_ZXING_PREFIX}/lib/cmake/ZXing/ZXingConfig.cmake")
    mazhou_zxing_build("${MAZHOU_ZXING_PREFIX}")
  endif()
  file(LOCK "${MAZHOU_ZXING_PREFIX}.lock" RELEASE)
endif()

find_package(ZXing ${MAZHOU_ZXING_VERSION} EXACT CONFIG REQUIRED
             PATHS "${MAZHOU_ZXING_PREFIX}" NO_DEFAULT_PATH)
message(STATUS "ZXing-C++ ${ZXing_VERSION} from ${MAZHOU_ZXING_PREFIX}")
