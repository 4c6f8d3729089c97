# The compiler cache: every build of every preset compiles through ccache
# when it is installed (scripts/install-deps.sh installs it), else through
# the plain compiler.
#
# A fresh clone in another folder hits what the developer's own builds put
# into the cache:
#   - CCACHE_BASEDIR (the repository's root) turns absolute paths below it
#     into relative ones before hashing;
#   - CCACHE_NOHASHDIR leaves the build folder out of the hash;
#   - the debug information names source paths relative to the root
#     (-fdebug-prefix-map), so an object cached from one folder is right in
#     any other.
# Everything else that decides an object (the compiler, every other flag,
# every header's content) stays in the hash: a changed header or definition
# compiles again.  The prefix maps are the exception: ccache leaves them out
# of the hash, so a change to them must come with a new CCACHE_NAMESPACE
# below, or objects made with the old maps come back.
#
# SV_COMPILER_CACHE=OFF builds without it.
option(SV_COMPILER_CACHE "Compile through ccache when it is installed" ON)
if(SV_COMPILER_CACHE)
  find_program(SV_CCACHE ccache)
endif()
if(SV_COMPILER_CACHE AND SV_CCACHE)
  # A broken ccache must not stop the build: it is tried once here.
  execute_process(COMMAND ${SV_CCACHE} --version RESULT_VARIABLE _sv_ccache_rc OUTPUT_QUIET ERROR_QUIET)
  if(_sv_ccache_rc EQUAL 0)
    # The cache's settings reach it through the environment; coreutils' env
    # starts several times faster than "cmake -E env", which counts over
    # some 1,500 compiles a run.
    find_program(SV_ENV env)
    if(SV_ENV)
      set(_sv_env ${SV_ENV})
    else()
      set(_sv_env ${CMAKE_COMMAND} -E env)
    endif()
    set(_sv_launcher ${_sv_env}
        CCACHE_BASEDIR=${CMAKE_SOURCE_DIR}
        CCACHE_NOHASHDIR=true
        CCACHE_MAXSIZE=12G
        CCACHE_NAMESPACE=sv-prefix-maps-2
        ${SV_CCACHE})
    set(CMAKE_C_COMPILER_LAUNCHER ${_sv_launcher})
    set(CMAKE_CXX_COMPILER_LAUNCHER ${_sv_launcher})
    add_compile_options(-fdebug-prefix-map=${CMAKE_SOURCE_DIR}/=)
    # The base folder makes ccache hand the compiler paths relative to the
    # build folder ("../../src/..."): source paths in messages are taken to
    # the repository's root from there as well.
    file(RELATIVE_PATH _sv_up ${CMAKE_BINARY_DIR} ${CMAKE_SOURCE_DIR})
    string(REGEX REPLACE "/+$" "" _sv_up "${_sv_up}")
    if(_sv_up)
      add_compile_options(-fmacro-prefix-map=${_sv_up}/= -fdebug-prefix-map=${_sv_up}/=)
    endif()
    message(STATUS "Compiler cache: ${SV_CCACHE}")
  else()
    message(STATUS "Compiler cache: ${SV_CCACHE} does not run; compiling without it")
  endif()
endif()
