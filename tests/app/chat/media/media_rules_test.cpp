/*
 * Checks the media rules through tables and plain calls, with no window, account or file on disk
 * behind them. Sizes, badges and save names run through case tables whose failure message prints
 * the input, so a broken row can be told from its neighbours. The link and state-line tests
 * instead fill one AttachmentRow step by step, so each expectation there also rests on the fields
 * set above it and the order of the statements matters.
 */
#include "app/chat/media/media_rules.h"

#include <gtest/gtest.h>

namespace qv::chat {
namespace {

using store::AttachmentState;

TEST(FitImageSize, ScalesDownIntoTheBubbleNeverUpAndKeepsTheFloors) {
  struct Case {
    std::optional<std::int64_t> width, height;
    ImageSize shown;
  };
  // 1000 x 500 shrinks by 0.3 to 300 x 150, and 500 x 1000 by 0.34 to 170 x 340. The floors may
  // break the proportions: 300 x 20 keeps its width and is only lifted to 60. A missing, zero or
  // negative side gives 300 x 225.
  const Case cases[] = {
      {1000, 500, {300, 150}},   // wide: the width limit
      {500, 1000, {170, 340}},   // tall: the height limit
      {40, 40, {80, 60}},        // never enlarged, then the floors
      {300, 20, {300, 60}},      // a strip keeps its minimum height
      {std::nullopt, 200, {300, 225}},
      {0, 0, {300, 225}},
      {-5, 100, {300, 225}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(fitImageSize(c.width, c.height), c.shown) << c.width.value_or(-1) << " x " << c.height.value_or(-1);
  }
}

TEST(FileTypeBadge, ByTheExtensionAfterTheLastDot) {
  // Case does not matter, and a name without a dot counts whole as its extension: "data" fits as a
  // label of four letters, while "notes" with five falls back to FILE.
  const std::pair<std::optional<std::string>, FileBadge> cases[] = {
      {"Report.PDF", {"PDF", ui::fixed::fileRed}},
      {"thu.docx", {"DOC", ui::fixed::fileBlue}},
      {"so-lieu.csv", {"XLS", ui::fixed::fileGreen}},
      {"slides.pptx", {"PPT", ui::fixed::fileOrange}},
      {"anh.7z", {"ZIP", ui::fixed::filePurple}},
      {"ghi-am.m4a", {"AUD", ui::fixed::fileTeal}},
      {"clip.mkv", {"VID", ui::fixed::fileRaspberry}},
      {"archive.tar.gz", {"GZ", ui::fixed::fileSlate}},
      {"data", {"DATA", ui::fixed::fileSlate}},
      {"notes", {"FILE", ui::fixed::fileSlate}},
      {"ban-ve.dwg2025", {"FILE", ui::fixed::fileSlate}},
      {"", {"FILE", ui::fixed::fileSlate}},
      {std::nullopt, {"FILE", ui::fixed::fileSlate}},
  };
  for (const auto& [name, badge] : cases) EXPECT_EQ(fileTypeBadge(name), badge) << name.value_or("(none)");
}

TEST(ExpiringPictureLink, LinksOfThatMessengersServersExpire) {
  EXPECT_TRUE(isExpiringPictureLink("https://b-f12-zpg.zdn.vn/thumb/abc.jpg"));
  EXPECT_TRUE(isExpiringPictureLink("https://photo.zalo.me/x.jpg"));
  EXPECT_FALSE(isExpiringPictureLink("https://chat.example.com/files/abc.jpg"));
  EXPECT_FALSE(isExpiringPictureLink(""));
  store::AttachmentRow row;
  row.remoteUrl = "https://photo.zalo.me/full.jpg";
  EXPECT_EQ(pictureLinkOf(row), "https://photo.zalo.me/full.jpg");
  row.thumbUrl = "https://chat.example.com/t.jpg";
  EXPECT_EQ(pictureLinkOf(row), "https://chat.example.com/t.jpg") << "the thumbnail's link first";
}

TEST(FileStateLine, TheSizeThenWhereTheFileIs) {
  store::AttachmentRow row;
  EXPECT_EQ(fileStateLine(row), "Bấm để tải");
  // 3 MB and 400 KB make 3.39 MB, shown as 3.4. Without a size the line has no separator either.
  row.size = 3 * 1024 * 1024 + 400 * 1024;
  row.state = AttachmentState::queued;
  EXPECT_EQ(fileStateLine(row), "3.4 MB · Đang tải…");
  row.state = AttachmentState::downloading;
  EXPECT_EQ(fileStateLine(row), "3.4 MB · Đang tải…");
  row.state = AttachmentState::done;
  EXPECT_EQ(fileStateLine(row), "3.4 MB · Bấm để tải") << "done without a file is not here";
  row.localPath = "/tmp/x.pdf";
  EXPECT_EQ(fileStateLine(row), "3.4 MB · Đã có trên máy · bấm để mở");
  // The path set above is still there, so this also shows that the failed state wins over it.
  row.state = AttachmentState::failed;
  EXPECT_EQ(fileStateLine(row), "3.4 MB · Bấm để tải") << "a failed download can be tapped again";
}

TEST(SuggestedSaveName, TheRealExtensionReplacesNoneOrBin) {
  struct Case {
    std::optional<std::string> name;
    std::string path;
    std::optional<std::string> sniffed;
    std::string suggested;
  };
  // Found content decides only when the name has no extension or .bin, so photo.jpg stays although
  // png was found. A blank name gives way to the stored file's own.
  const Case cases[] = {
      {"scan", "/m/a1.bin", "pdf", "scan.pdf"},
      {"report.bin", "/m/a1.bin", "pdf", "report.pdf"},
      {"photo.jpg", "/m/a1.bin", "png", "photo.jpg"},
      {"scan", "/m/a1.bin", std::nullopt, "scan"},
      {"  ", "/m/a1.png", std::nullopt, "a1.png"},
      {std::nullopt, "/m/a1.png", std::nullopt, "a1.png"},
      {"ghi chu", "/m/a1.txt", std::nullopt, "ghi chu.txt"},
      {std::nullopt, "/m/a1.bin", "zip", "a1.zip"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(suggestedSaveName(c.name, c.path, c.sniffed), c.suggested) << c.name.value_or("(none)") << " " << c.path;
  }
}

}  // namespace
}  // namespace qv::chat
