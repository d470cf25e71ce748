// The openers against the real URL launcher plug-in in a real view, with a stand-in "xdg-open"
// first on PATH that records its argument vector. Every test process gets a temporary folder of
// its own (TMPDIR), so the copy folder "quorvel-open" is private to it.
#include <glib/gstdio.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/core/core_desktop_open.h"
#include "engine/toolkit/toolkit_channel.h"
#include "tests/plugins/plugins_test_support.h"
#include "tests/support/temp/test_temp_folder.h"
#include "url_launcher/url_launcher_plugin.h"

namespace qv::core {
namespace {

namespace fs = std::filesystem;
using qv::test::TempFolder;

// Gives the process a temporary folder of its own before anything asks GLib for it.
class PrivateTmpDir : public ::testing::Environment {
 public:
  void SetUp() override {
    folder_.emplace("core-desktop");
    g_setenv("TMPDIR", folder_->path().c_str(), TRUE);
  }
  void TearDown() override { folder_.reset(); }

 private:
  std::optional<TempFolder> folder_;
};

const auto* const kTmpDir = ::testing::AddGlobalTestEnvironment(new PrivateTmpDir);

const std::string kPng = std::string("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16) + " the rest of a picture";

std::string readText(const fs::path& path) {
  gchar* contents = nullptr;
  gsize length = 0;
  if (!g_file_get_contents(path.c_str(), &contents, &length, nullptr)) return "(none)";
  std::string text(contents, length);
  g_free(contents);
  return text;
}

class DesktopOpenTest : public plugins::test::PluginTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(PluginTest::SetUp());
    ASSERT_NE(kTmpDir, nullptr);
    registerPlugin("UrlLauncherPlugin", qv_url_launcher_plugin_register_with_registrar);
    setChannelMessenger(messenger_);
    const char* path = g_getenv("PATH");
    savedPath_ = path ? path : "";
    installOpener(0);
    setOpenableFolders({account_.path()});
  }

  void TearDown() override {
    setOpenableFolders({});
    setChannelMessenger(nullptr);
    g_setenv("PATH", savedPath_.c_str(), TRUE);
    std::error_code ignored;
    fs::remove_all(openCopyFolder(), ignored);
    PluginTest::TearDown();
  }

  // An xdg-open that writes its argument count and arguments, one a line, to "record" (replacing
  // what an earlier run wrote) and exits with the given status.
  void installOpener(int exitStatus) {
    std::string script = "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > '" + bin_.path().string() + "/record'\nexit " +
                         std::to_string(exitStatus) + "\n";
    std::string opener = bin_.write("xdg-open", script);
    g_chmod(opener.c_str(), 0755);
    g_setenv("PATH", (bin_.path().string() + ":" + savedPath_).c_str(), TRUE);
  }

  std::string record() const { return readText(bin_.file("record").string()); }
  void forgetRecord() const { g_remove(bin_.file("record").c_str()); }
  // What the opener got for a single target.
  static std::string opened(const fs::path& target) { return "1\n" + target.string() + "\n"; }

  // Runs an opener and waits for its completion; returns its error text.
  template <class Opener>
  std::string await(Opener&& opener) {
    std::optional<std::string> error;
    opener([&error](const std::string& e) { error = e; });
    EXPECT_FALSE(error.has_value()) << "completed before the loop ran";
    return qv::test::awaitSlot(error, nullptr, plugins::test::kWaitGuardSeconds);
  }
  std::string openFile(const std::string& path, const std::string& attachmentId = {}) {
    return await([&](OpenDone done) { openFileExternally(path, std::move(done), attachmentId); });
  }
  std::string open(const std::string& target) {
    return await([&](OpenDone done) { openExternally(target, std::move(done)); });
  }

  static fs::path copyFolder() { return fs::canonical(openCopyFolder()); }

