# Compiler, linker, cache and precompiled headers.

if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang" OR CMAKE_CXX_COMPILER_VERSION VERSION_LESS 19)
  message(FATAL_ERROR "Glimmerhall needs Clang 19 (GCC 12 miscompiles its coroutines): "
                      "configure with `cmake --preset dev`.")
endif()

set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bin)

# Line tables give the sanitizers their stack traces at a fraction of the cost of full debug
# information. For a debugger, configure with -DGLIMMERHALL_DEBUG_INFO=-g.
set(GLIMMERHALL_DEBUG_INFO -gline-tables-only CACHE STRING "Debug information of unoptimised builds")
set(CMAKE_CXX_FLAGS_DEBUG "")
set(CMAKE_CXX_FLAGS_RELEASE "")

# Sums wrap, and floats give the same bits everywhere: the server repeats the client's draws.
add_compile_options(-fwrapv -ffp-contract=off -Wall -Wextra -Werror -Wno-unused-parameter
  -Wno-missing-field-initializers -Wno-missing-designated-field-initializers -Wno-sign-compare
  -Wno-deprecated-declarations)  # libstdc++ 12's own std::stable_sort trips the last one
add_link_options(-fuse-ld=lld)
# The checkouts share one compiler cache, which hands an object to every checkout as the first one
# built it: its file names must not be that checkout's. Relative to the checkout, a test's failure
# and a stack trace name src/... wherever they run. The build folder, from which the line tables
# would reckon those names, is left out too. The cache leaves these paths out of what it compares,
# so checkouts at different paths still share their objects.
add_compile_options(-ffile-prefix-map=${PROJECT_SOURCE_DIR}/=
  -fdebug-prefix-map=${PROJECT_BINARY_DIR}=)
# Unoptimised programs are linked at a fixed address. A test program starts once for each of its
# tests, and one that relocated itself spent a third of its start on it, and linked slower. The
# players' build stays position-independent; the thread sanitizer needs it.
if(NOT CMAKE_BUILD_TYPE STREQUAL "Release" AND NOT GLIMMERHALL_SANITIZERS MATCHES "thread")
  add_link_options($<$<STREQUAL:$<TARGET_PROPERTY:TYPE>,EXECUTABLE>:-no-pie>)
endif()

# The developers' build links each layer once, as a shared library that all its programs load: the
# game's code is then one copy on disk rather than one in each of some fifty test programs (over
# 20 GB of them), and a change in a layer relinks that layer, not every program above it. The
# players' build links each program whole, as it ships.
if(CMAKE_BUILD_TYPE STREQUAL "Release")
  set(shared_by_default OFF)
else()
  set(shared_by_default ON)
endif()
option(GLIMMERHALL_SHARED_LAYERS "Link the layers as shared libraries" ${shared_by_default})
# Programs don't relink when only a library that they load has changed.
set(CMAKE_LINK_DEPENDS_NO_SHARED ON)

if(CMAKE_BUILD_TYPE STREQUAL "Release")
  set(game_flags -O2 -DNDEBUG)
else()
  set(game_flags -O0 ${GLIMMERHALL_DEBUG_INFO} -D_GLIBCXX_ASSERTIONS)
endif()
if(GLIMMERHALL_SANITIZERS)
  # The undefined-behaviour checks name their file as the compiler was given it, untouched by the
  # map above: they drop the checkout's folders instead, one more for the root. Checkouts as deep as
  # each other still share objects.
  string(REGEX MATCHALL "[^/]+" checkout_folders "${PROJECT_SOURCE_DIR}")
  list(LENGTH checkout_folders checkout_depth)
  math(EXPR checkout_depth "${checkout_depth} + 1")
  # The two checks left out double the size of the code and find nothing that the others don't.
  set(sanitizer_flags -fsanitize=${GLIMMERHALL_SANITIZERS})
  if(GLIMMERHALL_SANITIZERS MATCHES "undefined")
    # -fwrapv takes signed overflow out of the undefined-behaviour group, but a sum that wraps is
    # still a wrong number: named on its own, the check stays on, and stops at every wrap. The
    # generator's one deliberate wrap is exempt where it is written.
    list(APPEND sanitizer_flags -fsanitize=signed-integer-overflow)
  endif()
  list(APPEND sanitizer_flags -fno-sanitize=vptr,function -fno-sanitize-recover=all
    -fsanitize-undefined-strip-path-components=${checkout_depth})
