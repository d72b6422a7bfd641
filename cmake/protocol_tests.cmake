# The wire protocol against outside judges: libprotobuf and libFuzzer.

target_link_libraries(test-protocol-reference PRIVATE PkgConfig::PROTOBUF)
target_compile_definitions(test-protocol-reference PRIVATE
  GLIMMERHALL_MESSAGE_DESCRIPTORS="${message_descriptors}")

# The fuzzer steers by coverage, so it has its own build of the library. The tests run it briefly;
# for longer, run bin/fuzz-wire -max_total_time=600.
if(GLIMMERHALL_SANITIZERS MATCHES "address")
  glimmerhall_library(protocol-fuzzing FOLDERS src/protocol SOURCES ${message_sources} USES base)
  add_dependencies(protocol-fuzzing messages)
  target_compile_options(protocol-fuzzing PRIVATE -fsanitize-coverage=inline-8bit-counters,pc-table)

  glimmerhall_program(fuzz-wire USES protocol-fuzzing
    SOURCES tests/fuzz/wire_fuzzer.cpp tests/support/protocol/random_message.cpp)
  target_link_options(fuzz-wire PRIVATE -fsanitize=fuzzer)
  set_target_properties(fuzz-wire PROPERTIES EXCLUDE_FROM_ALL ON)
  add_dependencies(tests fuzz-wire)
  add_test(NAME WireFuzzer COMMAND fuzz-wire -seed=1 -runs=10000 -timeout=60 -verbosity=0)
  set_tests_properties(WireFuzzer PROPERTIES LABELS unit)
endif()

# The Wire benchmarks race libprotobuf's generated code. Its copy of the schemas is moved to the
# package Reference, so that none of its names meets one of ours.
set(reference ${generated}/reference)
set(reference_schemas)
set(wanted protocol/messages/bingo/lobby/room.proto protocol/messages/bingo/app_constants.proto)
while(wanted)
  list(POP_FRONT wanted schema)
  if(NOT schema IN_LIST reference_schemas)
    list(APPEND reference_schemas ${schema})
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS src/${schema})
    file(READ src/${schema} text)
    string(REGEX MATCHALL "protocol/[a-z0-9_/]+\\.proto" imports "${text}")
    list(APPEND wanted ${imports})
    string(REPLACE Tarnix Reference text "${text}")
    file(CONFIGURE OUTPUT ${reference}/${schema} CONTENT "${text}" @ONLY)
  endif()
endwhile()

list(TRANSFORM reference_schemas PREPEND ${reference}/)
list(TRANSFORM reference_schemas REPLACE "proto$" pb.cc OUTPUT_VARIABLE reference_sources)
list(TRANSFORM reference_schemas REPLACE "proto$" pb.h OUTPUT_VARIABLE reference_headers)
add_custom_command(OUTPUT ${reference_sources} ${reference_headers}
  COMMAND ${PROTOC} -I${reference} --cpp_out=${reference} ${reference_schemas}
  DEPENDS ${reference_schemas}
  COMMENT "Generating the reference messages")
add_library(reference-messages STATIC EXCLUDE_FROM_ALL ${reference_sources})
target_compile_options(reference-messages PRIVATE -w "$<$<CONFIG:Release>:-O2;-DNDEBUG>")
target_include_directories(reference-messages SYSTEM PUBLIC ${reference})
target_link_libraries(reference-messages PUBLIC PkgConfig::PROTOBUF)

target_link_libraries(glimmerhall-bench PRIVATE reference-messages)
