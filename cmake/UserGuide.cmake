# sv_add_user_guide(TARGET <name>
#                   SOURCE <guide.txt>
#                   IMAGES_DIR <folder>
#                   OUTPUT <guide.pdf>
#                   [FOOTER <text>]
#                   [DEPENDS <files or targets>...])
#
# Makes the user guide at build time: runs the user-guide tool
# (tools/user-guide) on SOURCE, with the pictures from IMAGES_DIR, into
# OUTPUT, and adds the target <name>, built by default, that stands for it.
# FOOTER replaces the footer text (default: the guide's title).
#
# The PDF is made again when the source, the tool, a file given in DEPENDS or
# a picture that the source names changes.  Pictures made by the build go in
# DEPENDS (the files, or the target that makes them), so that they are made
# first; a picture that the source names and that exists when the project is
# configured is followed without being listed.  Editing the source re-runs
# the configuration, which reads the picture names again.
#
# Relative SOURCE and IMAGES_DIR are taken from the calling CMakeLists.txt's
# folder, a relative OUTPUT from its build folder.  A failure of the tool
# (a missing picture, say) fails the build with its one-line message and
# leaves any earlier PDF as it was.

function(sv_add_user_guide)
  cmake_parse_arguments(ARG "" "TARGET;SOURCE;IMAGES_DIR;OUTPUT;FOOTER" "DEPENDS" ${ARGN})
  if(ARG_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "sv_add_user_guide: unexpected arguments ${ARG_UNPARSED_ARGUMENTS}")
  endif()
  foreach(_required TARGET SOURCE IMAGES_DIR OUTPUT)
    if(NOT ARG_${_required})
      message(FATAL_ERROR "sv_add_user_guide: ${_required} is needed")
    endif()
  endforeach()

  get_filename_component(_source "${ARG_SOURCE}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
  get_filename_component(_images "${ARG_IMAGES_DIR}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
  get_filename_component(_output "${ARG_OUTPUT}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_BINARY_DIR}")
  if(NOT EXISTS "${_source}")
    message(FATAL_ERROR "sv_add_user_guide: the source ${_source} does not exist")
  endif()

  # The pictures the source names: "![Caption](name.png)" lines.
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${_source}")
  file(STRINGS "${_source}" _picture_lines REGEX "^!\\[.*\\]\\([^)]+\\)[ \t\r]*$")
  set(_pictures "")
  foreach(_line IN LISTS _picture_lines)
    string(REGEX REPLACE "^.*\\]\\(([^)]+)\\)[ \t\r]*$" "\\1" _name "${_line}")
    set(_picture "${_images}/${_name}")
    if(EXISTS "${_picture}")
      list(APPEND _pictures "${_picture}")
    endif()
  endforeach()

  set(_footer "")
  if(DEFINED ARG_FOOTER)
    set(_footer --footer "${ARG_FOOTER}")
  endif()

  get_filename_component(_output_dir "${_output}" DIRECTORY)
  get_filename_component(_output_name "${_output}" NAME)
  add_custom_command(
    OUTPUT "${_output}"
    COMMAND ${CMAKE_COMMAND} -E make_directory "${_output_dir}"
    COMMAND user-guide --source "${_source}" --images "${_images}" --out "${_output}" ${_footer}
    DEPENDS user-guide "${_source}" ${_pictures} ${ARG_DEPENDS}
    COMMENT "Making the user guide ${_output_name}"
    VERBATIM)
  add_custom_target(${ARG_TARGET} ALL DEPENDS "${_output}")
endfunction()
