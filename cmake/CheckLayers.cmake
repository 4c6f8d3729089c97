# cmake -DSOURCE_DIR=<repository> -P CheckLayers.cmake
#
# The framework's lowest libraries are layered: the object base uses nothing
# above it, the containers use only the object base, the runtime only those
# two.  Every project include ("framework/...", "platform/...", "device/...",
# "editor/...") in a source file of one of these folders must name a folder
# of the same or a lower layer; and no file below the editor includes
# "editor/...".  Prints each offending include and fails.

if(NOT SOURCE_DIR)
  message(FATAL_ERROR "SOURCE_DIR is not set")
endif()

# Folder (under src/) and the folders its files may include from.
set(_layers objectbase containers runtime)
set(_allowed_objectbase framework/objectbase)
set(_allowed_containers framework/objectbase framework/containers)
set(_allowed_runtime    framework/objectbase framework/containers framework/runtime)

set(_violations 0)
foreach(_layer IN LISTS _layers)
  file(GLOB_RECURSE _files ${SOURCE_DIR}/src/framework/${_layer}/*.h ${SOURCE_DIR}/src/framework/${_layer}/*.cpp)
  if(NOT _files)
    message(SEND_ERROR "No sources found under src/framework/${_layer}")
    math(EXPR _violations "${_violations} + 1")
  endif()
  foreach(_file IN LISTS _files)
    file(STRINGS ${_file} _includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"(framework|platform|device|editor)/")
    foreach(_line IN LISTS _includes)
      string(REGEX REPLACE "^[^\"]*\"([^\"]*)\".*$" "\\1" _path "${_line}")
      get_filename_component(_dir ${_path} DIRECTORY)
      set(_ok FALSE)
      foreach(_allowed IN LISTS _allowed_${_layer})
        if(_dir STREQUAL _allowed OR _dir MATCHES "^${_allowed}/")
          set(_ok TRUE)
        endif()
      endforeach()
      if(NOT _ok)
        file(RELATIVE_PATH _rel ${SOURCE_DIR} ${_file})
        message("${_rel}: ${_layer} includes ${_path}")
        math(EXPR _violations "${_violations} + 1")
      endif()
    endforeach()
  endforeach()
endforeach()

# The editor is the top layer: nothing under it (framework, platform, device
# model) includes "editor/...".  What a lower layer needs from the editor is
# handed down at start-up.
file(GLOB_RECURSE _below_editor ${SOURCE_DIR}/src/framework/*.h ${SOURCE_DIR}/src/framework/*.cpp
                                ${SOURCE_DIR}/src/platform/*.h ${SOURCE_DIR}/src/platform/*.cpp
                                ${SOURCE_DIR}/src/device/*.h ${SOURCE_DIR}/src/device/*.cpp)
foreach(_file IN LISTS _below_editor)
  file(STRINGS ${_file} _includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"editor/")
  foreach(_line IN LISTS _includes)
    file(RELATIVE_PATH _rel ${SOURCE_DIR} ${_file})
    message("${_rel}: includes the editor: ${_line}")
    math(EXPR _violations "${_violations} + 1")
  endforeach()
endforeach()

if(_violations GREATER 0)
  message(FATAL_ERROR "${_violations} include(s) reach above their layer")
endif()
message("Layering of objectbase, containers and runtime, and nothing below the editor includes it: ok")
