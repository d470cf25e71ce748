// The key, the file checks and the opening, against the real secure store of the test session
// (an unlocked throw-away keyring) and real SQLCipher files.
#include <sys/stat.h>

#include <fstream>
#include <functional>

#include "app/store/store_database.h"
#include "app/store/store_key.h"
#include "app/store/store_key_early.h"
#include "app/store/store_migration.h"
#include "app/store/store_open.h"
#include "engine/toolkit/toolkit_channel.h"
#include "platform/clock/platform_clock.h"
#include "secure_storage/secure_storage_plugin.h"
#include "tests/app/store/store_test_support.h"
#include "tests/plugins/plugins_test_support.h"

namespace qv::store::test {
namespace {

// Has the shape the key checks accept, 64 lower-case characters. Tests use it as a known key that
// differs from the one an opening generates.
const std::string kOtherKey(64, 'a');

// Gives 16 bytes whatever the file's length: the buffer starts zeroed, so a short or absent file
// leaves zeros at the end, and the explicit length keeps NUL bytes in the string.
std::string header(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  char bytes[16] = {};
  in.read(bytes, 16);
  return std::string(bytes, 16);
}

void makeEncrypted(const std::filesystem::path& path, const std::string& key) {
  db::DbConnection db(path.string());
  db.exec(sqlcipherKeyPragma(key));
  migrateChatSchema(db);
  db.exec("INSERT INTO settings VALUES ('k', 'v')");
}

// A file that cannot be opened reads as an empty string, so comparing with a key also fails when
// the key file is absent.
std::string readAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Answers a call that was passed on to the real keyring with the keyring's answer.
void forwarded_cb(const QvMethodResponse* response, gpointer data) {
  // This is the reference refuseWrites_cb took for the pending answer; it is given back below,
  // once the call has been answered.
  auto* call = static_cast<QvMethodCall*>(data);
  if (response->kind == QV_METHOD_RESPONSE_SUCCESS) {
    qv_method_call_respond_success(call, response->result_json);
  } else {
    qv_method_call_respond_error(call, response->error_code, response->error_message, response->error_details);
  }
  g_object_unref(call);
}

// A keyring that answers reads truly but refuses to store anything.
void refuseWrites_cb(QvMethodCall* call, gpointer keyring) {
  if (g_str_equal(qv_method_call_get_name(call), "write")) {
    qv_method_call_respond_error(call, "keyring_unavailable", "the keyring refused the item", nullptr);
    return;
  }
  // Calls other than "write", such as "read" and "delete", go on unchanged to the real messenger
  // passed as user data. The answer comes after this handler has returned, so the call needs a
  // reference of its own until forwarded_cb runs.
  qv_messenger_invoke_method(static_cast<QvMessenger*>(keyring), qv_method_call_get_channel(call),
                             qv_method_call_get_name(call), qv_method_call_get_args(call), forwarded_cb,
                             g_object_ref(call));
}

// Every call fails, as with a keyring that is locked or gone.
void refuseAll_cb(QvMethodCall* call, gpointer) {
  qv_method_call_respond_error(call, "keyring_unavailable", "no keyring", nullptr);
}

bool anythingSetAside(const std::filesystem::path& folder) {
  // With an error code the iterator does not throw on a folder that is absent: it starts at its
  // end, and the answer is false.
  std::error_code ignored;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder, ignored)) {
    // Files set aside keep their name and gain this mark and a time, as in
    // "chat.db.unreadable-1700000123456".
    if (entry.path().filename().string().find(".unreadable-") != std::string::npos) return true;
  }
  return false;
}

