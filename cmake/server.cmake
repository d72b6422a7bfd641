# The local server; see docs/server.md. It stands on the wire messages alone, without the engine.

glimmerhall_library(server FOLDERS server USES message-yaml
  LINKS PkgConfig::HTTPLIB PkgConfig::SQLITE OpenSSL::Crypto yaml-cpp)

# The client's own code for the draws that the server repeats, and for the account that a purchase
# names. Tests have it from `core`.
set(shared_with_client src/core/random/seeded_hash.cpp src/core/random/subtractive_generator.cpp
  src/core/text/obfuscated_account_id.cpp)

glimmerhall_program(glimmerhall-server SOURCES server/main.cpp ${shared_with_client} USES server)
