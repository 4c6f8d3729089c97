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
