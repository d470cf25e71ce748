// The library files' server paths and local names, and the save into the downloads folder on
// a real disk, with HOME and the desktop's download directory set per case.
#include <glib.h>
#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <sstream>

#include "app/documents/files/documents_files_names.h"
#include "app/documents/files/documents_files_transfer.h"
#include "tests/support/temp/test_temp_folder.h"

namespace qv::documents {
namespace {

namespace fs = std::filesystem;

TEST(DocumentFileNames, ServerPathsCarryTheVersionOnlyWhenThereIsOne) {
  struct Case {
    std::string id, kind, version, path;
  };
  // In the last row the slash becomes %2F, and & and = become %26 and %3D, so the id stays one
  // path segment and the version one query value.
  const Case cases[] = {
      {"7", "thumb", "", "api/v1/app/document/file/7/thumb"},
      {"7", "preview", "3", "api/v1/app/document/file/7/preview?v=3"},
      {"7", "download", "", "api/v1/app/document/file/7/download"},
      // Neither part can reshape the request.
      {"../x", "thumb", "1&a=b", "api/v1/app/document/file/..%2Fx/thumb?v=1%26a%3Db"},
  };
  for (const Case& c : cases) EXPECT_EQ(documentFilePath(c.id, c.kind, c.version), c.path) << c.id;
}

TEST(DocumentFileNames, LocalNamesHoldTheVersionAndTheCleanedName) {
  const Json withVersion = {{"id", 7}, {"ver", "3"}, {"name", "a/b.png"}};
  const Json withoutVersion = {{"id", "7"}, {"name", "a/b.png"}};
  const LibraryFileKey v = libraryFileKey(withVersion);
  const LibraryFileKey none = libraryFileKey(withoutVersion);
  // The key holds the id as text whether it came as 7 or "7", and keeps the name as the server
  // gave it; the slash is replaced only when a local name is built.
  EXPECT_EQ(v, (LibraryFileKey{"7", "3", "a/b.png"}));
  EXPECT_EQ(thumbnailLocalName(v), "dthumb_7_3.webp");
  EXPECT_EQ(previewLocalName(v), "dimg_7_3_a_b.png");
  EXPECT_EQ(downloadLocalName(v), "dfile_7_3_a_b.png");
  // Without a version its place stays empty but the underscores remain, hence "_7_." here and the
  // double underscore in the two names below.
  EXPECT_EQ(thumbnailLocalName(none), "dthumb_7_.webp");
  EXPECT_EQ(previewLocalName(none), "dimg_7__a_b.png");
  EXPECT_EQ(downloadLocalName(none), "dfile_7__a_b.png");
  EXPECT_EQ(attachedLocalName("42", "0", "hợp đồng:1.pdf"), "doc_42_0_hợp đồng_1.pdf");
}

TEST(DocumentFileNames, ServerThumbnailOnlyWhenThumbIsNotEmpty) {
  // Missing, null and "" all mean no thumbnail, while any other value counts, even true, which is
  // not a string.
  const std::pair<Json, bool> cases[] = {
      {Json{{"thumb", "/t/7.webp"}}, true}, {Json{{"thumb", ""}}, false}, {Json{{"thumb", nullptr}}, false},
      {Json::object(), false},              {Json{{"thumb", true}}, true},
  };
  for (const auto& [file, has] : cases) EXPECT_EQ(hasServerThumbnail(file), has) << file.dump();
}

TEST(DocumentFileNames, SanitizedNamesStayInTheirFolder) {
  const std::string longStem(300, 'x');
  // 250 + 3 * 3 + 4 = 263 bytes, as each ắ takes three in UTF-8. A limit of 255 with ".pdf" kept
  // leaves 251 for the stem, one byte into the first ắ, so the cut has to move back.
  const std::string vietnamese = std::string(250, 'a') + "ắắắ.pdf";
  // "." and ".." name folders and are replaced, while "..." is an ordinary name. The long stem is
  // cut to 250 so that it makes 255 bytes with ".docx".
  const std::pair<std::string, std::string> cases[] = {
      {"a/b.png", "a_b.png"},
      {"a\\b:c*d?e\"f<g>h|i", "a_b_c_d_e_f_g_h_i"},
      {"tab\there\nline", "tab_here_line"},
      {".", "_"},
      {"..", "_"},
      {"...", "..."},
      {longStem + ".docx", std::string(250, 'x') + ".docx"},
  };
  for (const auto& [name, expected] : cases) EXPECT_EQ(sanitizeFileName(name), expected) << name;
  // Cut on a character boundary, the extension kept.
  const std::string cut = sanitizeFileName(vietnamese);
  EXPECT_LE(cut.size(), 255u);
  EXPECT_TRUE(g_utf8_validate(cut.c_str(), static_cast<gssize>(cut.size()), nullptr));
  EXPECT_EQ(cut.substr(cut.size() - 4), ".pdf");
}

TEST(DocumentFileNames, NumberedNamesGoBeforeTheExtension) {
  EXPECT_EQ(numberedFileName("a_b.png", 0), "a_b.png");
  EXPECT_EQ(numberedFileName("a_b.png", 1), "a_b (1).png");
  // Only the last dot starts the extension, and a dot at the very start, as in ".hidden" below,
  // starts none.
  EXPECT_EQ(numberedFileName("archive.tar.gz", 2), "archive.tar (2).gz");
  EXPECT_EQ(numberedFileName("README", 3), "README (3)");
  EXPECT_EQ(numberedFileName(".hidden", 1), ".hidden (1)");
  // Already 255 bytes. The five of " (12)" must come out of the stem, which shrinks to 246: 246 +
  // 5 + 4 = 255.
  const std::string full = std::string(251, 'x') + ".png";
  const std::string numbered = numberedFileName(full, 12);
  EXPECT_EQ(numbered.size(), 255u);
  EXPECT_EQ(numbered.substr(numbered.size() - 10), "x (12).png");
}

// HOME, XDG_CONFIG_HOME (where the desktop's user-dirs.dirs lives) and GLib's kept answer, given
// back when the value goes.
class DesktopFolders {
 public:
  DesktopFolders() : saved_{get("HOME"), get("XDG_CONFIG_HOME")} {}
  ~DesktopFolders() {
    put("HOME", saved_[0]);
    put("XDG_CONFIG_HOME", saved_[1]);
    // GLib keeps the special folders it has read, so putting the variables back is not enough; the
    // reload must come after both.
    g_reload_user_special_dirs_cache();
  }
  // nullopt for home removes HOME altogether, which is not the same as setting it to an empty
  // text.
  void set(std::optional<std::string> home, const std::string& config) {
    put("HOME", home);
    put("XDG_CONFIG_HOME", config);
    g_reload_user_special_dirs_cache();
  }

