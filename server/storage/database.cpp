/*
 * Wraps one SQLite connection so that failed calls surface as `IoError` and prepared statements
 * are reused. A query goes through `Execute`, which finds or prepares its statement, binds the
 * arguments and makes the first step; the query methods then copy the columns out before the
 * `Statement` handle resets it. The connection also gets two SQL functions that share
 * `CheckedText`: one digests a row's values for storing, the other digests them again and
 * compares. Nothing here locks, so callers must take turns.
 */
#include "server/storage/database.h"

#include <sqlite3.h>

#include <string>

#include "base/errors.h"
#include "base/format.h"
#include "server/storage/digest.h"

namespace Tarnix::Server {
namespace {

constexpr int kBusyTimeoutMilliseconds = 5000;

/// The text that a row's check digests: each value by its kind and its length, so that no two rows
/// of different values give one text.
std::string CheckedText(int count, sqlite3_value** values) {
  // The integer 258 gives 'i' and the bytes 2, 1, 0, 0, 0, 0, 0, 0; NULL gives 'n'. The texts
  // "ab", "c" give "b2:abb1:c", while "a", "bc" give "b1:ab2:bc". Stored checks are digests of
  // this form, so a change to it makes them fail.
  std::string text;
  for (int at = 0; at < count; ++at) {
    sqlite3_value* value = values[at];
    switch (sqlite3_value_type(value)) {
      case SQLITE_INTEGER: {
        text += 'i';
        const auto number = static_cast<uint64_t>(sqlite3_value_int64(value));
        for (int shift = 0; shift < 64; shift += 8) text += static_cast<char>(number >> shift);
        break;
      }
      case SQLITE_NULL:
        text += 'n';
        break;
      default: {
        // A text and a blob of the same bytes are one value: the columns' affinity may turn one
        // into the other, and the bytes are what the check guards.
        const auto* bytes = static_cast<const char*>(sqlite3_value_blob(value));
        const int size = sqlite3_value_bytes(value);
        text += 'b' + std::to_string(size) + ':';
        // An empty value may come as a null pointer; it still adds "b0:", which keeps it apart
        // from NULL.
        if (bytes) text.append(bytes, size);
        break;
      }
    }
  }
  return text;
}

// SQLite has to copy the digest, because the string ends with the statement.
void RowCheck(sqlite3_context* context, int count, sqlite3_value** values) {
  sqlite3_result_text(context, Digest(CheckedText(count, values)).c_str(), -1, SQLITE_TRANSIENT);
}

/// A row's key, as a refusal names it.
std::string KeyText(int count, sqlite3_value** values) {
  std::string text;
  for (int at = 0; at < count; ++at) {
    if (!text.empty()) text += ", ";
    sqlite3_value* value = values[at];
    if (sqlite3_value_type(value) == SQLITE_INTEGER) {
      text += std::to_string(sqlite3_value_int64(value));
    } else if (sqlite3_value_type(value) == SQLITE_TEXT) {
      text += reinterpret_cast<const char*>(sqlite3_value_text(value));
    } else {
      text += Format("{0} bytes", sqlite3_value_bytes(value));
    }
  }
  return text;
}

/// checked(check, table, columns...): the last column, when the row's check is the one that its
/// table and columns give; else the query fails.
void Checked(sqlite3_context* context, int count, sqlite3_value** values) {
  if (count < 3) {
    sqlite3_result_error(context, "checked() takes a check, a table and a value at least", -1);
    return;
  }
  // Skipping the check itself leaves the same arguments that `row_check` took. For `checked(check,
  // 'devices', digest, player)` the count is 4: three values are digested, `values[3]` is the
  // result, and a refusal names only `values[2]`.
  const std::string expected = Digest(CheckedText(count - 1, values + 1));
  const auto* check = reinterpret_cast<const char*>(sqlite3_value_text(values[0]));
  // A row whose check is NULL is refused too.
  if (check && expected == check) {
    sqlite3_result_value(context, values[count - 1]);
    return;
  }
  const std::string refusal = Format(
      "A row of {0} ({1}) fails its check: the file changed after the server wrote it",
      reinterpret_cast<const char*>(sqlite3_value_text(values[1])), KeyText(count - 3, values + 2));
  sqlite3_result_error(context, refusal.c_str(), -1);
}

struct Binder {
  int operator()(int64_t number) const { return sqlite3_bind_int64(statement, index, number); }
  int operator()(std::string_view text) const {
    // An empty view may hold a null pointer, which SQLite would bind as NULL instead of an empty
    // text.
    return sqlite3_bind_text(statement, index, text.empty() ? "" : text.data(), text.size(),
                             SQLITE_TRANSIENT);
  }
  int operator()(std::span<const uint8_t> bytes) const {
    if (bytes.empty()) return sqlite3_bind_zeroblob(statement, index, 0);  // not NULL
    return sqlite3_bind_blob(statement, index, bytes.data(), bytes.size(), SQLITE_TRANSIENT);
  }