endif()
if(GLIMMERHALL_SHARED_LAYERS)
  # The layers' objects go into shared libraries, and all share the precompiled headers.
  list(APPEND game_flags -fPIC)
endif()
list(APPEND game_flags ${sanitizer_flags} -pthread -DGLM_FORCE_CTOR_INIT
  -DGLIMMERHALL_DEBUG_BUILD=$<BOOL:${GLIMMERHALL_DEBUG_BUILD}>)

find_program(CCACHE ccache)
if(CCACHE)
  # Checkouts share one cache, so a source that changes while it compiles (a checkout switched or
  # rebased under a running build) must not be kept: ccache keeps nothing whose sources are newer
  # than the compilation's start, which is why the include files' times are not sloppy here. Were
  # they, such a result would be kept under the other content's key and served to every checkout.
  set(CMAKE_CXX_COMPILER_LAUNCHER env CCACHE_BASEDIR=${PROJECT_SOURCE_DIR} CCACHE_NOHASHDIR=1
    CCACHE_DEPEND=1 CCACHE_INODECACHE=1 CCACHE_SLOPPINESS=pch_defines,time_macros ${CCACHE})
endif()

# glimmerhall_precompile(name HEADERS ... [FLAGS ...])
# Makes the interface library `name`, which gives the game's flags, and those given after them, and
# a precompiled header of library headers. CMake's own support writes the checkout's path into the
# result; read from standard input, it comes out the same everywhere, so checkouts share their
# ccache entries.
function(glimmerhall_precompile name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "HEADERS;FLAGS")
  list(TRANSFORM arg_HEADERS PREPEND ${PROJECT_SOURCE_DIR}/ OUTPUT_VARIABLE headers)
  set(flags ${game_flags} ${arg_FLAGS})
  set(output ${PROJECT_BINARY_DIR}/${name}.pch)
  add_custom_command(OUTPUT ${output}
    COMMAND cat ${headers} | ${CMAKE_CXX_COMPILER} -std=c++20 -fwrapv -ffp-contract=off
            ${flags} -Wno-deprecated-declarations -fpch-instantiate-templates
            -Xclang -fno-pch-timestamp -MD -MF ${output}.d -x c++-header - -o ${output}
    WORKING_DIRECTORY /
    DEPENDS ${headers}
    DEPFILE ${output}.d
    COMMENT "Precompiling ${name}")
  add_custom_target(${name}-header DEPENDS ${output})

  add_library(${name} INTERFACE)
  add_dependencies(${name} ${name}-header)
  target_compile_options(${name} INTERFACE ${flags} "SHELL:-include-pch ${name}.pch")
  target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}
    ${PROJECT_BINARY_DIR}/generated)
  target_link_options(${name} INTERFACE ${sanitizer_flags})
endfunction()

glimmerhall_precompile(game-options HEADERS cmake/precompiled.h)
# The developers' build compiles the layers where the tests spend their time at -O1: a journey
# then runs in about a quarter of its time, and the tests save several times what the compiles
# cost. The game's own layer, whose compiles are the build's largest share while the journeys spend
# a sixth of their time in it, stays unoptimised, as do the tests. The frame pointers and every call's own
# frame are kept for the sanitizers' stacks. A debugger still has their lines, but not always their
# variables: to step through a layer, configure without it, e.g. -DGLIMMERHALL_OPTIMISED_LAYERS=.
set(GLIMMERHALL_OPTIMISED_LAYERS base engine protocol core client ui message-yaml server
  CACHE STRING "Layers that the developers' builds compile at -O1")
if(NOT CMAKE_BUILD_TYPE STREQUAL "Release")
  glimmerhall_precompile(optimised-options HEADERS cmake/precompiled.h
    FLAGS -O1 -fno-omit-frame-pointer -fno-optimize-sibling-calls)
endif()
glimmerhall_precompile(test-options HEADERS cmake/precompiled.h cmake/precompiled_tests.h)
# The tests' helpers in tests/support look through the whole scene every few frames of a journey,
# which unoptimised takes most of a journey's time. They are optimised, with the same sanitizers.
if(NOT CMAKE_BUILD_TYPE STREQUAL "Release")
  set(helper_flags -O1)
endif()
glimmerhall_precompile(helper-options HEADERS cmake/precompiled.h cmake/precompiled_tests.h
  FLAGS ${helper_flags})
