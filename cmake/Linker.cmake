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

# sv_pack_relocations(TARGET): the program's relative relocations packed
# (DT_RELR).  A position-independent program of this size carries about
# 110,000 of them; unpacked they are 2.6 MB that the loader reads, and keeps
# resident, at every start.  lld 14 cannot mark a packed program for glibc,
# so such a program is linked with the GNU linker, which can; where that
# cannot link and run a packed program the target keeps the default.
function(sv_pack_relocations target)
  if(SV_SANITIZE)
    return()
  endif()
  if(NOT DEFINED SV_HAVE_PACKED_RELOCS)
    include(CheckCXXSourceRuns)
    set(CMAKE_REQUIRED_LINK_OPTIONS -fuse-ld=bfd -Wl,-z,pack-relative-relocs)
    check_cxx_source_runs("int a = 1; int* p[] = {&a, &a}; int main() { return *p[0] + *p[1] == 2 ? 0 : 1; }"
                          SV_HAVE_PACKED_RELOCS)
    unset(CMAKE_REQUIRED_LINK_OPTIONS)
  endif()
  if(SV_HAVE_PACKED_RELOCS)
    target_link_options(${target} PRIVATE -fuse-ld=bfd -Wl,-z,pack-relative-relocs)
  endif()
endfunction()
