# The wire protocol against outside judges: libprotobuf and libFuzzer.

target_link_libraries(test-protocol-reference PRIVATE PkgConfig::PROTOBUF)
target_compile_definitions(test-protocol-reference PRIVATE
  GLIMMERHALL_MESSAGE_DESCRIPTORS="${message_descriptors}"
  GLIMMERHALL_SERVER_SCHEMAS="${PROJECT_SOURCE_DIR}/tests/protocol/reference/server_schemas.txt")

# The fuzzers steer by coverage: the developers' build of the code that they try, the wire layer
# and the server, counts the edges that it takes, at a cost to the tests that is lost in their
# noise, rather than being compiled a second time for them alone. The tests run each briefly, among
# the first as they take as long as a journey, and replay the inputs that they once failed on;
# ./check runs them for half a minute, and docs/reliability.md says how to run them for longer.
if(GLIMMERHALL_SANITIZERS MATCHES "address")
  target_compile_options(protocol PRIVATE -fsanitize-coverage=inline-8bit-counters,pc-table)
  target_compile_options(server PRIVATE -fsanitize-coverage=inline-8bit-counters,pc-table)

  glimmerhall_program(fuzz-wire USES protocol
    SOURCES tests/fuzz/wire_fuzzer.cpp tests/support/protocol/random_message.cpp)
  target_link_options(fuzz-wire PRIVATE -fsanitize=fuzzer)
  set_target_properties(fuzz-wire PROPERTIES EXCLUDE_FROM_ALL ON)
  add_dependencies(tests fuzz-wire)
  add_test(NAME WireFuzzer COMMAND fuzz-wire -seed=1 -runs=10000 -timeout=60 -verbosity=0)
  set_tests_properties(WireFuzzer PROPERTIES LABELS unit)
  glimmerhall_kept_cost(WireFuzzer)

  glimmerhall_program(fuzz-server USES server
    SOURCES tests/fuzz/server_fuzzer.cpp tests/support/protocol/random_message.cpp
      ${shared_with_client})
  target_link_options(fuzz-server PRIVATE -fsanitize=fuzzer)
  set_target_properties(fuzz-server PROPERTIES EXCLUDE_FROM_ALL ON)
  glimmerhall_needs_content(fuzz-server)
  add_dependencies(tests fuzz-server)
  add_test(NAME ServerFuzzer COMMAND fuzz-server -seed=1 -runs=300 -timeout=60 -verbosity=0)
  set_tests_properties(ServerFuzzer PROPERTIES LABELS unit)
  glimmerhall_kept_cost(ServerFuzzer)

  # What the fuzzers once found, each input run once.
  foreach(fuzzer wire server)
    add_test(NAME KeptFuzzerInputs.${fuzzer}
      COMMAND fuzz-${fuzzer} -runs=0 ${PROJECT_SOURCE_DIR}/tests/fuzz/inputs/${fuzzer})
    set_tests_properties(KeptFuzzerInputs.${fuzzer} PROPERTIES LABELS unit)
    glimmerhall_kept_cost(KeptFuzzerInputs.${fuzzer})
  endforeach()
endif()

# The Wire benchmarks race libprotobuf's generated code on the answer to a login. Its copy of the
# schemas is moved to the package Reference, so that none of its names meets one of ours. These are
# the schemas of the models that a login sends; the benchmark names any that is missing.
set(reference ${generated}/reference)
set(reference_schemas)
set(wanted)
foreach(schema core/api/login core/game_context core/self_describing core/response
    core/app_versions core/assets/content_packages core/assets/prefab_preload core/level_schedule
    core/quests/quest_progress core/user/user_stats core/currency live_ops/shop/store_product
    bingo/achievements bingo/app_constants bingo/app_user_info bingo/lobby/room
    bingo/lobby/schedules bingo/lobby/visits bingo/lobby/world bingo/power_ups/power_up
    bingo/round/game_data bingo/round/sound_definitions bingo/round/special_tile
    bingo/setup/bet_modes bingo/setup/game_type bingo/setup/waiting_tips bingo/shop/app_item
    bingo/shop/app_item_list bingo/shop/slots bingo/win_pattern bingo/round/collectibles
    features/customization features/mystery_box bingo/lobby/room_mastery
    dormant/puzzle/energy_promotion dormant/puzzle/gate dormant/puzzle/level core/quests/quest
    core/user/friends core/user/news features/friend_profile features/pathfinding
    features/task_chain features/tournament_bracket features/tournament_config
    features/tournament_leaderboard features/tournament_user live_ops/app_request live_ops/notice
    live_ops/promotion_ads dormant/puzzle/events/king_of_the_hill live_ops/rewarded_video
    live_ops/shop/bundle_pack live_ops/shop/reward_group_bundle live_ops/tutorial
    live_ops/tutorial_progress)
  list(APPEND wanted protocol/messages/${schema}.proto)
endforeach()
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
# Objects rather than an archive: the benchmark finds the types by name, so nothing refers to them.
add_library(reference-messages OBJECT EXCLUDE_FROM_ALL ${reference_sources})
target_compile_options(reference-messages PRIVATE -w "$<$<CONFIG:Release>:-O2;-DNDEBUG>")
target_include_directories(reference-messages SYSTEM PUBLIC ${reference})
target_link_libraries(reference-messages PUBLIC PkgConfig::PROTOBUF)

target_link_libraries(glimmerhall-bench PRIVATE reference-messages)
