# The wire messages: protoc checks the schemas, and the message generator turns its descriptors
# into the classes of the library `protocol`. See docs/protocol.md.

find_program(PROTOC protoc REQUIRED)

file(GLOB generator_sources CONFIGURE_DEPENDS tools/message_generator/*.cpp)
glimmerhall_tool(message-generator SOURCES ${generator_sources} LINKS PkgConfig::PROTOBUF fmt::fmt)

file(GLOB_RECURSE schemas CONFIGURE_DEPENDS RELATIVE ${PROJECT_SOURCE_DIR}/src
  src/protocol/messages/*.proto)
file(GLOB_RECURSE schema_inputs CONFIGURE_DEPENDS src/protocol/*.proto src/protocol/*.partial.h)

set(generated ${PROJECT_BINARY_DIR}/generated)
set(message_descriptors ${generated}/messages.descriptors)
set(message_sources ${generated}/protocol/registry.gen.cpp)
set(message_headers)
foreach(schema IN LISTS schemas)
  string(REGEX REPLACE "\\.proto$" ".gen.h" header ${schema})
  string(REGEX MATCH "^protocol/messages/[^/.]+" family ${schema})
  list(APPEND message_headers ${generated}/${header})
  list(APPEND message_sources ${generated}/${family}.gen.cpp)
endforeach()
list(REMOVE_DUPLICATES message_sources)

# The generator leaves unchanged files alone, so only the descriptors tell when it last ran.
file(MAKE_DIRECTORY ${generated})
add_custom_command(OUTPUT ${message_descriptors}
  BYPRODUCTS ${message_headers} ${message_sources}
  COMMAND ${PROTOC} -I. --include_imports --include_source_info -o ${message_descriptors}
          protocol/options.proto ${schemas}
  COMMAND message-generator ${message_descriptors} . ${generated}
  WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}/src
  DEPENDS message-generator ${schema_inputs}
  COMMENT "Generating the wire messages")
add_custom_target(generate-messages DEPENDS ${message_descriptors})
add_dependencies(messages generate-messages)

target_sources(protocol PRIVATE ${message_sources})
# The field tables hold the offsets of members of classes with virtual bases, which Clang supports.
# Checks for undefined behaviour would nearly double this code, which only calls the runtime.
set_source_files_properties(${message_sources} PROPERTIES
  COMPILE_OPTIONS "-Wno-invalid-offsetof;-fno-sanitize=undefined")

# Messages written as YAML, for the local server and the tests. The game doesn't link it.
glimmerhall_library(message-yaml FOLDERS src/message_yaml USES protocol LINKS yaml-cpp)
