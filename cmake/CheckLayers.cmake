# cmake -DSOURCE_DIR=<repository> [-DLIBRARIES=<build>/LibraryLayers.txt] -P CheckLayers.cmake
#
# The program is built in layers, each using only those below it (lowest
# first; folders under src/):
#
#    1  framework/objectbase
#    2  framework/containers
#    3  framework/runtime
#    4  platform services: platform (graphics, MIDI back-ends, folders, shell;
#       all of src/platform but window)
#    5  framework/skin, device (the keyboard's model and engine),
#       framework/midi (the MIDI transfer)
#    6  framework/render
#    7  framework/controlbase
#    8  framework/controls
#    9  platform/window (the GTK windowing)
#   10  editor/midi (the editor's MIDI manager)
#   11  editor/services (what the layers above use of the running
#       application: the engine, the MIDI manager, files dialogs, version)
#   12  editor/presets (preset files, binary export)
#   13  editor/panels/shared (what both screens' panels are made of)
#   14  editor/panels/daw, editor/panels/user (the two screens)
#   15  editor/dialogs
#   16  editor/view (the main control, the device view)
#   17  editor/app (the application, its start-up, the control type-name
#       table, the program host)
#   18  editor itself: the program's main
#   19  tools, bench, fuzz, tests
#
# A file belongs to the most specific folder of the table that holds it.
# Every project include ("framework/...", "platform/...", "device/...",
# "editor/...") must name a header of the file's own folder or of a folder
# in a lower layer; folders of one layer do not include one another.  A
# source folder under src/ that the table does not place, or an include of
# such a folder, fails too: a new folder takes its place in the table first.
#
# With LIBRARIES (written by the configure step, cmake/LibraryLayers.cmake:
# one line per library, "name folder dependency,dependency..."), every
# library may also link only libraries of lower layers.
#
# Prints each offending include or link and fails.  Where a lower layer
# needs something from a higher one (the list of control classes, say), the
# higher one hands it down at start-up.

cmake_minimum_required(VERSION 3.25)

if(NOT SOURCE_DIR)
  message(FATAL_ERROR "SOURCE_DIR is not set")
endif()

# Folder (relative to the repository, src/ folders without "src/") and its
# layer.
set(_layer_table
  framework/objectbase=1
  framework/containers=2
  framework/runtime=3
  platform=4
  framework/skin=5
  device=5
  framework/midi=5
  framework/render=6
  framework/controlbase=7
  framework/controls=8
  platform/window=9
  editor/midi=10
  editor/services=11
  editor/presets=12
  editor/panels/shared=13
  editor/panels/daw=14
  editor/panels/user=14
  editor/dialogs=15
  editor/view=16
  editor/app=17
  editor=18
  @tools=19
  @bench=19
  @fuzz=19
  @tests=19)

set(_folders "")
foreach(_entry IN LISTS _layer_table)
  string(REPLACE "=" ";" _entry "${_entry}")
  list(GET _entry 0 _folder)
  list(GET _entry 1 _rank)
  list(APPEND _folders ${_folder})
  set(_rank_${_folder} ${_rank})
endforeach()

# The most specific folder of the table holding path (a path under src/
# without "src/", or "@top/..." for the folders on top); empty when none.
function(_sv_layer_folder path out)
  set(_best "")
  set(_best_length 0)
  foreach(_folder IN LISTS _folders)
    if(path STREQUAL _folder OR path MATCHES "^${_folder}/")
      string(LENGTH "${_folder}" _length)
      if(_length GREATER _best_length)
        set(_best ${_folder})
        set(_best_length ${_length})
      endif()
    endif()
  endforeach()
  set(${out} "${_best}" PARENT_SCOPE)
endfunction()

set(_violations 0)
set(_checked_files 0)
set(_checked_includes 0)

