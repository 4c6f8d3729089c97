# The libraries' link dependencies for the layering check
# (cmake/CheckLayers.cmake, the test "Layering").
#
# At the end of the configure step, every library built from src/ is written
# to <build>/LibraryLayers.txt, one line each: its name, its folder (the
# folder sv_add_library was given, else the folder of its CMakeLists.txt) and
# the project libraries it links, comma-separated.

set(SV_LIBRARY_LAYERS_FILE ${CMAKE_BINARY_DIR}/LibraryLayers.txt)

function(sv_write_library_layers)
  set(_libraries "")
  set(_dirs ${CMAKE_SOURCE_DIR})
  while(_dirs)
    list(POP_FRONT _dirs _dir)
    get_property(_subdirs DIRECTORY ${_dir} PROPERTY SUBDIRECTORIES)
    list(APPEND _dirs ${_subdirs})
    get_property(_targets DIRECTORY ${_dir} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(_target IN LISTS _targets)
      get_target_property(_type ${_target} TYPE)
      if(NOT _type MATCHES "^(STATIC|SHARED|OBJECT|INTERFACE)_LIBRARY$")
        continue()
      endif()
      get_target_property(_folder ${_target} SV_SOURCE_FOLDER)
      if(NOT _folder)
        file(RELATIVE_PATH _folder ${CMAKE_SOURCE_DIR} ${_dir})
      endif()
      if(_folder MATCHES "^src/")
        list(APPEND _libraries ${_target})
        set(_folder_${_target} ${_folder})
      endif()
    endforeach()
  endwhile()

  set(_content "")
  foreach(_library IN LISTS _libraries)
    get_target_property(_links ${_library} LINK_LIBRARIES)
    get_target_property(_interface_links ${_library} INTERFACE_LINK_LIBRARIES)
    set(_dependencies "")
    foreach(_link IN LISTS _links _interface_links)
      string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" _link "${_link}")
      if(_link IN_LIST _libraries AND NOT _link IN_LIST _dependencies AND NOT _link STREQUAL _library)
        list(APPEND _dependencies ${_link})
      endif()
    endforeach()
    list(JOIN _dependencies "," _dependencies)
    string(APPEND _content "${_library} ${_folder_${_library}} ${_dependencies}\n")
  endforeach()
  file(CONFIGURE OUTPUT ${SV_LIBRARY_LAYERS_FILE} CONTENT "${_content}" @ONLY)
endfunction()

cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL sv_write_library_layers)
