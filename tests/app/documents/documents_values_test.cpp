// The documents library's readings without widgets: sizes, dates, kinds, folder colours, the
// browse parameters, local file names, and the upload plan of real folder trees on disk.
#include <gtest/gtest.h>

#include <glib.h>

#include <filesystem>
#include <fstream>

#include "app/documents/common/documents_common_api.h"
#include "app/documents/documents_browse.h"
#include "app/documents/documents_upload.h"
#include "app/documents/documents_values.h"

namespace qv::documents {
namespace {

namespace fs = std::filesystem;

// Pure readings are checked as tables of inputs against exact results, with the input streamed
// into the failure so the broken row can be named. The browse tests go one step further and read
// providers of a Scope after selectConnection has written them. The upload tests give
// planUpload_worker real paths: their fixture builds a tree under a temporary root of its own, the
// test compares the folders and loose files of the plan, and the root is removed again. Splitting
// a file list into requests and the closing message need no disk.
TEST(DocumentsValuesTest, FileSizesReadAsTheLibraryShowsThem) {
  // The rows sit on both sides of each change of form. 10239 / 1024 is 9.999, still below ten, so
  // it keeps its decimal and rounds to "10.0 KB", while 10240 reads "10 KB"; 1048575 is one byte
  // short of the next unit and reads "1024 KB". Kilobytes take a point, megabytes and gigabytes a
  // comma, and the expected texts hold to both.
  const std::pair<std::int64_t, const char*> cases[] = {
      {0, "0 B"},          {1023, "1023 B"},     {1024, "1.0 KB"},      {1536, "1.5 KB"},
      {10239, "10.0 KB"},  {10240, "10 KB"},     {1048575, "1024 KB"},  {1048576, "1,0 MB"},
      {1572864, "1,5 MB"}, {1073741824, "1,00 GB"}, {5368709120, "5,00 GB"}};
  for (const auto& [bytes, shown] : cases) EXPECT_EQ(formatFileSize(bytes), shown) << bytes;
}

TEST(DocumentsValuesTest, ServerDatesAreLocalDaysAndNothingForBrokenOnes) {
  EXPECT_EQ(formatServerDate("2026-03-05T10:00:00"), "05/03/2026");
  EXPECT_EQ(formatServerDate("2026-03-05 10:00:00"), "05/03/2026");
  EXPECT_EQ(formatServerDate("2026-03-05"), "05/03/2026");
  // "2026-13-45T10:00:00" has the right shape but no such month or day, so matching the pattern is
  // not enough. A null value must give empty text too, not an exception.
  for (const Json& broken : {Json(), Json(""), Json("hôm qua"), Json("2026-13-45T10:00:00")}) {
    EXPECT_EQ(formatServerDate(broken), "") << broken.dump();
  }
}

TEST(DocumentsValuesTest, KindsComeFromTheExtensionAsGiven) {
  struct Case {
    const char* ext;
    char32_t glyph;
    std::uint32_t rgb;
  };
  // Letter case does not matter here but a leading dot does: ".pdf" keeps the general glyph and
  // gets kNoKindRgb, the same look as an empty extension.
  const Case cases[] = {{"pdf", 0xE074, 0xE5484D}, {"PDF", 0xE074, 0xE5484D}, {".pdf", 0xE074, kNoKindRgb},
                        {"m4a", 0xE0BA, 0xDB2777}, {"mkv", 0xE0BB, 0xDB2777}, {"html", 0xE0D1, 0x0F766E},
                        {"key", 0xE074, 0xEA580C}, {"ai", 0xE074, 0x4F46E5},  {"zip", 0xE0FB, 0xA16207},
                        {"png", 0xE076, 0x7C3AED}, {"", 0xE074, kNoKindRgb}};
  for (const Case& c : cases) EXPECT_EQ(fileKindOf(c.ext), (FileKindLook{c.glyph, c.rgb})) << c.ext;
}

TEST(DocumentsValuesTest, FolderColoursFallBackToAmberAndPicturesIgnoreDots) {
  EXPECT_EQ(folderColor("rose"), 0xF26D85u);
  // Null and a number stand beside the unknown name because the colour is read from JSON, where
  // the field may hold another type.
  for (const Json& other : {Json("teal"), Json(), Json(5)}) EXPECT_EQ(folderColor(other), 0xF5B82Eu) << other.dump();
  EXPECT_TRUE(isImageFile(Json{{"ext", ".JPG"}}));
  EXPECT_TRUE(isImageFile(Json{{"ext", "heic"}}));
  EXPECT_FALSE(isImageFile(Json{{"ext", "tiff"}}));
  // Only "ext" decides; a picture's extension inside "name" is not looked at.
  EXPECT_FALSE(isImageFile(Json{{"name", "a.png"}}));
}

TEST(DocumentsValuesTest, FileNamesStayOneFileInTheirFolder) {
  EXPECT_EQ(sanitizeFileName("a/b.png"), "a_b.png");
  // Each refused character becomes one underscore and runs are not merged: the four characters in
  // ">|*?" after v2 give four underscores. Spaces and accented letters stay.
  EXPECT_EQ(sanitizeFileName("Báo cáo: \"Q1\" <v2>|*?.docx"), "Báo cáo_ _Q1_ _v2____.docx");
  EXPECT_EQ(sanitizeFileName("tab\there\n.txt"), "tab_here_.txt");
  // One or two dots would mean the folder itself or its parent, so they are replaced; three dots
  // are an ordinary name and stay.
  EXPECT_EQ(sanitizeFileName("."), "_");
  EXPECT_EQ(sanitizeFileName(".."), "_");
  EXPECT_EQ(sanitizeFileName("..."), "...");
  EXPECT_EQ(safeFileName("x\\y"), "x_y");
  // 200 two-byte letters: cut on a letter's boundary before the kept extension.
  std::string longName;
  // With its extension the name has only 204 letters but far more than 255 bytes, so a limit
  // counted in letters would let it through.
  for (int i = 0; i < 200; ++i) longName += "ả";
  const std::string cut = sanitizeFileName(longName + ".pdf");
  EXPECT_LE(cut.size(), 255u);
  EXPECT_EQ(cut.substr(cut.size() - 4), ".pdf");
  // A cut in the middle of a letter would leave a broken UTF-8 sequence, which the length check
  // alone would not notice.
  EXPECT_TRUE(g_utf8_validate(cut.c_str(), static_cast<gssize>(cut.size()), nullptr));
}

TEST(DocumentsValuesTest, FileAddressesCarryTheVersionOnlyWhenThereIsOne) {
  EXPECT_EQ(documentFilePath("12", "thumb", "3"), "api/v1/app/document/file/12/thumb?v=3");
  EXPECT_EQ(documentFilePath("12", "download"), "api/v1/app/document/file/12/download");
  // A slash in the id is encoded, so the id stays one segment of the path.
  EXPECT_EQ(documentFilePath("a/b", "preview"), "api/v1/app/document/file/a%2Fb/preview");
}

TEST(DocumentsBrowseTest, ParametersGoInTheirOrderAndAFilterInsideAFolderStaysThere) {
  FolderBrowseState initial;
  // Fields that are unset leave no key at all; only the sort is sent from the start.
  EXPECT_EQ(folderBrowseParams(initial).dump(), R"({"sort":"newest"})");
  FolderBrowseState search;
  search.q = "hợp đồng";
  EXPECT_EQ(folderBrowseParams(search), (Json{{"q", "hợp đồng"}, {"sort", "newest"}}));
  search.folder = "F";
  // "scope" joins only when a folder and a filter come together: the same search without a folder
  // had none, and the period below brings it just as the search does.
  EXPECT_EQ(folderBrowseParams(search), (Json{{"folder", "F"}, {"q", "hợp đồng"}, {"sort", "newest"}, {"scope", "folder"}}));
  FolderBrowseState period;
  period.folder = "F";
  period.time = "7d";
  EXPECT_EQ(folderBrowseParams(period).value("scope", ""), "folder");
  FolderBrowseState busy = search;
  busy.sort = "size";
  busy.type = "pdf";
  busy.signed_ = "1";
  // Entering another folder keeps the sort but clears the filters, so the new folder is not shown
  // narrowed by a search made elsewhere.
  const FolderBrowseState opened = openFolder(busy, "G");
  EXPECT_EQ(opened.folder, "G");
  EXPECT_EQ(opened.sort, "size");
  EXPECT_FALSE(opened.hasFilters());
}

TEST(DocumentsBrowseTest, ChoosingAConnectedAccountShowsTheConnectionsScreen) {
  Scope scope(documentsAccountLocals());
  // Reading the starting screen first proves that the later change comes from selectConnection,
  // which writes both the section and the chosen account.
  EXPECT_EQ(scope.read(documentsSectionProvider), core::DocView::folders);
  selectConnection(scope, "drive", "5");
  EXPECT_EQ(scope.read(documentsSectionProvider), core::DocView::connect);
  EXPECT_EQ(scope.read(selectedConnectionProvider), std::optional<Connection>(Connection{"drive", "5"}));
}

class UploadPlanTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Process id and test name keep runs side by side out of each other's tree. The folder is
    // still cleared before use, since a run that broke off may have left one under the same name.
    root_ = fs::temp_directory_path() / ("qv-upload-plan-" + std::to_string(::getpid()) + "-" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root_);
    fs::create_directories(root_);
  }
  void TearDown() override { fs::remove_all(root_); }
  // Makes the missing parent folders, writes one byte and returns the full path. The stream is a
  // temporary, so the file is closed before the path is handed back.
  fs::path file(const fs::path& rel) {
    fs::create_directories((root_ / rel).parent_path());
    std::ofstream(root_ / rel) << "x";
    return root_ / rel;
  }
  fs::path root_;
};

