# The QR detector's four model files are data kept outside the repository.
# At configure time they are checked (size and MD5) and, when all four are
# good, embedded in the decoding module as Qt resources under :/wechat_qrcode/.
# Without them the detector still runs, without its neural stages.
set(MAZHOU_WECHAT_MODEL_DIR "${CMAKE_SOURCE_DIR}/../shared/models/wechat_qrcode"
    CACHE PATH "Folder holding detect.prototxt, detect.caffemodel, sr.prototxt, sr.caffemodel")

set(_wechat_models
    "detect.prototxt|42656|6fb4976b32695f9f5c6305c19f12537d"
    "detect.caffemodel|965430|238e2b2d6f3c18d6c3a30de0c31e23cf"
    "sr.prototxt|5984|69db99927a70df953b471daaba03fbef"
    "sr.caffemodel|23929|cbfcd60361a73beb8c583eea7e8e6664")

set(MAZHOU_WECHAT_MODELS_FOUND TRUE)
set(_wechat_staging "${CMAKE_BINARY_DIR}/wechat_qrcode")
file(MAKE_DIRECTORY "${_wechat_staging}")
foreach(_entry IN LISTS _wechat_models)
  string(REPLACE "|" ";" _parts "${_entry}")
  list(GET _parts 0 _name)
  list(GET _parts 1 _size)
  list(GET _parts 2 _md5)
  set(_file "${MAZHOU_WECHAT_MODEL_DIR}/${_name}")
  if(NOT EXISTS "${_file}")
    message(WARNING "QR detector model missing: ${_file}; building without the neural stages")
    set(MAZHOU_WECHAT_MODELS_FOUND FALSE)
    break()
  endif()
  file(SIZE "${_file}" _actual_size)
  file(MD5 "${_file}" _actual_md5)
  if(NOT _actual_size EQUAL _size OR NOT _actual_md5 STREQUAL _md5)
    message(WARNING "QR detector model ${_name} does not match (size ${_actual_size}, md5 ${_actual_md5}); building without the neural stages")
    set(MAZHOU_WECHAT_MODELS_FOUND FALSE)
    break()
  endif()
  configure_file("${_file}" "${_wechat_staging}/${_name}" COPYONLY)
endforeach()

# Adds the models to `target` when they were found, and tells the code whether they are there.
function(mazhou_embed_wechat_models target)
  if(MAZHOU_WECHAT_MODELS_FOUND)
    qt_add_resources(${target} wechat_models
        PREFIX "/wechat_qrcode"
        BASE "${_wechat_staging}"
        FILES
          "${_wechat_staging}/detect.prototxt"
          "${_wechat_staging}/detect.caffemodel"
          "${_wechat_staging}/sr.prototxt"
          "${_wechat_staging}/sr.caffemodel")
    target_compile_definitions(${target} PUBLIC MAZHOU_HAVE_WECHAT_MODELS=1)
  else()
    target_compile_definitions(${target} PUBLIC MAZHOU_HAVE_WECHAT_MODELS=0)
  endif()
endfunction()
