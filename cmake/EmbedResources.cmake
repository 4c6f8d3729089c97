# sv_write_if_changed(file content)
# Writes a generated source only when its text changes, so that nothing
# rebuilds for nothing.
function(sv_write_if_changed file content)
  set(_old "")
  if(EXISTS "${file}")
    file(READ "${file}" _old)
  endif()
  if(NOT _old STREQUAL content)
    file(WRITE "${file}" "${content}")
  endif()
endfunction()

# sv_embed_resources(<target>
#                    [SVXML <name> <file> [<name> <file> ...]]
#                    [GDIPLUS <file-or-folder> ...])
#
# Embeds files into <target> as program resources (a (type, name) table,
# framework/skin/ProgramResources.h):
#   SVXML    each <file> under the resource name <name> ("APP_SKINS",
#            "APP_STRINGS", "FRAMEWORK_STRINGS"), type "SVXML";
#   GDIPLUS  each file, and every *.png in each folder, type "GDIPLUS", named
#            after its file name: upper-cased, "." and blanks turned into "_"
#            ("combobox_normal.png" is "COMBOBOX_NORMAL_PNG").
# Relative paths are taken from the calling CMakeLists.txt's folder.
#
# Each call generates one source file for the target, holding the bytes of
# the files (pulled in by the assembler's .incbin when the target is built,
# so the data is never turned into C text) and the table, which registers
# itself when the program starts.  Changing a file rebuilds that source;
# adding a PNG to a listed folder re-runs the configuration.  Files inside the
# build tree may be outputs of the build (the caller orders the target after
# the step that makes them).  The target must
# link sv_skin (the registration lives there).

function(sv_embed_resources target)
  cmake_parse_arguments(ARG "" "" "SVXML;GDIPLUS" ${ARGN})
  if(ARG_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "sv_embed_resources: unexpected arguments ${ARG_UNPARSED_ARGUMENTS}")
  endif()

  set(_types "")
  set(_names "")
  set(_files "")

  list(LENGTH ARG_SVXML _count)
  math(EXPR _odd "${_count} % 2")
  if(_odd)
    message(FATAL_ERROR "sv_embed_resources: SVXML takes pairs of a name and a file")
  endif()
  while(ARG_SVXML)
    list(POP_FRONT ARG_SVXML _name _file)
    get_filename_component(_file "${_file}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
    list(APPEND _types "SVXML")
    list(APPEND _names "${_name}")
    list(APPEND _files "${_file}")
  endwhile()

  foreach(_item IN LISTS ARG_GDIPLUS)
    get_filename_component(_item "${_item}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
    if(IS_DIRECTORY "${_item}")
      file(GLOB _images CONFIGURE_DEPENDS "${_item}/*.png" "${_item}/*.PNG")
      list(SORT _images)
    else()
      set(_images "${_item}")
    endif()
    foreach(_image IN LISTS _images)
      get_filename_component(_base "${_image}" NAME)
      string(TOUPPER "${_base}" _name)
      string(REGEX REPLACE "[. ]" "_" _name "${_name}")
      list(APPEND _types "GDIPLUS")
      list(APPEND _names "${_name}")
      list(APPEND _files "${_image}")
    endforeach()
  endforeach()

  # One name per type.
  set(_seen "")
  foreach(_type _name IN ZIP_LISTS _types _names)
    if("${_type}/${_name}" IN_LIST _seen)
      message(FATAL_ERROR "sv_embed_resources: ${_type} resource ${_name} is given twice")
    endif()
    list(APPEND _seen "${_type}/${_name}")
  endforeach()

  # Symbols unique in the program: target name and call number.
  get_property(_calls TARGET ${target} PROPERTY SV_EMBED_RESOURCE_CALLS)
  if(NOT _calls)
    set(_calls 0)
  endif()
  math(EXPR _next "${_calls} + 1")
  set_property(TARGET ${target} PROPERTY SV_EMBED_RESOURCE_CALLS ${_next})
  string(MAKE_C_IDENTIFIER "sv_resource_${target}_${_calls}" _prefix)

  set(_asm "")
  set(_declarations "")
  set(_entries "")
  set(_index 0)
  foreach(_type _name _file IN ZIP_LISTS _types _names _files)
    # Files of the build tree may be made by the build itself.
    string(FIND "${_file}" "${CMAKE_BINARY_DIR}/" _in_build)
    if(NOT EXISTS "${_file}" AND NOT _in_build EQUAL 0)
      message(FATAL_ERROR "sv_embed_resources: ${_file} does not exist")
    endif()
    if(_file MATCHES "[\"\\\\\n]")
      message(FATAL_ERROR "sv_embed_resources: the path ${_file} cannot be embedded")
    endif()
    if(NOT _name MATCHES "^[A-Za-z0-9_]+$")
      message(FATAL_ERROR "sv_embed_resources: the name ${_name} is not a plain ASCII name")
    endif()
    set(_symbol "${_prefix}_${_index}")
    string(APPEND _asm
      "    \".globl ${_symbol}\\n\"\n"
      "    \".hidden ${_symbol}\\n\"\n"
      "    \".globl ${_symbol}_end\\n\"\n"
      "    \".hidden ${_symbol}_end\\n\"\n"
      "    \".balign 16\\n\"\n"
      "    \"${_symbol}:\\n\"\n"
      "    \".incbin \\\"${_file}\\\"\\n\"\n"
      "    \"${_symbol}_end:\\n\"\n"
      "    \".byte 0\\n\"\n")
    string(APPEND _declarations
      "extern \"C\" const unsigned char ${_symbol}[];\n"
      "extern \"C\" const unsigned char ${_symbol}_end[];\n")
    string(APPEND _entries "    {\"${_type}\", \"${_name}\", ${_symbol}, ${_symbol}_end},\n")
    math(EXPR _index "${_index} + 1")
  endforeach()

  if(_index EQUAL 0)
    message(FATAL_ERROR "sv_embed_resources: no files for ${target}")
  endif()

  set(_content
"// Generated by cmake/EmbedResources.cmake for ${target}; do not edit.
#include \"framework/skin/ProgramResources.h\"

// The bytes of each file, followed by one zero byte that is not part of it.
__asm__(
    \".pushsection .rodata.${_prefix},\\\"a\\\",@progbits\\n\"
${_asm}    \".popsection\\n\");

${_declarations}
namespace
{

const SV::ProgramResource kResources[] = {
${_entries}};

const SV::ProgramResourceTable kTable = {kResources, sizeof(kResources) / sizeof(kResources[0])};

// Registered when the program starts.
const bool kRegistered = (SV::RegisterProgramResources(kTable), true);

} // namespace

// Keeps the table reachable for the linker and the compiler.
extern \"C\" const SV::ProgramResourceTable* ${_prefix}_table()
{
    return kRegistered ? &kTable : nullptr;
}
")

  set(_output "${CMAKE_CURRENT_BINARY_DIR}/${target}_resources_${_calls}.cpp")
  sv_write_if_changed("${_output}" "${_content}")

  target_sources(${target} PRIVATE "${_output}")
  set_source_files_properties("${_output}" TARGET_DIRECTORY ${target} PROPERTIES OBJECT_DEPENDS "${_files}")
endfunction()