 private:
  static std::optional<std::string> get(const char* name) {
    const char* value = g_getenv(name);
    // Copies the value, since the pointer from g_getenv may no longer be valid once the variable
    // is set again.
    return value ? std::optional<std::string>(value) : std::nullopt;
  }
  static void put(const char* name, const std::optional<std::string>& value) {
    if (value) {
      g_setenv(name, value->c_str(), TRUE);
    } else {
      g_unsetenv(name);
    }
  }
  // Index 0 is HOME and index 1 is XDG_CONFIG_HOME; the constructor and destructor rely on this
  // order.
  std::optional<std::string> saved_[2];
};

std::string readAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class SaveIntoDownloadsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    source_ = temp_.write("dfile_7__a_b.png", "picture bytes");
    // A config folder without a user-dirs.dirs names no download folder, so the save has to fall
    // back to Downloads under HOME.
    emptyConfig_ = temp_.path() / "config";
    fs::create_directories(emptyConfig_);
  }

  qv::test::TempFolder temp_{"qv-docs-save"};
  fs::path source_;
  fs::path emptyConfig_;
  // Declared last and so destroyed first: the environment is restored before temp_ goes.
  DesktopFolders desktop_;
};

TEST_F(SaveIntoDownloadsTest, TwoSavesOfOneFileKeepBothUnderFreeNames) {
  const fs::path home = temp_.path() / "home";
  // Only the home folder is made; Downloads is left for the save to create.
  fs::create_directories(home);
  desktop_.set(home.string(), emptyConfig_.string());
  const SavedFile first = saveIntoDownloads_worker(source_, "a_b.png");
  const SavedFile second = saveIntoDownloads_worker(source_, "a_b.png");
  ASSERT_EQ(first.failure, SaveFailure::none) << first.detail;
  ASSERT_EQ(second.failure, SaveFailure::none) << second.detail;
  // The missing folder was made.
  EXPECT_EQ(first.folder, home / "Downloads");
  EXPECT_EQ(first.path, home / "Downloads" / "a_b.png");
  EXPECT_EQ(second.path, home / "Downloads" / "a_b (1).png");
  EXPECT_EQ(readAll(first.path), "picture bytes");
  EXPECT_EQ(readAll(second.path), "picture bytes");
}