TEST_F(UploadPlanTest, FoldersKeepTheirStructureAndHiddenEntriesStayHome) {
  file("A/x.pdf");
  file("A/B/y.pdf");
  file("A/.git/config");
  file("A/.hidden.txt");
  fs::create_directories(root_ / "A/C/D");
  const fs::path loose = file("loose.txt");
  const UploadPlan plan = planUpload_worker({(root_ / "A").string(), loose.string()});
  EXPECT_EQ(plan.looseFiles, std::vector<std::string>{loose.string()});
  // The plan is an ordered list of pairs; the map is only for looking folders up by name. The
  // order is checked on the plan itself, where the dropped folder must come first.
  std::map<std::string, std::vector<std::string>> folders(plan.folders.begin(), plan.folders.end());
  EXPECT_EQ(plan.folders.front().first, "A");
  // Counted before the lookups below, because operator[] on a map adds a missing key and would
  // change the size. Empty folders count as well: A/C holds only D, and D holds nothing.
  EXPECT_EQ(folders.size(), 4u) << "A, A/B, A/C and A/C/D; nothing of .git";
  EXPECT_EQ(folders["A"], std::vector<std::string>{(root_ / "A/x.pdf").string()});
  EXPECT_EQ(folders["A/B"], std::vector<std::string>{(root_ / "A/B/y.pdf").string()});
  EXPECT_TRUE(folders.count("A/C/D"));
  // Three files are x.pdf, y.pdf and the loose one. droppedFolders() counts what was dropped, so A
  // is one and its subfolders add nothing.
  EXPECT_EQ(plan.fileCount(), 3u);
  EXPECT_EQ(plan.droppedFolders(), 1u);
}

