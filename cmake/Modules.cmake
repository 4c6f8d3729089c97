# SV_UNITY_SOURCES: a library compiles its sources a few at a time, as one
# unit each.  Most of a source's time goes into the headers it shares with
# its neighbours and into the inline and template code they expand to, which
# a unit reads and emits once.  A unit names its files by paths relative to
# itself, so that it reads the same in every clone (and the compiler cache
# sees the same source).  A file whose file-local names clash with a
# neighbour's is mended (the program's sources keep such helpers in names
# of their own), not left out.
option(SV_UNITY_SOURCES "Compile each library's sources in units of a few files each" ON)
set(SV_UNITY_SOURCES_BATCH 8 CACHE STRING "Library sources per unity source")
if(SV_UNITY_SOURCES)
  # A unit in the build folder names its files from there ("../../src/..."):
  # the paths in messages and debug information are taken to the
  # repository's root from there as well, whether or not the compiler cache
  # has made the unit's own path relative.
  file(RELATIVE_PATH _sv_unity_up ${CMAKE_BINARY_DIR} ${CMAKE_SOURCE_DIR})
  string(REGEX REPLACE "/+$" "" _sv_unity_up "${_sv_unity_up}")
  if(_sv_unity_up)
    add_compile_options(-fmacro-prefix-map=${CMAKE_BINARY_DIR}/${_sv_unity_up}/=
                        -fdebug-prefix-map=${CMAKE_BINARY_DIR}/${_sv_unity_up}/=)
  endif()
endif()

# sv_unity_library_sources(name out_var sources...)
# Writes the unity sources of library <name> under the build folder and sets
# out_var to them.
function(sv_unity_library_sources name out_var)
  set(_srcs ${ARGN})
  list(SORT _srcs)
  set(_dir "${CMAKE_BINARY_DIR}")
  set(_units "")
  list(LENGTH _srcs _total)
  set(_unit 0)
  foreach(_first RANGE 0 ${_total} ${SV_UNITY_SOURCES_BATCH})
    if(_first EQUAL _total)
      break()
    endif()
    list(SUBLIST _srcs ${_first} ${SV_UNITY_SOURCES_BATCH} _files)
    set(_text "// Made by the build: these sources compile as one unit.\n")
    foreach(_src IN LISTS _files)
      file(RELATIVE_PATH _rel "${_dir}" "${_src}")
      string(APPEND _text "#include \"${_rel}\"\n")
    endforeach()
    set(_file "${_dir}/${name}_unity_${_unit}.cpp")
    sv_write_if_changed("${_file}" "${_text}")
    list(APPEND _units "${_file}")
    math(EXPR _unit "${_unit} + 1")
  endforeach()
  set(${out_var} ${_units} PARENT_SCOPE)
endfunction()

# sv_add_library(name dir [DEPENDS libs...])
# Every .cpp under dir belongs to the library; a folder with headers only
# becomes an INTERFACE library.  Headers are included as "framework/...",
# "device/...", "editor/...", "platform/..." from src/.
function(sv_add_library name dir)
  cmake_parse_arguments(ARG "" "" "DEPENDS;EXCLUDE" ${ARGN})
  file(GLOB_RECURSE _srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.cpp)
  # EXCLUDE names sub-folders (relative to dir) that form libraries of their own.
  foreach(_sub IN LISTS ARG_EXCLUDE)
    list(FILTER _srcs EXCLUDE REGEX "^${CMAKE_SOURCE_DIR}/${dir}/${_sub}/")
  endforeach()
  if(_srcs)
    if(SV_UNITY_SOURCES)
      sv_unity_library_sources(${name} _srcs ${_srcs})
    endif()
    add_library(${name} STATIC ${_srcs})
    # The folder, for the layering check's link test (LibraryLayers.cmake).
    set_target_properties(${name} PROPERTIES SV_SOURCE_FOLDER ${dir})
    target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
    if(ARG_DEPENDS)
      target_link_libraries(${name} PUBLIC ${ARG_DEPENDS})
    endif()
  else()
    add_library(${name} INTERFACE)
    set_target_properties(${name} PROPERTIES SV_SOURCE_FOLDER ${dir})
    target_include_directories(${name} INTERFACE ${CMAKE_SOURCE_DIR}/src)
    if(ARG_DEPENDS)
      target_link_libraries(${name} INTERFACE ${ARG_DEPENDS})
    endif()
  endif()
endfunction()
