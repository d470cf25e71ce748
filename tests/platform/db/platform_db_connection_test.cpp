// The synchronous connection against a real SQLCipher file.
#include "platform/db/platform_db_connection.h"

#include "tests/platform/db/platform_db_test_support.h"

namespace qv::db::test {
namespace {

// Bound values travel apart from the SQL text, so the quote, the semicolon and the DROP inside the
// string are stored as plain data. The count at the end would throw if the table had gone.
TEST(DbConnection, BindsArgumentsInsteadOfSplicingThem) {
  TempFolder dir;
  DbConnection db(dir.file("a.db"));
  db.exec("CREATE TABLE t (id INTEGER PRIMARY KEY, name TEXT, score REAL)");
  const std::string tricky = "O'Brien\"; DROP TABLE t; --";
  DbChange change = db.run("INSERT INTO t (name, score) VALUES (?, ?)", {tricky, 2.5});
  EXPECT_EQ(change.changes, 1);
  EXPECT_EQ(change.lastInsertRowid, 1);
  // A default DbValue binds NULL, so text() must give no value for this row rather than an empty
  // string.
  db.run("INSERT INTO t (name) VALUES (?)", {DbValue()});

  DbRows rows = db.query("SELECT id, name AS n, score FROM t ORDER BY id");
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].label(1), "n");
  EXPECT_EQ(rows[0].text("n"), tricky);
  EXPECT_EQ(rows[0].integer("score"), 2);  // a real truncates toward zero
  EXPECT_FALSE(rows[1].text("n").has_value());
  EXPECT_EQ(rows[1].find("missing"), nullptr);
  EXPECT_EQ(db.queryFirstInt("SELECT count(*) FROM t"), 2);
}

TEST(DbConnection, ReportsFailuresWithSqliteText) {
  TempFolder dir;
  DbConnection db(dir.file("a.db"));
  db.exec("CREATE TABLE t (id TEXT PRIMARY KEY)");
  db.run("INSERT INTO t VALUES (?)", {std::string("x")});
  // A plain try block instead of EXPECT_THROW, because the message has to carry SQLite's own
  // words.
  try {
    db.run("INSERT INTO t VALUES (?)", {std::string("x")});
    FAIL() << "a duplicate key was accepted";
  } catch (const DbError& error) {
    EXPECT_NE(std::string(error.what()).find("UNIQUE"), std::string::npos) << error.what();
  }
  EXPECT_THROW(db.run("INSERT INTO t VALUES (?)", {}), DbError);  // missing argument
  // With no row there is no integer to give, so an empty result is an error and not 0.
  EXPECT_THROW(db.queryFirstInt("SELECT id FROM t WHERE id = 'none'"), DbError);
  EXPECT_THROW(DbConnection(dir.file("absent/b.db"), false), DbError);
}

TEST(DbConnection, KnowsWhichTablesAStatementReadsAndWhichWereChanged) {
  TempFolder dir;
  DbConnection db(dir.file("a.db"));
  db.exec("CREATE TABLE a (x INTEGER); CREATE TABLE b (y INTEGER); CREATE TABLE c (z INTEGER)");
  // Empties the record first, so nothing noted during the setup can reach the check below.
  db.takeChangedTables();
  EXPECT_EQ(db.tablesRead("SELECT x FROM a JOIN b ON a.x = b.y"), (std::set<std::string>{"a", "b"}));
  db.run("INSERT INTO c VALUES (1)");
  // Writes a and only reads c here; c is in the set because of the insert before it.
  db.run("INSERT INTO a SELECT z FROM c");
  EXPECT_EQ(db.takeChangedTables(), (std::set<std::string>{"a", "c"}));
  // Taking the set also clears it, so each change is reported once.
  EXPECT_TRUE(db.takeChangedTables().empty());
}

}  // namespace
}  // namespace qv::db::test