TEST_F(UploadPlanTest, AHiddenDroppedFolderIsStillMadeButItsContentStays) {
  // a.txt has no leading dot of its own, yet it is left out along with the hidden folder around
  // it.
  file(".secret/a.txt");
  const UploadPlan plan = planUpload_worker({(root_ / ".secret").string()});
  ASSERT_EQ(plan.folders.size(), 1u);
  EXPECT_EQ(plan.folders[0].first, ".secret");
  EXPECT_TRUE(plan.folders[0].second.empty());
}

TEST_F(UploadPlanTest, LinksInsideAFolderAreNotFollowedAndMissingPathsAreLooseFiles) {
  file("outside/big.bin");
  fs::create_directories(root_ / "A");
  // The link's target holds a file, so following the link would show up as a second folder or as a
  // file in the plan.
  fs::create_directory_symlink(root_ / "outside", root_ / "A/link");
  const UploadPlan plan = planUpload_worker({(root_ / "A").string(), (root_ / "gone.txt").string()});
  ASSERT_EQ(plan.folders.size(), 1u);
  EXPECT_TRUE(plan.folders[0].second.empty());
  // The missing path stays in the plan as a loose file instead of vanishing silently at this step.
  EXPECT_EQ(plan.looseFiles.size(), 1u);
}

TEST(UploadBatchesTest, TwentyFilesARequest) {
  std::vector<std::string> files;
  for (int i = 0; i < 45; ++i) files.push_back("f" + std::to_string(i));
  const auto batches = uploadBatches(files);
  // 45 files make 20 + 20 + 5, and "f44" at the very end shows that the order is kept.
  ASSERT_EQ(batches.size(), 3u);
  EXPECT_EQ(batches[0].size(), 20u);
  EXPECT_EQ(batches[1].size(), 20u);
  EXPECT_EQ(batches[2].size(), 5u);
  EXPECT_EQ(batches[2].back(), "f44");
  // No files give no batch, not one empty batch that would become a request.
  EXPECT_TRUE(uploadBatches({}).empty());
  EXPECT_EQ(uploadSummaryText(2, 1), "Đã tải lên 2 file · 1 thư mục (giữ nguyên cấu trúc)");
  EXPECT_EQ(uploadSummaryText(3, 0), "Đã tải lên 3 file");
}

}  // namespace
}  // namespace qv::documents
