#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace Tarnix::Server {

/// A SQLite database, for one thread at a time. Every failure throws `IoError`.
///
/// Its statements may check a row's bytes: `row_check(table, columns...)` is a digest of the
/// table's name and the values, kept in a row's own column, and `checked(check, table,
/// columns...)` is the last of the columns when the check is theirs, and fails the statement,
/// naming the table and the other columns, when it isn't.
class Database {
 public:
  /// Fills the statement's next "?".
  using Argument = std::variant<int64_t, std::string_view, std::span<const uint8_t>>;
  using Arguments = std::initializer_list<Argument>;

  /// Undoes everything since its creation, unless it was committed.
  class Transaction {
   public:
    explicit Transaction(Database& database);
    ~Transaction();
    Transaction(const Transaction&) = delete;

    void Commit();

   private:
    Database* _database;
  };

  /// ":memory:" is no file at all. Unless `create`, the file must be there already.
  explicit Database(const std::string& path, bool create = true);
  ~Database();
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;

  /// Several statements, without arguments.
  void RunScript(const char* sql);
  void Run(const char* sql, Arguments arguments);
  // The first column of the first row, if there is a row.
  std::optional<int64_t> QueryNumber(const char* sql, Arguments arguments);
  std::optional<std::vector<uint8_t>> QueryBytes(const char* sql, Arguments arguments);
  // Every row's first two columns: a text, and bytes or a number.
  std::vector<std::pair<std::string, std::vector<uint8_t>>> QueryNamedBytes(const char* sql,
                                                                            Arguments arguments);
  std::vector<std::pair<std::string, int64_t>> QueryNamedNumbers(const char* sql,
                                                                 Arguments arguments);
  int64_t LastInsertedId() const;
  /// What a full check of the file finds wrong, or nothing when it is sound.
  std::optional<std::string> Damage();

 private:
  /// Reset for its next use when it goes.
  using Statement = std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)>;

  /// The statement at its first row, or null when it has none.
  Statement Execute(const char* sql, Arguments arguments);
  /// To its next row; false after the last.
  bool Step(const Statement& statement);
  void Check(int result) const;

  std::unique_ptr<sqlite3, int (*)(sqlite3*)> _connection;
  /// Each statement is prepared once, by the text that it was given as.
  std::unordered_map<const char*, sqlite3_stmt*> _prepared;
};

}  // namespace Tarnix::Server
