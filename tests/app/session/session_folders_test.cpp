// The folders of an account: their places, their creation and their deletion on real disk.
#include "app/session/session_folders.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "app/session/session_lock.h"
#include "tests/app/store/store_test_support.h"
#include "tests/support/temp/test_temp_folder.h"

namespace qv::session {
namespace {

using qv::test::TempFolder;

// Checks where an account's folders lie, how they are made and deleted, and how the lock on a
// folder is held and given up. The folder name comes from just two fields of a stored session, the
// server address and the user id, so this helper fills in no others. The naming case compares path
// texts under fixed roots, while the other cases work on real entries beneath a temporary folder.
// There, ensureDirectories has to run before files are written into the folders or their modes are
// read.
core::StoredSession account(const std::string& baseUrl, const std::string& userId) {
  core::StoredSession session;
  session.baseUrl = baseUrl;
  session.userId = userId;
  return session;
}

TEST(SessionFoldersTest, FoldersAreNamedByTheAccountsFolderName) {
  struct Case {
    std::optional<std::string> mediaOverride;
    std::string media;
  };
  const std::filesystem::path support = "/s", cache = "/c";
  const AccountFolders plain = AccountFolders::of(account("http://Chat.example:8080/app/", "u 1"), support, cache);
  // The scheme and the closing slash are dropped, the letter case is kept, and the colon, the
  // inner slash and the space each become an underscore. The other paths build on this key, hence
  // the ASSERT.
  ASSERT_EQ(plain.storageKey(), "Chat.example_8080_app_u_1");
  EXPECT_EQ(plain.dataFolder(), "/s/accounts/Chat.example_8080_app_u_1");
  EXPECT_EQ(plain.cacheFolder(), "/c/Chat.example_8080_app_u_1");
  EXPECT_EQ(plain.databaseFile(), "/s/accounts/Chat.example_8080_app_u_1/chat.db");
  EXPECT_EQ(plain.thumbsDir(), "/s/accounts/Chat.example_8080_app_u_1/thumbs");
  EXPECT_EQ(plain.previewsDir(), "/c/Chat.example_8080_app_u_1/previews");
  EXPECT_EQ(plain.tmpDir(), "/c/Chat.example_8080_app_u_1/tmp");
  EXPECT_EQ(plain.logsDir(), "/c/Chat.example_8080_app_u_1/logs");
  for (const Case& c : {Case{std::nullopt, "/s/accounts/Chat.example_8080_app_u_1/media"},
                        Case{"/mnt/big", "/mnt/big/quorvel_app/media/Chat.example_8080_app_u_1"}}) {
    // withMediaRoot hands back a changed copy and leaves plain as it was, which the check after
    // the loop relies on.
    const AccountFolders folders = c.mediaOverride ? plain.withMediaRoot(*c.mediaOverride) : plain;
    EXPECT_EQ(folders.mediaRoot(), c.media);
    EXPECT_EQ(folders.paths().mediaRoot, c.media);
    EXPECT_EQ(folders.paths().dataFolder, plain.dataFolder());
    EXPECT_EQ(folders.paths().cacheFolder, plain.cacheFolder());
  }
  EXPECT_FALSE(plain.mediaRootOverride().has_value());
}

TEST(SessionFoldersTest, EnsureCreatesTheFoldersAndDeleteRemovesDataCacheAndAnOutsideMediaRoot) {
  TempFolder dir("qv-session-folders");
  // Both rounds use the same temporary folder, so each has to remove both accounts before the next
  // begins. In the second round the media root lies outside the data folder, so removing the data
  // folder alone would leave it behind.
  for (bool outside : {false, true}) {
    SCOPED_TRACE(outside);
    AccountFolders folders = AccountFolders::of(account("https://a.example/", "u1"), dir.path() / "support",
                                                dir.path() / "cache");
    if (outside) folders = folders.withMediaRoot(dir.path() / "chosen");
    folders.ensureDirectories();
    folders.ensureDirectories();  // present already: fine
    for (const auto& folder : {folders.dataFolder(), folders.mediaRoot(), folders.thumbsDir(), folders.previewsDir(),
                               folders.tmpDir()}) {
      EXPECT_TRUE(std::filesystem::is_directory(folder)) << folder;
    }
    std::ofstream(folders.mediaRoot() / "photo.jpg") << "x";
    std::ofstream(folders.tmpDir() / "part") << "x";

    // Same server but another user: both accounts share the parent folders, so a deletion that
    // reached too high would take this one too.
    AccountFolders other = AccountFolders::of(account("https://a.example/", "u2"), dir.path() / "support",
                                              dir.path() / "cache");
    other.ensureDirectories();

    folders.deleteLocalData();
    EXPECT_FALSE(std::filesystem::exists(folders.dataFolder()));
    EXPECT_FALSE(std::filesystem::exists(folders.cacheFolder()));
    EXPECT_FALSE(std::filesystem::exists(folders.mediaRoot()));
    EXPECT_TRUE(std::filesystem::is_directory(other.dataFolder())) << "another account's folders stay";
    folders.deleteLocalData();  // nothing left: fine
    other.deleteLocalData();
  }
}

// Keeps the nine permission bits and drops the file type, so a folder with mode 040700 gives 0700.
// If stat fails, the zeroed struct gives 0, which matches no expected mode.
mode_t modeOf(const std::filesystem::path& path) {
  struct stat info {};
  EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
  return info.st_mode & 0777;
}

TEST(SessionFoldersTest, TheAccountsFoldersAreOpenToTheirOwnerOnlyAlsoWhenTheyWereThereBefore) {
  const TempFolder dir("qv-session-folders");
  const AccountFolders folders = AccountFolders::of(account("https://a.example/", "u1"), dir.path() / "support",
                                                    dir.path() / "cache");
  // With no mask the mode is exactly the one each folder is made with.
  const mode_t mask = umask(0);
  // Creating tmp also creates the cache folder above it, so both exist with wide modes while the
  // data folder is still absent. One ensureDirectories call thus meets old and new folders.
  std::filesystem::create_directories(folders.tmpDir());  // left open by an older version
  ::chmod(folders.cacheFolder().c_str(), 0755);
  ::chmod(folders.tmpDir().c_str(), 0777);
  // Runs while the mask is zero: under a mask of 077, a folder made with 0777 would come out as
  // 0700 and pass unnoticed.
  folders.ensureDirectories();
  // The mask belongs to the whole process, so it is put back before any check.
  umask(mask);
  for (const auto& folder : {folders.dataFolder(), folders.cacheFolder(), folders.tmpDir(), folders.mediaRoot(),
                             folders.thumbsDir(), folders.previewsDir()}) {
    EXPECT_EQ(modeOf(folder), 0700u) << folder;
  }
}

TEST(SessionLockTest, OneHolderAtATimeInOneProcessAndTheLockEndsWithItsHolder) {
  TempFolder dir("qv-session-lock");
  auto first = AccountLock::tryAcquire(dir.path());
  ASSERT_TRUE(first.lock) << first.error;
  EXPECT_TRUE(std::filesystem::exists(dir.path() / kLockFileName));
  auto second = AccountLock::tryAcquire(dir.path());
  EXPECT_FALSE(second.lock);
  EXPECT_TRUE(second.inUse);
  // Dropping the lock object is the release; the result that carried it lives on.
  first.lock.reset();
  auto third = AccountLock::tryAcquire(dir.path());
  EXPECT_TRUE(third.lock);

  // A folder that cannot be locked is told apart from one in use: inUse stays false and the error
  // names the path.
  auto missing = AccountLock::tryAcquire(dir.path() / "no-such-folder");
  EXPECT_FALSE(missing.lock);
  EXPECT_FALSE(missing.inUse);
  EXPECT_NE(missing.error.find("no-such-folder"), std::string::npos);
}

}  // namespace
}  // namespace qv::session
