# How libraries, programs and tools are declared.

# Every .cpp below the folders, but for each program's main.cpp.
function(glimmerhall_glob result)
  list(TRANSFORM ARGN APPEND /*.cpp OUTPUT_VARIABLE patterns)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${patterns})
  list(FILTER sources EXCLUDE REGEX "/main\\.cpp$")
  set(${result} ${sources} PARENT_SCOPE)
endfunction()

# The libraries named and all that they use.
function(glimmerhall_closure result)
  set(closure ${ARGN})
  foreach(library IN LISTS ARGN)
    get_property(used TARGET ${library} PROPERTY GLIMMERHALL_USES)
    list(APPEND closure ${used})
  endforeach()
  list(REMOVE_DUPLICATES closure)
  set(${result} ${closure} PARENT_SCOPE)
endfunction()

# Code that includes wire messages waits for the target `messages`, which generates their headers.
add_custom_target(messages)
function(glimmerhall_wait_for_messages target)
  if("protocol" IN_LIST ARGN)
    add_dependencies(${target} messages)
  endif()
endfunction()

# A library's sources are compiled a few to a file (GLIMMERHALL_UNITY_BATCH of them, 0 for one by
# one): each file's headers are then read, and their inline code compiled, once for the few, which
# is most of a build's time. The players' build takes 8 to a file; the developers' build 4, so that
# an edit recompiles only a few neighbours with it. A batch holds sources of one folder, three
# levels deep (src/features/shop), so that a new source moves only its own folder's batches. The
# files name the sources relative to the checkout, so that checkouts still share their compiler
# cache. A source whose file-local names clash with a neighbour's is compiled alone:
# cmake/unity.cmake lists them.
set(GLIMMERHALL_UNITY_BATCH 4 CACHE STRING "Sources compiled together in one file; 0 for none")
include(cmake/unity.cmake)

# glimmerhall_batch(result name size sources...)
# The batches are cut before the sources compiled alone are taken out, so that taking one out
# changes no other batch.
function(glimmerhall_batch result name size)
  set(batches)
  set(folders)
  foreach(source IN LISTS ARGN)
    file(RELATIVE_PATH relative ${PROJECT_SOURCE_DIR} ${source})
    if(relative MATCHES "^\\.\\.")
      list(APPEND batches ${source})
      continue()
    endif()
    string(REGEX MATCH "^([^/]+/)?([^/]+/)?([^/]+/)?" folder ${relative})
    string(REPLACE / - folder ${folder})
    list(APPEND folders ${folder})
    list(APPEND in_${folder} ${relative})
  endforeach()
  list(REMOVE_DUPLICATES folders)
  foreach(folder IN LISTS folders)
    set(index 0)
    set(position 0)
    set(batch)
    list(LENGTH in_${folder} left)
    foreach(relative IN LISTS in_${folder})
      if(relative IN_LIST glimmerhall_compiled_alone)
        list(APPEND batches ${PROJECT_SOURCE_DIR}/${relative})
      else()
        list(APPEND batch "#include \"${relative}\"")
      endif()
      math(EXPR position "${position} + 1")
      math(EXPR left "${left} - 1")
      if(position EQUAL size OR left EQUAL 0)
        if(batch)
          list(JOIN batch "\n" lines)
          set(file ${PROJECT_BINARY_DIR}/batches/${name}/${folder}${index}.cpp)
          file(CONFIGURE OUTPUT ${file}
            CONTENT "// Made by the build from the sources below.\n${lines}\n")
          list(APPEND batches ${file})
        endif()
        set(batch)
        set(position 0)
        math(EXPR index "${index} + 1")
      endif()
    endforeach()
  endforeach()
  set(${result} ${batches} PARENT_SCOPE)
endfunction()

# glimmerhall_library(name [TEST|HELPER|OBJECTS] FOLDERS ... [SOURCES ...] [USES ours...]
#                     [LINKS theirs...])
# HELPER is for the tests' helpers, which are compiled as tests are but optimised. They, TEST
# libraries and those marked OBJECTS (a build of a layer for one program) are linked into each
# program that uses them; the layers themselves go by GLIMMERHALL_SHARED_LAYERS.
function(glimmerhall_library name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "TEST;HELPER;OBJECTS" "" "FOLDERS;SOURCES;USES;LINKS")
  set(sources ${arg_SOURCES})
  if(arg_FOLDERS)
    glimmerhall_glob(found ${arg_FOLDERS})
    list(APPEND sources ${found})
  endif()
  if(NOT sources)
    set(sources ${PROJECT_BINARY_DIR}/empty.cpp)
    file(CONFIGURE OUTPUT ${sources} CONTENT "")
  endif()
  if(GLIMMERHALL_UNITY_BATCH GREATER 1)
    glimmerhall_batch(sources ${name} ${GLIMMERHALL_UNITY_BATCH} ${sources})
  endif()
  add_library(${name} OBJECT EXCLUDE_FROM_ALL ${sources})
  set(options game-options)
  if(name IN_LIST GLIMMERHALL_OPTIMISED_LAYERS AND TARGET optimised-options)
    set(options optimised-options)
  endif()
  if(arg_TEST)
    set(options test-options)
  elseif(arg_HELPER)
    set(options helper-options)
  endif()
  target_link_libraries(${name} PRIVATE ${options} ${arg_LINKS})
  glimmerhall_closure(used ${arg_USES})
  set_target_properties(${name} PROPERTIES GLIMMERHALL_USES "${used}" GLIMMERHALL_LINKS "${arg_LINKS}")
  glimmerhall_wait_for_messages(${name} ${name} ${used})

  if(GLIMMERHALL_SHARED_LAYERS AND NOT (arg_TEST OR arg_HELPER OR arg_OBJECTS))
    add_library(${name}-shared SHARED EXCLUDE_FROM_ALL $<TARGET_OBJECTS:${name}>)
    set_target_properties(${name}-shared PROPERTIES OUTPUT_NAME glimmerhall-${name}
      LIBRARY_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/lib)
    list(TRANSFORM arg_USES APPEND -shared OUTPUT_VARIABLE below)
    target_link_libraries(${name}-shared PRIVATE game-options ${below} ${arg_LINKS})
    # Packed, its millions of relocations against its own addresses are a few megabytes for each
    # program to read as it starts, not a hundred.
    target_link_options(${name}-shared PRIVATE -Wl,-z,pack-relative-relocs)
  endif()
endfunction()

# glimmerhall_program(name [TEST] SOURCES ... USES ours... [LINKS theirs...])
function(glimmerhall_program name)
  cmake_parse_arguments(PARSE_ARGV 1 arg TEST "" "SOURCES;USES;LINKS")
  add_executable(${name} ${arg_SOURCES})
  target_link_libraries(${name} PRIVATE $<IF:$<BOOL:${arg_TEST}>,test-options,game-options>
    ${arg_LINKS})
  glimmerhall_closure(used ${arg_USES})
  foreach(library IN LISTS used)
    if(TARGET ${library}-shared)
      target_link_libraries(${name} PRIVATE ${library}-shared)
    else()
      target_sources(${name} PRIVATE $<TARGET_OBJECTS:${library}>)
    endif()
    get_property(links TARGET ${library} PROPERTY GLIMMERHALL_LINKS)
    list(TRANSFORM links REPLACE ".+" "$<LINK_ONLY:\\0>")
    target_link_libraries(${name} PRIVATE ${links})
  endforeach()
  glimmerhall_wait_for_messages(${name} ${used})
endfunction()

# glimmerhall_tool(name SOURCES ... [LINKS theirs...])
# A program that the build itself runs: optimised and without sanitizers in every preset.
function(glimmerhall_tool name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "SOURCES;LINKS")
  add_executable(${name} ${arg_SOURCES})
  target_compile_options(${name} PRIVATE -O2 -DGLM_FORCE_CTOR_INIT)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${arg_LINKS})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/tools)
endfunction()

# The packed content, not its check: one broken template shouldn't keep every program from linking.
function(glimmerhall_needs_content target)
  add_dependencies(${target} content-pack)
endfunction()