// Runs whole openings against three interchangeable messengers: the real plugin, one that refuses
// every call and one that refuses only writes. The keyring entry and the early key read outlive a
// single test, so both are reset around each one; the files live in a temporary folder.
class StoreOpenTest : public plugins::test::PluginTest {
 protected:
  void SetUp() override {
    // A fatal failure in the base set-up only leaves that function, so this check is needed to
    // stop here as well.
    ASSERT_NO_FATAL_FAILURE(PluginTest::SetUp());
    registerPlugin("SecureStoragePlugin", qv_secure_storage_plugin_register_with_registrar);
    refusingAll_ = qv_messenger_new();
    qv_messenger_set_method_handler(refusingAll_, kSecureStorageChannel, refuseAll_cb, nullptr, nullptr);
    refusingWrites_ = qv_messenger_new();
    // The real messenger goes in as user data, which lets the handler pass reads and deletes on to
    // it.
    qv_messenger_set_method_handler(refusingWrites_, kSecureStorageChannel, refuseWrites_cb, messenger_, nullptr);
    setChannelMessenger(messenger_);
    // The session's keyring is shared by the tests. A key left by an earlier one would be found by
    // tests that expect an empty keyring, such as the fresh machine.
    ASSERT_TRUE(call(kSecureStorageChannel, "delete", {{"key", kDbKeyEntry}}).ok());
    support_ = dir_.path() / "support";
    cache_ = dir_.path() / "cache";
    database_ = dir_.path() / "data" / "chat.db";
    std::filesystem::create_directories(database_.parent_path());
    // An answer kept from an earlier test would otherwise serve this test's first opening in place
    // of its own keyring.
    forgetEarlyDbKeyRead();
  }
  void TearDown() override {
    forgetEarlyDbKeyRead();
    // The application is pointed away from the messengers before they are released, since a test
    // may end with one of the refusing ones still in use.
    setChannelMessenger(nullptr);
    g_object_unref(refusingAll_);
    g_object_unref(refusingWrites_);
    PluginTest::TearDown();
  }

  // The application's calls reach the real keyring, or a stand-in for one of its faults.
  void useKeyring() { setChannelMessenger(messenger_); }
  void breakKeyring() { setChannelMessenger(refusingAll_); }
  void refuseKeyringWrites() { setChannelMessenger(refusingWrites_); }

  void writeKeyring(const std::string& key) {
    ASSERT_TRUE(call(kSecureStorageChannel, "write", {{"key", kDbKeyEntry}, {"value", key}}).ok());
  }
  void writeKeyFile(const std::string& key) {
    std::filesystem::create_directories(support_);
    // Replaces an earlier key file and adds no line break, so the file's content can be compared
    // with the key itself.
    std::ofstream(support_ / "db.key") << key;
  }

  // "chat.db" of an account folder in the support folder, whose folder exists.
  std::filesystem::path accountDatabase(const std::string& name) {
    // Account folders share the support folder with "db.key". An opening also takes the other
    // accounts' files there into account when it chooses between two keys.
    const auto path = support_ / "accounts" / name / "chat.db";
    std::filesystem::create_directories(path.parent_path());
    return path;
  }

  DbOpenResult open() { return open(database_); }
  DbOpenResult open(const std::filesystem::path& database) { return openWithWorker(database).result; }
  // The opening's answer with its database worker, which the caller shuts down.
  OpenedChatDatabase openWithWorker(const std::filesystem::path& database) {
    // The answer arrives through a callback, so the main loop is pumped until it is there. If the
    // guard time runs out, the expectation fails and the caller gets an empty answer with no
    // worker instead of hanging.
    std::optional<OpenedChatDatabase> opened;
    openChatDatabase(database, cache_, support_, [&](OpenedChatDatabase answer) { opened = std::move(answer); });
    EXPECT_TRUE(pumpUntil([&] { return opened.has_value(); }, nullptr, kWaitGuardSeconds));
    return opened ? std::move(*opened) : OpenedChatDatabase{};
  }

  // The key an opening settles on (getDbKey alone, no file check).
  std::optional<std::string> openingKey() {
    std::optional<DbKeyChoice> choice;
    getDbKey(support_, database_, [&](DbKeyChoice made) { choice = std::move(made); });
    EXPECT_TRUE(pumpUntil([&] { return choice.has_value(); }, nullptr, kWaitGuardSeconds));
    // No key comes back in two cases: the choice was made without a key, or no choice arrived in
    // time, which the expectation above has already reported.
    return choice ? choice->key : std::nullopt;
  }
  // The keyring answers in order: once this read is answered, an early read sent before it is too.
  void awaitEarlyRead() { keyringValue(); }

  std::optional<std::string> keyringValue() {
    plugins::test::Answer answer = call(kSecureStorageChannel, "read", {{"key", kDbKeyEntry}});
    // A failed call and an answer that is not a string, as for an absent entry, both count as no
    // key. A test that must tell them apart has to look at the call itself.
    if (!answer.ok() || !answer.result.is_string()) return std::nullopt;
    return answer.result.get<std::string>();
  }