  sqlite3_stmt* statement;
  int index;
};

}  // namespace

Database::Transaction::Transaction(Database& database) : _database(&database) {
  // IMMEDIATE takes the write lock now, so a wait for another writer happens here and not halfway
  // through the changes. If it throws, no destructor runs and nothing is rolled back.
  database.RunScript("BEGIN IMMEDIATE");
}

Database::Transaction::~Transaction() {
  // Called directly, without `Check`, since a throw from a destructor would end the process.
  if (_database) sqlite3_exec(_database->_connection.get(), "ROLLBACK", nullptr, nullptr, nullptr);
}

void Database::Transaction::Commit() {
  _database->RunScript("COMMIT");
  // Cleared only after COMMIT succeeds: if that throws, the destructor still rolls back.
  _database = nullptr;
}

Database::Database(const std::string& path, bool create) : _connection(nullptr, sqlite3_close) {
  sqlite3* connection = nullptr;
  const int flags = SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0);
  const int result = sqlite3_open_v2(path.c_str(), &connection, flags, nullptr);
  // SQLite usually hands out a connection even when opening fails; owning it first gets it closed
  // after its message is read.
  _connection.reset(connection);
  if (result != SQLITE_OK) {
    throw IoError(std::string("Cannot open the database ") + path + ": " +
                  sqlite3_errmsg(connection));
  }
  sqlite3_busy_timeout(connection, kBusyTimeoutMilliseconds);
  constexpr int kPure = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
  Check(sqlite3_create_function(connection, "row_check", -1, kPure, nullptr, RowCheck, nullptr,
                                nullptr));
  Check(sqlite3_create_function(connection, "checked", -1, kPure, nullptr, Checked, nullptr,
                                nullptr));
}

Database::~Database() {
  // `sqlite3_close` refuses a connection that still has statements, and `_connection` is closed
  // only after this body.
  for (const auto& [sql, statement] : _prepared) sqlite3_finalize(statement);
}

void Database::RunScript(const char* sql) {
  Check(sqlite3_exec(_connection.get(), sql, nullptr, nullptr, nullptr));
}

void Database::Run(const char* sql, Arguments arguments) {
  Execute(sql, arguments);
}

std::optional<int64_t> Database::QueryNumber(const char* sql, Arguments arguments) {
  const Statement row = Execute(sql, arguments);
  if (!row) return std::nullopt;
  return sqlite3_column_int64(row.get(), 0);
}

std::optional<std::vector<uint8_t>> Database::QueryBytes(const char* sql, Arguments arguments) {
  const Statement row = Execute(sql, arguments);
  if (!row) return std::nullopt;
  const auto* bytes = static_cast<const uint8_t*>(sqlite3_column_blob(row.get(), 0));
  // Copied here because the column's memory is valid only until `row` resets the statement.
  return std::vector(bytes, bytes + sqlite3_column_bytes(row.get(), 0));
}