set(_roots src tools bench fuzz tests)
foreach(_root IN LISTS _roots)
  file(GLOB_RECURSE _files LIST_DIRECTORIES false
       ${SOURCE_DIR}/${_root}/*.h ${SOURCE_DIR}/${_root}/*.hpp ${SOURCE_DIR}/${_root}/*.c
       ${SOURCE_DIR}/${_root}/*.cc ${SOURCE_DIR}/${_root}/*.cpp)
  if(_root STREQUAL "src" AND NOT _files)
    message(SEND_ERROR "No sources found under ${SOURCE_DIR}/src")
    math(EXPR _violations "${_violations} + 1")
  endif()
  foreach(_file IN LISTS _files)
    file(RELATIVE_PATH _rel ${SOURCE_DIR} ${_file})
    if(_root STREQUAL "src")
      string(REGEX REPLACE "^src/" "" _path "${_rel}")
    else()
      set(_path "@${_rel}")
    endif()
    get_filename_component(_dir "${_path}" DIRECTORY)
    _sv_layer_folder("${_dir}" _own)
    if(NOT _own)
      message("${_rel}: its folder has no place in the layer order")
      math(EXPR _violations "${_violations} + 1")
      continue()
    endif()
    math(EXPR _checked_files "${_checked_files} + 1")
    file(STRINGS ${_file} _includes
         REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<](framework|platform|device|editor)/")
    foreach(_line IN LISTS _includes)
      string(REGEX REPLACE "^[^\"<]*[\"<]([^\">]*)[\">].*$" "\\1" _included "${_line}")
      get_filename_component(_included_dir "${_included}" DIRECTORY)
      _sv_layer_folder("${_included_dir}" _target)
      math(EXPR _checked_includes "${_checked_includes} + 1")
      if(NOT _target)
        message("${_rel}: includes ${_included}, whose folder has no place in the layer order")
        math(EXPR _violations "${_violations} + 1")
      elseif(NOT _target STREQUAL _own AND NOT ${_rank_${_target}} LESS ${_rank_${_own}})
        message("${_rel}: ${_own} (layer ${_rank_${_own}}) includes ${_included} "
                "(${_target}, layer ${_rank_${_target}})")
        math(EXPR _violations "${_violations} + 1")
      endif()
    endforeach()
  endforeach()
endforeach()

set(_checked_libraries 0)
if(LIBRARIES)
  if(NOT EXISTS "${LIBRARIES}")
    message(FATAL_ERROR "${LIBRARIES} does not exist (configure the build first)")
  endif()
  file(STRINGS "${LIBRARIES}" _library_lines)
  # First every library's folder, then the links.
  set(_libraries "")
  foreach(_line IN LISTS _library_lines)
    string(REPLACE " " ";" _fields "${_line}")
    list(GET _fields 0 _name)
    list(GET _fields 1 _folder)
    string(REGEX REPLACE "^src/" "" _folder "${_folder}")
    _sv_layer_folder("${_folder}" _layer_folder)
    if(NOT _layer_folder)
      message("library ${_name} (${_folder}): its folder has no place in the layer order")
      math(EXPR _violations "${_violations} + 1")
      continue()
    endif()
    list(APPEND _libraries ${_name})
    set(_library_folder_${_name} ${_layer_folder})
  endforeach()
  foreach(_line IN LISTS _library_lines)
    string(REPLACE " " ";" _fields "${_line}")
    list(GET _fields 0 _name)
    list(LENGTH _fields _field_count)
    if(NOT _name IN_LIST _libraries OR _field_count LESS 3)
      continue()
    endif()
    math(EXPR _checked_libraries "${_checked_libraries} + 1")
    list(GET _fields 2 _dependencies)
    string(REPLACE "," ";" _dependencies "${_dependencies}")
    set(_own ${_library_folder_${_name}})
    foreach(_dependency IN LISTS _dependencies)
      if(NOT _dependency IN_LIST _libraries)
        continue()
      endif()
      set(_target ${_library_folder_${_dependency}})
      if(NOT _target STREQUAL _own AND NOT ${_rank_${_target}} LESS ${_rank_${_own}})
        message("library ${_name} (${_own}, layer ${_rank_${_own}}) links ${_dependency} "
                "(${_target}, layer ${_rank_${_target}})")
        math(EXPR _violations "${_violations} + 1")
      endif()
    endforeach()
  endforeach()
  if(_checked_libraries EQUAL 0)
    message("${LIBRARIES} lists no library")
    math(EXPR _violations "${_violations} + 1")
  endif()
endif()

if(_violations GREATER 0)
  message(FATAL_ERROR "${_violations} include(s) or link(s) reach above their layer")
endif()
message("Layering: ${_checked_includes} includes in ${_checked_files} files and the links of "
        "${_checked_libraries} libraries use only their own or lower layers: ok")