  TempFolder dir_{"qv-store-it's"};  // a quote in every path
  // support_ holds "db.key" and the account folders, cache_ receives "logs/ui.log", and database_
  // lies outside both, so its key is chosen without any account file beside it.
  std::filesystem::path support_, cache_, database_;
  // The fixture owns both of these messengers and releases them in TearDown.
  QvMessenger* refusingAll_ = nullptr;
  QvMessenger* refusingWrites_ = nullptr;
};

TEST_F(StoreOpenTest, AFreshMachineKeepsTheKeyInTheKeyringOnly) {
  DbOpenResult result = open();
  // "created" is reported for a database that has no file yet; it does not promise that the file
  // is on disk when the answer arrives.
  EXPECT_EQ(result.outcome, DbCipherOutcome::created) << result.describe();
  ASSERT_TRUE(result.key.has_value());
  EXPECT_TRUE(isValidDbKey(result.key));
  EXPECT_EQ(keyringValue(), result.key);
  EXPECT_FALSE(std::filesystem::exists(support_ / "db.key"));
  ASSERT_TRUE(lastDbOpenResult().has_value());
  EXPECT_EQ(*lastDbOpenResult(), result);
  // The detail begins with "SQLCipher ", which is 10 characters, so substr(10) leaves the version
  // and the line is rebuilt from its parts.
  EXPECT_EQ(result.describe(), "DbCipher created — SQLCipher " + std::string(result.detail.substr(10)));
  std::string log = readAll(cache_ / "logs" / "ui.log");
  EXPECT_NE(log.find("DbCipher created — SQLCipher 4"), std::string::npos) << log;

  // The worker creates the encrypted file at its first query.
  auto worker = startDatabaseWorker(database_, result.key);
  auto database = connectChatDatabase(worker->connectPort());
  // The write answers with the number of rows changed, so 1 proves that the new schema is in place
  // and the row was stored.
  EXPECT_TRUE(valueOf(await<Count>([&](auto done) { database->settingsDao().write("a", "1", done); })) == 1);
  auto mode = valueOf(await<db::DbRows>([&](auto done) { database->client().query("PRAGMA journal_mode", {}, done); }));
  EXPECT_EQ(mode.at(0).text("journal_mode"), "wal");
  auto timeout = valueOf(await<db::DbRows>([&](auto done) { database->client().query("PRAGMA busy_timeout", {}, done); }));
  EXPECT_EQ(timeout.at(0).integer("timeout"), 5000);
  // The client is released before its worker shuts down, and the worker is gone before the file is
  // examined directly.
  database.reset();
  worker->shutDown();
  // A plain SQLite file starts with these 15 characters and a NUL. The length 16 is given so that
  // the NUL is part of the comparison.
  EXPECT_NE(header(database_), std::string("SQLite format 3\0", 16));
  // tryOpenWithKey answers with a value when the key is refused and with nothing when the file
  // opens, so the right key gives no value here and the other key gives one.
  EXPECT_FALSE(tryOpenWithKey(database_, *result.key).has_value());
  EXPECT_TRUE(tryOpenWithKey(database_, kOtherKey).has_value());

  // The next opening finds the same key and the file.
  DbOpenResult again = open();
  EXPECT_EQ(again.outcome, DbCipherOutcome::opened) << again.describe();
  EXPECT_EQ(again.key, result.key);
}

TEST_F(StoreOpenTest, AKeyringReadFailureNeverCostsAnEncryptedDatabase) {
  makeEncrypted(database_, kOtherKey);
  // The keyring does hold the file's key, so the refusal below can only come from the failing
  // read.
  ASSERT_TRUE(call(kSecureStorageChannel, "write", {{"key", kDbKeyEntry}, {"value", kOtherKey}}).ok());
  const std::string before = readAll(database_);
  breakKeyring();
  DbOpenResult result = open();
  EXPECT_EQ(result.outcome, DbCipherOutcome::unavailable) << result.describe();
  EXPECT_FALSE(result.key.has_value());
  EXPECT_NE(result.detail.find("keyring_unavailable"), std::string::npos) << result.detail;
  EXPECT_EQ(readAll(database_), before);
  EXPECT_FALSE(std::filesystem::exists(support_ / "db.key"));
  // The refused opening must leave the database alone in its folder: no copy set aside, no
  // temporary file and no new database.
  for (const auto& entry : std::filesystem::directory_iterator(database_.parent_path())) {
    EXPECT_EQ(entry.path().filename(), "chat.db");
  }
  std::string log = readAll(cache_ / "logs" / "ui.log");
  EXPECT_NE(log.find("DbCipher unavailable"), std::string::npos) << log;

  // Once the keyring answers again the same file opens.
  useKeyring();
  DbOpenResult next = open();
  EXPECT_EQ(next.outcome, DbCipherOutcome::opened) << next.describe();
  EXPECT_EQ(next.key, kOtherKey);
}

