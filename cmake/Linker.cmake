# The linker: lld when it is installed (scripts/install-deps.sh installs it).
# The test programs are large and linked in every build; lld links them
# several times faster than the default linker.  SV_LINKER=default keeps the
# compiler's own choice.
set(SV_LINKER "lld" CACHE STRING "Linker to use: lld or default")
if(SV_LINKER STREQUAL "lld")
  find_program(SV_LLD ld.lld)
  if(SV_LLD)
    include(CheckCXXSourceCompiles)
    set(CMAKE_REQUIRED_LINK_OPTIONS -fuse-ld=lld)
    check_cxx_source_compiles("int main() { return 0; }" SV_HAVE_LLD)
    unset(CMAKE_REQUIRED_LINK_OPTIONS)
    if(SV_HAVE_LLD)
      add_link_options(-fuse-ld=lld)
      # The test programs' debug sections, compressed: a third of their size
      # on disk.
      add_link_options(-Wl,--compress-debug-sections=zlib)
      message(STATUS "Linker: lld")
    endif()
  endif()
endif()
