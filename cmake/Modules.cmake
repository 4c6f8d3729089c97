# SV_UNITY_SOURCES: a library compiles its sources a few at a time, as one
# unit each.  Most of a source's time goes into the headers it shares with
# its neighbours and into the inline and template code they expand to, which
# a unit reads and emits once.  A unit names its files by paths relative to
# itself, so that it reads the same in every clone (and the compiler cache
# sees the same source).  A file whose file-local names clash with a
# neighbour's is mended (the program's sources keep such helpers in names
# of their own), not left out.
option(SV_UNITY_SOURCES "Compile each library's sources in units of a few files each" ON)
set(SV_UNITY_SOURCES_BATCH 16 CACHE STRING "Library sources per unity source")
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

# sv_write_units(name out_var batch [TEST_LOCAL] sources...)
# Writes the sources, sorted, into units of <batch> files each under the
# build folder (<name>_unity_<n>.cpp) and sets out_var to the units.  A unit
# names its files by paths relative to itself, so that it reads the same in
# every clone (and the compiler cache sees the same source), and is written
# only when its text changes.  With TEST_LOCAL each file's SV_TEST_LOCAL
# names a namespace of the file's own (cmake/Testing.cmake).
function(sv_write_units name out_var batch)
  cmake_parse_arguments(ARG "TEST_LOCAL" "" "" ${ARGN})
  set(_srcs ${ARG_UNPARSED_ARGUMENTS})
  list(SORT _srcs)
  # Beside the build's other sources, so that a file's name in messages
  # (__FILE__) reads as when it compiles on its own.
  set(_dir "${CMAKE_BINARY_DIR}")
  set(_units "")
  list(LENGTH _srcs _total)
  set(_unit 0)
  foreach(_first RANGE 0 ${_total} ${batch})
    if(_first EQUAL _total)
      break()
    endif()
    list(SUBLIST _srcs ${_first} ${batch} _files)
    set(_text "// Made by the build: these files compile as one unit.\n")
    set(_count 0)
    foreach(_src IN LISTS _files)
      file(RELATIVE_PATH _rel "${_dir}" "${_src}")
      if(ARG_TEST_LOCAL)
        string(APPEND _text "#undef SV_TEST_LOCAL\n#define SV_TEST_LOCAL sv_local_${_unit}_${_count}\n")
      endif()
      string(APPEND _text "#include \"${_rel}\"\n")
      math(EXPR _count "${_count} + 1")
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
      # A source that includes Xlib's own headers compiles on its own: their
      # macros (None, Success, Bool ...) would reach the next file's headers.
      set(_alone "")
      set(_batch "")
      foreach(_src IN LISTS _srcs)
        file(READ "${_src}" _text)
        if(_text MATCHES "#include [<\"](X11/|gdk/gdkx\\.h)")
          list(APPEND _alone "${_src}")
        else()
          list(APPEND _batch "${_src}")
        endif()
      endforeach()
      sv_write_units(${name} _srcs ${SV_UNITY_SOURCES_BATCH} ${_batch})
      list(APPEND _srcs ${_alone})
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
