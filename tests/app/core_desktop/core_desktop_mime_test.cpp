// MIME types from extensions, and real types from the first bytes of files.
#include <glib/gstdio.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "app/core/core_desktop_mime.h"
#include "tests/support/temp/test_temp_folder.h"
#include "tests/support/loop/test_loop.h"

namespace qv::core {
namespace {

using namespace std::string_literals;

TEST(DesktopMimeTest, ExtensionsNameTheirTypes) {
  const std::pair<const char*, const char*> cases[] = {
      {"a.jpg", "image/jpeg"},
      {"a.jpeg", "image/jpeg"},
      {"a.png", "image/png"},
      {"a.webp", "image/webp"},
      {"a.gif", "image/gif"},
      {"a.heic", "image/heic"},
      {"a.mp4", "video/mp4"},
      {"a.mov", "video/quicktime"},
      {"a.pdf", "application/pdf"},
      {"a.doc", "application/msword"},
      {"a.docx", "application/vnd.openxmlformats-officedocument.wordprocessingml.document"},
      {"a.xls", "application/vnd.ms-excel"},
      {"a.xlsx", "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet"},
      {"a.zip", "application/zip"},
      {"REPORT.PDF", "application/pdf"},
      {"/home/an/Ảnh.chụp/IMG.JPeG", "image/jpeg"},
      {"archive.tar.zip", "application/zip"},  // the last extension counts
      {"README", "application/octet-stream"},
      {".env", "application/octet-stream"},     // a leading dot only: no extension
      {"/tmp/.png", "application/octet-stream"},
      {"..", "application/octet-stream"},
      {"/tmp/a.png/..", "application/octet-stream"},
      {"/tmp/pictures.png/file", "application/octet-stream"},  // only the last segment counts
      {"a.", "application/octet-stream"},
      {"a.mp3", "application/octet-stream"},  // not in the table
      {"", "application/octet-stream"},
  };
  for (const auto& [path, mime] : cases) EXPECT_EQ(mimeTypeForPath(path), mime) << path;
}

TEST(DesktopMimeTest, MagicBytesNameTheRealType) {
  struct Case {
    std::string head;
    std::optional<std::string> type;
  } cases[] = {
      {"\0\0\0\x18" "ftypqt  \0\0\0\0"s, "mov"},
      {"\0\0\0\x20" "ftypM4A \0\0\0\0"s, "m4a"},
      {"\0\0\0\x18" "ftypheic\0\0\0\0"s, "heic"},
      {"\0\0\0\x18" "ftypheix"s, "heic"},
      {"\0\0\0\x18" "ftypmif1"s, "heic"},
      {"\0\0\0\x18" "ftypisom\0\0\x02\0"s, "mp4"},
      {"\0\0\0\x18" "ftyp"s, "mp4"},  // no brand at all
      {"\xFF\xD8\xFF\xE0\0\x10JFIF"s, "jpg"},
      {"\x89PNG\r\n\x1A\n\0\0\0\rIHDR"s, "png"},
      {"GIF89a", "gif"},
      {"GIF87a", "gif"},
      {"RIFF\x24\0\0\0WEBPVP8 "s, "webp"},
      {"RIFF\x24\0\0\0WAVEfmt "s, "wav"},
      {"RIFF\x24\0\0\0AVI LIST"s, std::nullopt},
      {"%PDF-1.7", "pdf"},
      {"ID3\x04", "mp3"},
      {"\xFF\xFB\x90\x64", "mp3"},
      {"\xFF\xF3\x90\x64", std::nullopt},  // only FF FB names an MP3 frame
      {"OggS\0\x02"s, "ogg"},
      {"\x1A\x45\xDF\xA3\x9F\x42\x86\x81", "webm"},
      {"PK\x03\x04", "zip"},
      {"hello world", std::nullopt},
      {"", std::nullopt},
      // Only the first 16 bytes are looked at.
      {"0123456789abcdef%PDF", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(sniffBytesExtension(c.head), c.type) << testing::PrintToString(c.head);
  }
}

TEST(DesktopMimeTest, FilesAreReadOnAWorkerAndAnsweredOnTheCallersLoop) {
  qv::test::TempFolder folder;
  const std::string png = folder.write("a.bin", "\x89PNG\r\n\x1A\n and the rest of the picture");
  const std::string text = folder.write("b.bin", "plain text");
  const std::string empty = folder.write("c.bin", "");
  const std::pair<std::string, std::optional<std::string>> cases[] = {
      {png, "png"}, {text, std::nullopt}, {empty, std::nullopt},
      {folder.file("missing.bin").string(), std::nullopt}, {folder.path().string(), std::nullopt},
  };
  for (const auto& [path, type] : cases) {
    std::optional<std::optional<std::string>> answer;
    sniffFileExtension(path, [&](std::optional<std::string> found) { answer = std::move(found); });
    EXPECT_FALSE(answer.has_value()) << "answered before the loop ran";
    EXPECT_EQ(test::awaitSlot(answer), type) << path;
  }
}

}  // namespace
}  // namespace qv::core