TEST_F(SaveIntoDownloadsTest, AFileAlreadyThereIsNeverOverwritten) {
  const fs::path home = temp_.path() / "home";
  fs::create_directories(home / "Downloads");
  // The temporary stream closes at the end of this statement, so the text is on disk before the
  // save runs.
  std::ofstream(home / "Downloads" / "a_b.png") << "the user's own";
  desktop_.set(home.string(), emptyConfig_.string());
  const SavedFile saved = saveIntoDownloads_worker(source_, "a_b.png");
  ASSERT_EQ(saved.failure, SaveFailure::none);
  EXPECT_EQ(saved.path.filename(), "a_b (1).png");
  // The content is checked too, since a free name for the copy alone would not show that the old
  // file was left as it was.
  EXPECT_EQ(readAll(home / "Downloads" / "a_b.png"), "the user's own");
}

TEST_F(SaveIntoDownloadsTest, WithoutHomeTheSaveFailsWithItsText) {
  desktop_.set(std::nullopt, emptyConfig_.string());
  const SavedFile saved = saveIntoDownloads_worker(source_, "a_b.png");
  EXPECT_EQ(saved.failure, SaveFailure::noHome);
  EXPECT_EQ(saveFailureText(saved), "Không biết thư mục Tải về: biến HOME chưa được đặt");
}

TEST_F(SaveIntoDownloadsTest, AFailedCopyLeavesNothingBehind) {
  const fs::path home = temp_.path() / "home";
  fs::create_directories(home);
  desktop_.set(home.string(), emptyConfig_.string());
  // The source does not exist, so the copy fails after the target name has been chosen.
  const SavedFile saved = saveIntoDownloads_worker(temp_.path() / "gone.png", "gone.png");
  EXPECT_EQ(saved.failure, SaveFailure::write);
  EXPECT_FALSE(fs::exists(home / "Downloads" / "gone.png"));
  // The text shown to the user must include the detail of the failure, not just a general
  // sentence.
  EXPECT_NE(saveFailureText(saved).find(saved.detail), std::string::npos);
}

// Last: once GLib has read a download folder, a reload that finds none keeps the old answer.
TEST_F(SaveIntoDownloadsTest, TheDesktopsDownloadFolderComesFirst) {
  const fs::path home = temp_.path() / "home";
  // Not created here, and named with a space and accented letters, so the save must both read the
  // path correctly and make the folder.
  const fs::path chosen = temp_.path() / "Tải xuống";
  fs::create_directories(home);
  const fs::path config = temp_.path() / "dirs";
  fs::create_directories(config);
  std::ofstream(config / "user-dirs.dirs") << "XDG_DOWNLOAD_DIR=\"" << chosen.string() << "\"\n";
  // HOME is set as well, so both folders are possible and the test shows which one wins.
  desktop_.set(home.string(), config.string());
  const SavedFile saved = saveIntoDownloads_worker(source_, "a_b.png");
  ASSERT_EQ(saved.failure, SaveFailure::none) << saved.detail;
  EXPECT_EQ(saved.path, chosen / "a_b.png");
  // The fallback folder must not even be created when the desktop names its own.
  EXPECT_FALSE(fs::exists(home / "Downloads"));
}

}  // namespace
}  // namespace qv::documents
