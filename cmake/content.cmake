# The content pipeline: `content-pack` builds content/ into the build folder, and `content` then
# checks it against the game's classes. See docs/content.md.

glimmerhall_glob(builder_sources tools/content_builder)
set(baking_sources src/engine/content/pack.cpp src/engine/graphics/halving.cpp
  src/engine/text/font_baker.cpp
  src/engine/text/font_file.cpp)
glimmerhall_tool(content-builder
  SOURCES tools/content_builder/main.cpp ${builder_sources} ${baking_sources}
          src/engine/storage/files.cpp src/base/folder_sync.cpp
  LINKS fmt::fmt yaml-cpp OpenSSL::Crypto ZLIB::ZLIB PkgConfig::FREETYPE PkgConfig::PNG
        PkgConfig::ZSTD Threads::Threads)

# Baked results are cached under a digest of the code that bakes them.
file(GLOB bakers tools/content_builder/art/*.cpp tools/content_builder/sound/*.cpp
  src/engine/text/font_file.h ${baking_sources})
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${bakers})
set(baker_version "")
foreach(baker IN LISTS bakers)
  file(MD5 ${baker} digest)
  string(MD5 baker_version ${baker_version}${digest})
endforeach()
set_source_files_properties(tools/content_builder/baked/bake_cache.cpp PROPERTIES
  COMPILE_DEFINITIONS BAKER_VERSION="${baker_version}")

# The list of files is a dependency too, so that deleting one is noticed.
file(GLOB_RECURSE content_sources CONFIGURE_DEPENDS content/*)
set(content_list ${PROJECT_BINARY_DIR}/content-files.txt)
file(CONFIGURE OUTPUT ${content_list} CONTENT "${content_sources}" @ONLY)

set(content_report ${PROJECT_BINARY_DIR}/content/problems.txt)
add_custom_command(OUTPUT ${content_report}
  COMMAND content-builder ${PROJECT_SOURCE_DIR}/content ${PROJECT_BINARY_DIR}/content
          ${content_report}
  DEPENDS content-builder ${content_list} ${content_sources}
  COMMENT "Building the content")
add_custom_target(content-pack DEPENDS ${content_report})

# What a first start plays on until its login is answered: the server's data, as a new player gets it.
set(bootstrap_folder ${PROJECT_BINARY_DIR}/content/generated)
set(bootstrap ${bootstrap_folder}/android_gamedata_bootstrap_en.bytes)
add_custom_command(OUTPUT ${bootstrap}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${bootstrap_folder}
  COMMAND glimmerhall-server --content-dir ${PROJECT_BINARY_DIR}/content --write-bootstrap ${bootstrap}
  DEPENDS glimmerhall-server ${content_report}
  COMMENT "Writing the bootstrap data")
add_custom_target(bootstrap-data DEPENDS ${bootstrap})
add_dependencies(bootstrap-data content-pack)

glimmerhall_program(content-checker
  SOURCES tools/content_checker/main.cpp tools/content_checker/code_references.cpp
  USES game LINKS yaml-cpp)
# The code is checked too, for the names that it passes, so it is run again when a source changes.
file(GLOB_RECURSE code_sources CONFIGURE_DEPENDS src/*.h src/*.cpp)
set(content_checked ${PROJECT_BINARY_DIR}/content-checked.stamp)
add_custom_command(OUTPUT ${content_checked}
  COMMAND content-checker ${PROJECT_BINARY_DIR}/content ${content_report}
          --code ${PROJECT_SOURCE_DIR}
  COMMAND ${CMAKE_COMMAND} -E touch ${content_checked}
  DEPENDS content-checker ${content_report} ${code_sources}
  COMMENT "Checking the content")
add_custom_target(content ALL DEPENDS ${content_checked})
add_dependencies(content content-pack)

# These test programs build content of their own. They are declared after this file is read.
function(glimmerhall_give_tests_the_builder)
  foreach(program test-assets test-engine-animation test-engine-content test-engine-graphics
      test-engine-ui test-core-content test-dormant-board
      test-game-shell test-platform)
    add_dependencies(${program} content-builder)
  endforeach()
endfunction()
cmake_language(DEFER CALL glimmerhall_give_tests_the_builder)