std::vector<std::pair<std::string, std::vector<uint8_t>>> Database::QueryNamedBytes(
    const char* sql, Arguments arguments) {
  std::vector<std::pair<std::string, std::vector<uint8_t>>> rows;
  for (Statement row = Execute(sql, arguments); row;) {
    const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(row.get(), 0));
    const auto* bytes = static_cast<const uint8_t*>(sqlite3_column_blob(row.get(), 1));
    rows.emplace_back(name ? name : "",
                      std::vector(bytes, bytes + sqlite3_column_bytes(row.get(), 1)));
    // `Execute` has already stepped to the first row, so the loop steps only after reading one.
    if (!Step(row)) break;
  }
  return rows;
}

std::vector<std::pair<std::string, int64_t>> Database::QueryNamedNumbers(const char* sql,
                                                                         Arguments arguments) {
  std::vector<std::pair<std::string, int64_t>> rows;
  for (Statement row = Execute(sql, arguments); row;) {
    const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(row.get(), 0));
    rows.emplace_back(name ? name : "", sqlite3_column_int64(row.get(), 1));
    if (!Step(row)) break;
  }
  return rows;
}

std::optional<std::string> Database::Damage() {
  // Only what the file holds is damage; a disk that fails or is full is the disk's error.
  const auto damageOrThrow = [&](int result) -> std::optional<std::string> {
    // The low byte of an extended code is its primary one: 267, a kind of corruption, gives 11,
    // `SQLITE_CORRUPT`.
    const int primary = result & 0xff;
    if (primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB)
      return sqlite3_errmsg(_connection.get());
    Check(result);
    return std::nullopt;
  };
  // Prepared apart from `Execute`, which would throw on a damaged file before its code could be
  // looked at.
  sqlite3_stmt* check = nullptr;
  const int prepared =
      sqlite3_prepare_v2(_connection.get(), "PRAGMA integrity_check(1)", -1, &check, nullptr);
  const Statement finalizing(check, sqlite3_finalize);
  if (prepared != SQLITE_OK) return damageOrThrow(prepared);
  const int result = sqlite3_step(check);
  if (result != SQLITE_ROW) return damageOrThrow(result);
  const auto* said = reinterpret_cast<const char*>(sqlite3_column_text(check, 0));
  if (said && std::string_view(said) == "ok") return std::nullopt;
  return said ? said : "an unreadable page";
}

bool Database::Step(const Statement& statement) {
  const int result = sqlite3_step(statement.get());
  Check(result);
  return result == SQLITE_ROW;
}

int64_t Database::LastInsertedId() const {
  return sqlite3_last_insert_rowid(_connection.get());
}

Database::Statement Database::Execute(const char* sql, Arguments arguments) {
  // The key is the pointer, not the characters, so a text must stay unchanged at its address while
  // the database lives. A failed prepare leaves null here, and the next call tries again.
  sqlite3_stmt*& prepared = _prepared[sql];
  if (!prepared) Check(sqlite3_prepare_v2(_connection.get(), sql, -1, &prepared, nullptr));
  // Made before binding, so that a throw below still resets the statement; SQLite refuses to bind
  // to one that is midway through its rows.
  Statement statement(prepared, sqlite3_reset);

  int index = 0;
  for (const Argument& argument : arguments) Check(std::visit(Binder{prepared, ++index}, argument));
  const int result = sqlite3_step(prepared);
  Check(result);
  if (result != SQLITE_ROW) statement.reset();
  return statement;
}

void Database::Check(int result) const {
  // The message is that of the connection's latest failure, so a result must be checked before
  // another call is made on it.
  if (result == SQLITE_OK || result == SQLITE_ROW || result == SQLITE_DONE) return;
  throw IoError(std::string("Database: ") + sqlite3_errmsg(_connection.get()));
}

}  // namespace Tarnix::Server