  TempFolder bin_;
  TempFolder account_;
  std::string savedPath_;
};

TEST_F(DesktopOpenTest, ABinFileHoldingAPictureOpensAsACopyWithItsRealExtension) {
  const std::string source = account_.write("abcdef.BIN", kPng);
  ASSERT_EQ(openFile(source), "");
  const fs::path copy = copyFolder() / "abcdef.png";
  EXPECT_EQ(record(), opened(copy));
  EXPECT_EQ(readText(copy), kPng);
  struct stat st {};
  ASSERT_EQ(lstat(openCopyFolder().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0700u);

  // A copy already there is used as it is.
  g_file_set_contents(copy.c_str(), "kept", -1, nullptr);
  forgetRecord();
  ASSERT_EQ(openFile(source), "");
  EXPECT_EQ(record(), opened(copy));
  EXPECT_EQ(readText(copy), "kept");
  EXPECT_EQ(readText(source), kPng);
  // Nothing else was left in the folder (no half-written copies).
  EXPECT_EQ(std::distance(fs::directory_iterator(copyFolder()), fs::directory_iterator()), 1);
}

TEST_F(DesktopOpenTest, AttachmentIdsKeepFilesOfTheSameNameApart) {
  account_.folder("one");
  account_.folder("two");
  const std::string first = account_.write("one/photo.bin", kPng + " one");
  const std::string second = account_.write("two/photo.bin", "%PDF-1.7 two");
  account_.write("photo2.bin", kPng + " three");

  ASSERT_EQ(openFile(first, "att-1"), "");
  EXPECT_EQ(record(), opened(copyFolder() / "att-1.png"));
  ASSERT_EQ(openFile(second, "att-2"), "");
  EXPECT_EQ(record(), opened(copyFolder() / "att-2.pdf"));
  ASSERT_EQ(openFile(account_.file("photo2.bin").string(), "att-1b"), "");
  EXPECT_EQ(record(), opened(copyFolder() / "att-1b.png"));
  EXPECT_EQ(readText(copyFolder() / "att-1.png"), kPng + " one");
  EXPECT_EQ(readText(copyFolder() / "att-2.pdf"), "%PDF-1.7 two");
  EXPECT_EQ(readText(copyFolder() / "att-1b.png"), kPng + " three");
}

TEST_F(DesktopOpenTest, FilesThatNeedNoCopyOpenThemselves) {
  const std::string cases[] = {
      account_.write("notes.bin", "just some words"),   // a ".bin" of unknown type
      account_.write("empty.bin", ""),
      account_.write("Báo cáo 'tháng' $(3).pdf", "%PDF"),  // not ".bin": opened as it is
      account_.write("picture.png.txt", kPng),            // its real type does not matter
      account_.folder("folder.bin"),
  };
  for (const std::string& path : cases) {
    forgetRecord();
    EXPECT_EQ(openFile(path), "") << path;
    EXPECT_EQ(record(), opened(fs::canonical(path))) << path;
  }
  EXPECT_FALSE(fs::exists(openCopyFolder()));
}

TEST_F(DesktopOpenTest, SafeLinksReachTheOpenerAsTheirOnlyArgument) {
  for (const char* link : {"https://example.com/a b?x=1&y=$(id)", "http://example.com/", "HTTPS://EXAMPLE.COM/",
                           "mailto:an@example.com", "tel:+84901234567"}) {
    forgetRecord();
    EXPECT_EQ(open(link), "") << link;
    EXPECT_EQ(record(), std::string("1\n") + link + "\n") << link;
  }
}

TEST_F(DesktopOpenTest, TheAccountsFoldersAndPickedFilesOpen) {
  const std::string sub = account_.folder("media");
  for (const std::string& folder : {account_.path().string(), sub, sub + "/../media/."}) {
    forgetRecord();
    EXPECT_EQ(await([&](OpenDone done) { openPathExternally(folder, std::move(done)); }), "") << folder;
    EXPECT_EQ(record(), opened(fs::canonical(folder))) << folder;
  }

  TempFolder elsewhere;
  const std::string picked = elsewhere.write("picked.bin", kPng);
  const std::string sibling = elsewhere.write("sibling.pdf", "%PDF");
  forgetRecord();
  EXPECT_NE(openFile(picked), "");
  EXPECT_EQ(record(), "(none)");
  allowPickedFile(picked);
  ASSERT_EQ(openFile(picked), "");
  EXPECT_EQ(record(), opened(copyFolder() / "picked.png"));
  forgetRecord();
  EXPECT_NE(openFile(sibling), "") << "only the picked file itself";
  EXPECT_EQ(record(), "(none)");
}

TEST_F(DesktopOpenTest, UnsafeTargetsReachNoProgram) {
  TempFolder elsewhere;
  const std::string secret = elsewhere.write("secret.txt", "secret");
  const std::string escape =
      (account_.file("..") / elsewhere.path().filename() / "secret.txt").string();
  const std::string link = account_.file("link.txt").string();
  ASSERT_EQ(symlink(secret.c_str(), link.c_str()), 0);
  const std::string png = account_.write("photo.bin", kPng);
  const std::string longName(300, 'a');
  const std::string deep = account_.folder("deep");

  struct Case {
    std::function<void(OpenDone)> opener;
    std::string target;
    const char* why;  // a part of the error text
  };
  auto external = [](const std::string& target) {
    return [target](OpenDone done) { openExternally(target, std::move(done)); };
  };
  auto file = [](const std::string& path, const std::string& id = {}) {
    return [path, id](OpenDone done) { openFileExternally(path, std::move(done), id); };
  };
  const Case cases[] = {
      {external(""), "", "empty"},
      {external("file:///etc/hostname"), "file:///etc/hostname", "\"file:\" links"},
      {external("FILE:" + secret), "FILE:" + secret, "\"file:\" links"},
      {external("-x"), "-x", "must not begin with \"-\""},
      {external("--help"), "--help", "must not begin with \"-\""},
      {external("javascript:alert(1)"), "javascript:alert(1)", "scheme \"javascript\""},
      {external("ftp://example.com/"), "ftp://example.com/", "scheme \"ftp\""},
      {external("relative/notes.txt"), "relative/notes.txt", "not an absolute path"},
      {external("notes.txt"), "notes.txt", "not an absolute path"},
      {external(escape), escape, "outside the folders"},
      {external(link), link, "outside the folders"},
      {external(secret), secret, "outside the folders"},
      {external("/"), "/", "outside the folders"},
      {external(deep + "/missing.txt"), deep + "/missing.txt", "cannot open"},
      {external(std::string("https://example.com/\0-x", 23)), "https://example.com/\\0-x", "NUL byte"},
      {file("https://example.com/a.bin"), "https://example.com/a.bin", "not a local file"},
      {file("file://" + png), "file://" + png, "\"file:\" links"},
      {file("-" + png), "-" + png, "must not begin with \"-\""},
      {file(""), "", "empty"},
      {file(escape), escape, "outside the folders"},
      {file(png, "../escape"), png, "is not a file name"},
      {file(png, "a/b"), png, "is not a file name"},
      {file(png, longName), png, "cannot copy"},
  };
  for (const Case& c : cases) {
    forgetRecord();
    std::string error = await(c.opener);
    EXPECT_NE(error.find(c.why), std::string::npos) << "\"" << c.target << "\": " << error;
    EXPECT_EQ(record(), "(none)") << c.target;
  }
  // The copy that could not be made left nothing behind.
  EXPECT_TRUE(fs::is_empty(openCopyFolder()));
}

TEST_F(DesktopOpenTest, AnEmptyPathStartsNothing) {
  EXPECT_EQ(await([](OpenDone done) { openPathExternally("", std::move(done)); }), "");
  EXPECT_EQ(record(), "(none)");
}

TEST_F(DesktopOpenTest, TheOpenersExitStatusIsNotLookedAt) {
  installOpener(3);
  EXPECT_EQ(open("https://example.com/"), "");
  EXPECT_EQ(record(), opened("https://example.com/"));
  EXPECT_EQ(openFile(account_.write("a.bin", kPng)), "");
  EXPECT_EQ(record(), opened(copyFolder() / "a.png"));
}

TEST_F(DesktopOpenTest, AnOpenerThatCannotStartFailsTheOperation) {
  TempFolder empty;
  g_setenv("PATH", empty.path().c_str(), TRUE);
  std::string error = open("https://example.com/");
  EXPECT_NE(error.find("xdg-open"), std::string::npos) << error;
  error = openFile(account_.write("a.bin", kPng));
  EXPECT_NE(error.find("xdg-open"), std::string::npos) << error;
}

TEST_F(DesktopOpenTest, ACopyFolderOthersCouldTamperWithIsNotUsed) {
  TempFolder spare;
  struct Case {
    const char* what;
    std::function<void(const fs::path&)> make;
    const char* why;
  };
  std::vector<Case> cases = {
      {"a symbolic link to a private folder",
       [&](const fs::path& folder) { fs::create_directory_symlink(spare.path(), folder); }, "symbolic link"},
      {"writable by everyone",
       [](const fs::path& folder) {
         fs::create_directory(folder);
         fs::permissions(folder, fs::perms(0777));
       },
       "others may write"},
      {"writable by its group",
       [](const fs::path& folder) {
         fs::create_directory(folder);
         fs::permissions(folder, fs::perms(0770));
       },
       "others may write"},
      {"a file", [](const fs::path& folder) { g_file_set_contents(folder.c_str(), "", 0, nullptr); }, "not a folder"},
  };
  // Only the superuser can make a folder that belongs to someone else.
  if (geteuid() == 0) {
    cases.push_back({"owned by another user",
                     [](const fs::path& folder) {
                       fs::create_directory(folder);
                       fs::permissions(folder, fs::perms(0700));
                       ASSERT_EQ(chown(folder.c_str(), 65534, 65534), 0);
                     },
                     "belongs to another user"});
  }
  const std::string png = account_.write("photo.bin", kPng);
  for (const Case& c : cases) {
    std::error_code ignored;
    fs::remove_all(openCopyFolder(), ignored);
    c.make(openCopyFolder());
    forgetRecord();
    std::string error = openFile(png);
    EXPECT_NE(error.find(c.why), std::string::npos) << c.what << ": " << error;
    EXPECT_EQ(record(), "(none)") << c.what;
    EXPECT_FALSE(fs::exists(spare.file("photo.png"))) << c.what;
  }

  // Nor may anything inside such a folder be opened.
  std::error_code ignored;
  fs::remove_all(openCopyFolder(), ignored);
  fs::create_directory(openCopyFolder());
  fs::permissions(openCopyFolder(), fs::perms(0777));
  const fs::path planted = openCopyFolder() / "planted.pdf";
  g_file_set_contents(planted.c_str(), "%PDF", -1, nullptr);
  forgetRecord();
  EXPECT_NE(open(planted.string()).find("outside the folders"), std::string::npos);
  EXPECT_EQ(record(), "(none)");
  fs::permissions(openCopyFolder(), fs::perms(0700));
  EXPECT_EQ(open(planted.string()), "");
  EXPECT_EQ(record(), opened(copyFolder() / "planted.pdf"));
}

}  // namespace
}  // namespace qv::core