// Every account shares one key: a keyring fault while an account opens never makes a second
// one, and no file is set aside once the keyring answers again.
TEST_F(StoreOpenTest, AKeyringFaultNeverGivesAnAccountASecondKeyNorSetsAFileAside) {
  // The fault and recover functions capture this by reference. It is filled again in each round,
  // so the second case restores the key made in that same round.
  std::string k1;
  struct Case {
    const char* name;
    std::function<void()> fault;
    std::function<void()> recover;
  };
  const std::vector<Case> cases = {
      {"the read fails, the keyring holds the key", [&] { breakKeyring(); }, [&] { useKeyring(); }},
      {"no entry, then the write is refused",
       [&] {
         // Removing the entry first makes the opening find no key and try to store a new one,
         // which the refusing messenger then rejects.
         ASSERT_TRUE(call(kSecureStorageChannel, "delete", {{"key", kDbKeyEntry}}).ok());
         refuseKeyringWrites();
       },
       [&] {
         useKeyring();
         writeKeyring(k1);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    useKeyring();
    // Each round starts with neither a keyring entry nor a key file nor account files, so the
    // first opening has to make the key.
    ASSERT_TRUE(call(kSecureStorageChannel, "delete", {{"key", kDbKeyEntry}}).ok());
    std::filesystem::remove_all(support_);
    const auto first = accountDatabase("first"), second = accountDatabase("second");
    DbOpenResult made = open(first);
    ASSERT_EQ(made.outcome, DbCipherOutcome::created) << made.describe();
    k1 = made.key.value_or("");
    // The opening has only settled the key, so the test writes the account's file itself to give
    // later openings something to check.
    makeEncrypted(first, k1);
    const std::string before = readAll(first);

    c.fault();
    // The account without a file goes first, because that is where a new key could be made most
    // easily. The account with a file follows, to show that the first refusal left nothing behind
    // that changes the second.
    for (const auto& database : {second, first}) {
      DbOpenResult refused = open(database);
      EXPECT_EQ(refused.outcome, DbCipherOutcome::unavailable) << refused.describe();
      EXPECT_FALSE(refused.key.has_value());
      // The flag marks a refusal caused by the keyring. The Vietnamese text expected with it says
      // that the key could not be read, that the data is kept and that the next opening will try
      // again.
      EXPECT_TRUE(refused.keyringFault);
      EXPECT_EQ(unavailableText(refused),
                "không đọc được khoá dữ liệu từ kho khoá của hệ thống; dữ liệu trên máy vẫn được giữ nguyên và lần "
                "mở sau sẽ thử lại");
    }
    EXPECT_FALSE(std::filesystem::exists(support_ / "db.key")) << "no second key";
    // A refused opening must not leave a file for the new account, since the same path is expected
    // to be "created" after recovery.
    EXPECT_FALSE(std::filesystem::exists(second));
    EXPECT_EQ(readAll(first), before);

    c.recover();
    DbOpenResult created = open(second);
    EXPECT_EQ(created.outcome, DbCipherOutcome::created) << created.describe();
    // The new account takes the key the first one already uses, not one of its own.
    EXPECT_EQ(created.key, k1);
    makeEncrypted(second, k1);
    for (const auto& database : {first, second}) {
      DbOpenResult opened = open(database);
      EXPECT_EQ(opened.outcome, DbCipherOutcome::opened) << opened.describe();
      EXPECT_EQ(opened.key, k1);
    }
    EXPECT_FALSE(anythingSetAside(support_));
  }
}

TEST_F(StoreOpenTest, WhenTheKeyringAndTheKeyFileDifferTheKeyThatOpensTheFilesIsUsed) {
  const std::string k1(64, '1'), k2(64, '2');
  struct Case {
    const char* name;
    // Without a value the account's folder exists but holds no "chat.db".
    std::optional<std::string> firstKey, secondKey;  // the accounts' files, none: no file
    std::string opening;                              // the account opened
    DbCipherOutcome outcome;
    std::string key;                                  // the key it opens with
    std::string keyringAfter, keyFileAfter;
  };
  // The keyring starts with k1 and the key file with k2 in every case. In the third, the new
  // "second" has no file, "first" opens with k2, so k2 is used and also replaces k1 in the
  // keyring. In the last, "first" needs k1 and "second" needs k2, so neither store may be
  // overwritten: that would lose a key that a file still depends on.
  const std::vector<Case> cases = {
      {"its file opens with the key file's key", k2, std::nullopt, "first", DbCipherOutcome::opened, k2, k2, k2},
      {"its file opens with the keyring's key", k1, std::nullopt, "first", DbCipherOutcome::opened, k1, k1, k1},
      {"a new account takes the key the other files open with", k2, std::nullopt, "second", DbCipherOutcome::created,
       k2, k2, k2},
      {"files on both keys keep both keys", k1, k2, "second", DbCipherOutcome::opened, k2, k1, k2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears the account files and the key file of the previous case; the keyring entry is simply
    // overwritten below.
    std::filesystem::remove_all(support_);
    writeKeyring(k1);
    writeKeyFile(k2);
    const auto first = accountDatabase("first"), second = accountDatabase("second");
    if (c.firstKey) makeEncrypted(first, *c.firstKey);
    if (c.secondKey) makeEncrypted(second, *c.secondKey);
    DbOpenResult result = open(c.opening == "first" ? first : second);
    EXPECT_EQ(result.outcome, c.outcome) << result.describe();
    EXPECT_EQ(result.key, c.key);
    EXPECT_EQ(keyringValue(), c.keyringAfter);
    EXPECT_EQ(readAll(support_ / "db.key"), c.keyFileAfter);
    EXPECT_FALSE(anythingSetAside(support_));
  }
}

TEST_F(StoreOpenTest, WhileTheKeyringCannotBeReadAFileTheKeyFileDoesNotOpenStaysInPlace) {
  const std::string k1(64, '1'), k2(64, '2');
  writeKeyring(k1);
  writeKeyFile(k2);
  const auto first = accountDatabase("first");
  makeEncrypted(first, k1);
  const std::string before = readAll(first);
  // Now only k2 can be read, and it does not open the file. The right key may still be in the
  // keyring, so the result has to be "unavailable" and not a file set aside.
  breakKeyring();
  DbOpenResult refused = open(first);
  EXPECT_EQ(refused.outcome, DbCipherOutcome::unavailable) << refused.describe();
  EXPECT_TRUE(refused.keyringFault);
  EXPECT_EQ(readAll(first), before);
  EXPECT_FALSE(anythingSetAside(support_));

  useKeyring();
  DbOpenResult opened = open(first);
  EXPECT_EQ(opened.outcome, DbCipherOutcome::opened) << opened.describe();
  EXPECT_EQ(opened.key, k1);
  EXPECT_EQ(readAll(support_ / "db.key"), k1) << "the key file is brought in line";
}

// The worker the opening hands back has checked the file on its own thread before serving.
TEST_F(StoreOpenTest, TheOpenedWorkerServesTheCheckedFileAndNothingWhenItIsUnavailable) {
  {
    db::DbConnection db(database_.string());
    migrateChatSchema(db);
    db.exec("INSERT INTO settings VALUES ('k', 'v')");
  }
  OpenedChatDatabase migrated = openWithWorker(database_);
  EXPECT_EQ(migrated.result.outcome, DbCipherOutcome::migrated) << migrated.result.describe();
  ASSERT_TRUE(migrated.worker);
  auto database = connectChatDatabase(migrated.worker->connectPort());
  // Reading the old row through the returned worker shows that it serves the encrypted file with
  // the content of the plain one.
  EXPECT_EQ(valueOf(await<OptText>([&](auto done) { database->settingsDao().read("k", done); })), "v");
  database.reset();
  migrated.worker->shutDown();
  EXPECT_FALSE(isPlainSqliteFile(database_));

  // The key file's key does not open it and the keyring cannot be read: the file stays unopened.
  const std::string k1(64, '1'), k2(64, '2');
  const auto first = accountDatabase("first");
  makeEncrypted(first, k1);
  writeKeyring(k1);
  writeKeyFile(k2);
  const std::string before = readAll(first);
  breakKeyring();
  OpenedChatDatabase refused = openWithWorker(first);
  EXPECT_EQ(refused.result.outcome, DbCipherOutcome::unavailable) << refused.result.describe();
  // A refused opening still hands back a worker. Its requests are answered with an error, so
  // callers get a reply without the file being touched.
  ASSERT_TRUE(refused.worker);
  database = connectChatDatabase(refused.worker->connectPort());
  EXPECT_FALSE(await<OptText>([&](auto done) { database->settingsDao().read("k", done); }).ok());
  database.reset();
  refused.worker->shutDown();
  EXPECT_EQ(readAll(first), before);
}

TEST_F(StoreOpenTest, WithoutAnyKeyringTheKeyGoesToAPrivateKeyFile) {
  // Unlike the tests with an encrypted file, nothing here depends on a key that the keyring might
  // hold, so a new key may be made and kept in the file.
  breakKeyring();
  DbOpenResult result = open();
  EXPECT_EQ(result.outcome, DbCipherOutcome::created) << result.describe();
  std::filesystem::path keyFile = support_ / "db.key";
  ASSERT_TRUE(std::filesystem::exists(keyFile));
  EXPECT_EQ(readAll(keyFile), result.key.value_or(""));
  struct stat info {};
  ASSERT_EQ(stat(keyFile.c_str(), &info), 0);
  // The mask keeps only the permission bits: 0600 lets the owner read and write and gives nobody
  // else access.
  EXPECT_EQ(info.st_mode & 0777, 0600u);

  // The file key is used next time, with a line break after it too.
  std::ofstream(keyFile) << *result.key << "\n";
  EXPECT_EQ(open().key, result.key);
}

TEST_F(StoreOpenTest, AKeyFileKeyIsUsedAndAnInvalidOneReplaced) {
  const std::string fileKey(64, 'b');
  std::filesystem::create_directories(support_);
  std::ofstream(support_ / "db.key") << fileKey;
  EXPECT_EQ(open().key, fileKey);
  EXPECT_FALSE(keyringValue().has_value());  // not copied into the secure store

  std::ofstream(support_ / "db.key") << std::string(64, 'B');  // upper case is not a key
  DbOpenResult result = open();
  ASSERT_TRUE(result.key.has_value());
  // The invalid key is not turned into its lower-case form either: a new key is made, and with a
  // working keyring it is stored there.
  EXPECT_NE(*result.key, std::string(64, 'b'));
  EXPECT_EQ(keyringValue(), result.key);
}

TEST(StoreWorker, AWrongKeyOrANewerSchemaFailsEveryRequestAndTouchesNothing) {
  TempFolder dir;
  const std::filesystem::path path = dir.file("chat.db");
  makeEncrypted(path, kOtherKey);
  const std::string before = readAll(path);
  // The worker is started directly, without the checks of an opening. Starting it succeeds even
  // with the wrong key; the error shows when a request is made.
  auto worker = startDatabaseWorker(path, std::string(64, 'd'));
  auto database = connectChatDatabase(worker->connectPort());
  auto refused = await<OptText>([&](auto done) { database->settingsDao().read("k", done); });
  EXPECT_FALSE(refused.ok());
  database.reset();
  worker->shutDown();
  EXPECT_EQ(readAll(path), before);

  {
    db::DbConnection db(path.string());
    db.exec(sqlcipherKeyPragma(kOtherKey));
    // Stands for a file written by a newer program, whose schema version this code does not know.
    db.exec("PRAGMA user_version = 13");
  }
  // The key is right this time, so the schema version alone makes the request fail.
  worker = startDatabaseWorker(path, kOtherKey);
  database = connectChatDatabase(worker->connectPort());
  auto newer = await<OptText>([&](auto done) { database->settingsDao().read("k", done); });
  ASSERT_FALSE(newer.ok());
  EXPECT_NE(newer.error().find("version 13"), std::string::npos) << newer.error();
  database.reset();
  worker->shutDown();
}

TEST(StorePrepare, FileStatesAndOutcomes) {
  TempFolder dir("qv-store-'quote");
  const std::filesystem::path path = dir.file("chat.db");
  const std::string key(64, 'c');
  // The time goes into the names of files set aside, so a fixed clock makes them predictable.
  ManualClock manual(1'700'000'123'456);
  ScopedClock scoped(manual);

  EXPECT_EQ(prepareChatDatabaseFile(path, key).outcome, DbCipherOutcome::created);
  // A file of zero bytes holds nothing worth keeping, so it is treated like an absent one and not
  // set aside.
  std::ofstream(path).flush();  // an empty file
  EXPECT_EQ(prepareChatDatabaseFile(path, key).outcome, DbCipherOutcome::created);
  // One character short of 64. The key is refused with the detail "invalid key" and no file is set
  // aside.
  EXPECT_EQ(prepareChatDatabaseFile(path, std::string(63, 'c')).outcome, DbCipherOutcome::unavailable);
  EXPECT_EQ(prepareChatDatabaseFile(path, std::string(63, 'c')).detail, "khoá không hợp lệ");

  // A short file is never taken for a plain database: it is set aside.
  std::ofstream(path) << "SQLite";
  // The write-ahead log must leave the old name too, or a new database at this path would find a
  // log that is not its own.
  std::ofstream(dir.file("chat.db-wal")) << "x";
  DbOpenResult short_ = prepareChatDatabaseFile(path, key);
  EXPECT_EQ(short_.outcome, DbCipherOutcome::resetUnreadable) << short_.describe();
  EXPECT_TRUE(std::filesystem::exists(dir.file("chat.db.unreadable-1700000123456")));
  EXPECT_FALSE(std::filesystem::exists(path));
  EXPECT_FALSE(std::filesystem::exists(dir.file("chat.db-wal")));
  EXPECT_NE(short_.detail.find("chat.db.unreadable-1700000123456"), std::string::npos) << short_.detail;

  // One millisecond later the name ends in 457 instead of 456, so the second file set aside does
  // not meet the first.
  manual.advance(1);
  makeEncrypted(path, kOtherKey);
  // This step judges the file by the one key it is given, so a sound database under another key is
  // set aside as well. The choice of key therefore has to be settled before it runs.
  DbOpenResult other = prepareChatDatabaseFile(path, key);
  EXPECT_EQ(other.outcome, DbCipherOutcome::resetUnreadable);
  EXPECT_TRUE(std::filesystem::exists(dir.file("chat.db.unreadable-1700000123457")));

  makeEncrypted(path, key);
  EXPECT_EQ(prepareChatDatabaseFile(path, key).outcome, DbCipherOutcome::opened);
}

TEST(StorePrepare, APlainDatabaseIsMigratedWithItsRows) {
  TempFolder dir("qv-store-'quote");
  const std::filesystem::path path = dir.file("chat.db");
  const std::string key = generateDbKey();
  {
    db::DbConnection db(path.string());
    // WAL mode is recorded in the file, so the migration meets a database of the kind that can
    // have "-wal" and "-shm" files beside it.
    db.exec("PRAGMA journal_mode = WAL");
    migrateChatSchema(db);
    // The rows cover several tables, accented text and NULL bodies, so a loss in any of these
    // would show in the comparison after the migration.
    db.exec("INSERT INTO conversations (id, type) VALUES ('c', 0);"
            "INSERT INTO messages (client_id, conversation_id, sender_id, kind, body, body_norm, status, created_at) "
            "VALUES ('m', 'c', 'u', 0, 'Xin chào', 'xin chao', 2, 1), ('n', 'c', 'u', 0, NULL, NULL, 2, 2);"
            "INSERT INTO attachments (id, message_id, conversation_id, kind) VALUES ('a', 'm', 'c', 0);"
            "INSERT INTO outbox (client_id, conversation_id, payload, created_at) VALUES ('m', 'c', '{}', 1);"
            "INSERT INTO settings VALUES ('k', 'v');");
  }
  std::vector<std::int64_t> before;
  {
    // A new connection takes the fingerprint, so it describes what was stored in the file and not
    // the state of the connection that wrote it.
    db::DbConnection db(path.string());
    before = dbFingerprint(db);
  }
  ASSERT_EQ(before.size(), 7u);
  EXPECT_EQ(before[1], 12);

  DbOpenResult result = prepareChatDatabaseFile(path, key);
  ASSERT_EQ(result.outcome, DbCipherOutcome::migrated) << result.describe();
  // The first number of the fingerprint is reported in the detail as the count of schema objects.
  EXPECT_NE(result.detail.find(std::to_string(before[0]) + " đối tượng lược đồ"), std::string::npos) << result.detail;
  EXPECT_FALSE(isPlainSqliteFile(path));
  EXPECT_TRUE(tryOpenWithKey(path, kOtherKey).has_value());
  db::DbConnection db(path.string(), false);
  db.exec(sqlcipherKeyPragma(key));
  // An equal fingerprint under the new key shows that the encrypted file matches the plain one in
  // everything the fingerprint covers.
  EXPECT_EQ(dbFingerprint(db), before);
  // The search index has to work after the migration too. Of the two messages only 'm' has text,
  // so 'chao' finds exactly one.
  EXPECT_EQ(db.queryFirstInt("SELECT count(*) FROM messages_fts WHERE messages_fts MATCH 'chao'"), 1);
  // None of the working files may remain. A leftover ".plain-bak" would keep the messages readable
  // without the key, next to the encrypted database.
  for (const char* suffix : {".enc-tmp", ".plain-bak", "-wal", "-shm", ".enc-tmp-wal", ".enc-tmp-shm"}) {
    EXPECT_FALSE(std::filesystem::exists(path.string() + suffix)) << suffix;
  }
}

// The start reads the key beside the saved accounts; the account it opens takes that answer.
TEST_F(StoreOpenTest, TheStartsEarlyKeyReadServesTheNextOpeningOnce) {
  writeKeyring(kOtherKey);
  readDbKeyEarly();
  awaitEarlyRead();
  // Gone from the keyring after the early read: only the kept answer still knows it.
  ASSERT_TRUE(call(kSecureStorageChannel, "delete", {{"key", kDbKeyEntry}}).ok());
  // The keyring no longer has an entry, so only the answer kept from the early read can give this
  // key.
  EXPECT_EQ(openingKey(), kOtherKey);
  // Taken once: the next opening reads the keyring, finds nothing there and makes a key.
  const std::optional<std::string> next = openingKey();
  ASSERT_TRUE(isValidDbKey(next));
  EXPECT_NE(next, kOtherKey);

  // An opening that asks while the early read is still out waits for it.
  writeKeyring(kOtherKey);
  // There is no wait for the early read this time, so the opening asks while that answer may still
  // be on its way.
  readDbKeyEarly();
  EXPECT_EQ(openingKey(), kOtherKey);
}

// An early answer never stands in for a fresh read where it may have gone stale or would make
// the opening write a key of its own.
TEST_F(StoreOpenTest, AnEarlyKeyReadThatMayBeStaleIsReadAgain) {
  const std::string current(64, 'c');
  // In each case the early read finds kOtherKey or nothing, while the keyring holds "current" by
  // the time of the opening. Only a fresh read can therefore give the expected key.
  struct Case {
    const char* name;
    bool keyBefore;  // the keyring holds kOtherKey when the early read goes out
    std::function<void()> meanwhile;
  };
  ManualClock manual;
  ScopedClock scoped(manual);
  const Case cases[] = {
      {"an answer older than its lifetime", true, [&] { manual.advance(kEarlyDbKeyReadLifetimeMs + 1); }},
      {"the entry written since", true,
       [&] {
         std::optional<bool> stored;
         // The entry is written through the application's own function, which is how the
         // application learns that its early answer is out of date.
         storeDbKeyInSecureStore(current, [&](bool ok) { stored = ok; });
         ASSERT_TRUE(pumpUntil([&] { return stored.has_value(); }, nullptr, kWaitGuardSeconds));
       }},
      {"no entry found early", false, [] {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Drops an answer the previous case may have left, so that this case's own early read is the
    // one tested.
    forgetEarlyDbKeyRead();
    if (c.keyBefore) {
      writeKeyring(kOtherKey);
    } else {
      ASSERT_TRUE(call(kSecureStorageChannel, "delete", {{"key", kDbKeyEntry}}).ok());
    }
    readDbKeyEarly();
    awaitEarlyRead();
    c.meanwhile();
    // This goes to the plugin directly and not through the application's store function, so the
    // first and last cases cannot pass because the application noticed a write.
    writeKeyring(current);
    EXPECT_EQ(openingKey(), current);
  }
}

}  // namespace
}  // namespace qv::store::test
