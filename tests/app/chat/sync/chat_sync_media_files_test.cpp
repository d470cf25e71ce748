// The file rules of media downloads: names and folders, extensions, format and picture-size
// sniffing, the original picture's address and the move with its copy fallback.
#include "app/chat/sync/chat_sync_media_downloader_files.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <utility>
#include <vector>

#include "app/server/server_transfers.h"

#include "tests/support/temp/test_temp_folder.h"

namespace qv::chat {
namespace {

namespace fs = std::filesystem;

// Three separate folders below one root, so a path built from the wrong one is noticed at once.
core::AccountPaths accountPaths(const fs::path& root) { return {root / "data", root / "cache", root / "media"}; }

TEST(MediaFilesTest, FoldersOfOriginalsThumbnailsAndDownloads) {
  const core::AccountPaths paths = accountPaths("/acc");
  EXPECT_EQ(mediaFileFor(paths, "abcdef", "jpg"), fs::path("/acc/media/ab/cd/abcdef.jpg"));
  // Without an extension the name ends at the digest, with no trailing dot.
  EXPECT_EQ(mediaFileFor(paths, "abcdef", ""), fs::path("/acc/media/ab/cd/abcdef"));
  // An id of one character is too short to name a two-character folder, so "00" stands in for it.
  EXPECT_EQ(thumbFileFor(paths, "x", "png"), fs::path("/acc/data/thumbs/00/x.png"));
  EXPECT_EQ(thumbFileFor(paths, "ab_cd", "png"), fs::path("/acc/data/thumbs/cd/ab_cd.png"));
  // Same folder and same readable part as the id "ab_cd" above; only the tag separates the two
  // files.
  EXPECT_EQ(thumbFileFor(paths, "ab/cd", "png"), fs::path("/acc/data/thumbs/cd/ab_cd" + server::nameTag("ab/cd") + ".png"));
  // Every name stays one plain name inside "tmp".
  EXPECT_EQ(downloadTempFileFor(paths, "r1", store::MediaVariant::original), fs::path("/acc/cache/tmp/r1.original"));
  EXPECT_EQ(downloadTempFileFor(paths, "../../x", store::MediaVariant::original),
            fs::path("/acc/cache/tmp/x.original" + server::nameTag("../../x.original")));
  // The parent step disappears from the readable part, leaving "a_b". The tag is made from the
  // whole unreduced name including the variant, "a/../b.thumb".
  EXPECT_EQ(downloadTempFileFor(paths, "a/../b", store::MediaVariant::thumb),
            fs::path("/acc/cache/tmp/a_b" + server::nameTag("a/../b.thumb") + ".thumb"));
  // ".." followed by ".thumb" is the ordinary file name "...thumb". The suffix keeps it from being
  // a step to the parent folder.
  EXPECT_EQ(downloadTempFileFor(paths, "..", store::MediaVariant::thumb), fs::path("/acc/cache/tmp/...thumb"));
}

// Attachment ids that make one safe id are two attachments: their files never coincide.
TEST(MediaFilesTest, TwoIdsNeverShareAThumbnailOrADownload) {
  const core::AccountPaths paths = accountPaths("/acc");
  // Covers a changed id against one that already has the safe form ("a/b" and "a_b"), and two that
  // are both changed ("x/y/z" and "x_y/z"). In the first kind only one side carries a tag.
  const std::vector<std::pair<std::string, std::string>> pairs = {
      {"a/b", "a_b"}, {"a.b", "a_b"}, {"a/b", "a.b"}, {"x/y/z", "x_y/z"}, {"../x", "x"},
  };
  for (const auto& [one, other] : pairs) {
    SCOPED_TRACE(one + " / " + other);
    EXPECT_NE(thumbFileFor(paths, one, "jpg"), thumbFileFor(paths, other, "jpg"));
    for (auto variant : {store::MediaVariant::thumb, store::MediaVariant::original}) {
      EXPECT_NE(downloadTempFileFor(paths, one, variant), downloadTempFileFor(paths, other, variant));
    }
  }
}

TEST(MediaFilesTest, ExtensionFromNameThenAddressThenMimeType) {
  struct Case {
    std::optional<std::string> mime, name, url;
    std::string ext;
  };
  // A name's extension counts only if it is plausible: "abcdefg" is too long, so "file.webm" in
  // the address decides, with its query left out. The leading dot of ".hidden" starts no
  // extension, and with nothing else to go by the result is "bin".
  const std::vector<Case> cases = {
      {std::nullopt, "PHOTO.JPG", std::nullopt, "jpg"},
      {"image/png", "report.abcdefg", "https://h/x/file.webm?x=1", "webm"},
      {"image/png", "report.abcdefg", "https://h/x/file", "png"},
      {std::nullopt, ".hidden", "https://h/dir/", "bin"},
      {"application/x-what", std::nullopt, "not a url", "bin"},
      {"application/pdf", "noext", std::nullopt, "pdf"},
  };
  for (const auto& c : cases) EXPECT_EQ(fileExtensionFor(c.mime, c.name, c.url), c.ext) << c.name.value_or("-");
}

TEST(MediaFilesTest, SniffingReadsTheFirstBytes) {
  const qv::test::TempFolder dir;
  // Entries with zero bytes state their length, since the text would otherwise end at the first
  // zero. The literals are split after "\x18" because the "f" of "ftyp" would be read as another
  // hex digit. Formats with a shared start are told apart by a later field: "ftyp" by its brand,
  // "RIFF" by the bytes from 8 on.
  const std::vector<std::pair<std::string, std::optional<std::string>>> cases = {
      {std::string("\0\0\0\x18" "ftypheic", 12), "heic"},
      {std::string("\0\0\0\x18" "ftypqt  ", 12), "mov"},
      {std::string("\0\0\0\x18" "ftypM4A ", 12), "m4a"},
      {std::string("\0\0\0\x18" "ftypisom", 12), "mp4"},
      {"\xFF\xD8\xFF\xE0", "jpg"},
      {"\x89PNG\r\n", "png"},
      {"GIF89a", "gif"},
      {std::string("RIFF\x10\0\0\0WEBPVP8 ", 16), "webp"},
      {std::string("RIFF\x10\0\0\0WAVEfmt ", 16), "wav"},
      {"%PDF-1.7", "pdf"},
      {"ID3\x04", "mp3"},
      {"OggS", "ogg"},
      {"\x1A\x45\xDF\xA3", "webm"},
      {"PK\x03\x04", "zip"},
      {"hello", std::nullopt},
  };
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const fs::path file = dir.file("f" + std::to_string(i));
    std::ofstream(file, std::ios::binary) << cases[i].first;
    EXPECT_EQ(sniffFileExtension(file), cases[i].second) << i;
  }
  // A missing file is treated like an unknown format, with no exception.
  EXPECT_EQ(sniffFileExtension(dir.file("missing")), std::nullopt);
}

// Pads with zero bytes up to size, and would cut a longer header, so a test can place a buffer
// exactly on either side of a length limit.
std::string withSize(std::string header, std::size_t size) {
  header.resize(size, '\0');
  return header;
}

TEST(MediaFilesTest, PictureSizesFromTheirHeaders) {
  using Size = std::optional<SniffedImageSize>;
  // PNG stores its numbers with the high byte first, width at byte 16 and height at byte 20:
  // 0x0280 is 640 and 0x01e0 is 480. The 24 bytes end exactly with the height.
  std::string png = withSize(std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\x02\x80\0\0\x01\xe0", 24), 24);
  // GIF has the low byte first: 40 01 is 0x0140, or 320, and f0 00 is 240. Both lie within the
  // first 10 bytes, yet 23 bytes are refused and 24 accepted, which pins the sniffer's minimum
  // length.
  std::string gif = withSize(std::string("GIF89a\x40\x01\xf0\0", 10), 23);
  std::string gifFull = withSize(std::string("GIF89a\x40\x01\xf0\0", 10), 24);
  std::string vp8 = withSize(std::string("RIFF\0\0\0\0WEBPVP8 ", 16), 30);
  // The low byte comes first here as well: 20 03 is 0x0320 and 58 02 is 0x0258.
  vp8[26] = '\x20';
  vp8[27] = '\x03';  // 800
  vp8[28] = '\x58';
  vp8[29] = '\x02';  // 600
  std::string vp8x = withSize(std::string("RIFF\0\0\0\0WEBPVP8X", 16), 30);
  // This form stores each side less one, in three bytes with the low one first: 0x3f is 63 for a
  // width of 64, and 0x1f is 31 for a height of 32.
  vp8x[24] = '\x3f';
  vp8x[27] = '\x1f';  // 64 x 32
  // The sniffer has to step over the FF E0 segment, whose length of 4 includes the two length
  // bytes, to reach FF C0. There the height comes before the width: 0x012c is 300 and 0x0190 is
  // 400.
  std::string jpeg = withSize(std::string("\xFF\xD8\xFF\xE0\0\x04\0\0\xFF\xC0\0\x11\x08\x01\x2c\x01\x90", 17), 40);
  EXPECT_EQ(imageSizeSniffer(png), Size(SniffedImageSize{640, 480}));
  EXPECT_EQ(imageSizeSniffer(gif), Size());
  EXPECT_EQ(imageSizeSniffer(gifFull), Size(SniffedImageSize{320, 240}));
  EXPECT_EQ(imageSizeSniffer(vp8), Size(SniffedImageSize{800, 600}));
  EXPECT_EQ(imageSizeSniffer(vp8x), Size(SniffedImageSize{64, 32}));
  EXPECT_EQ(imageSizeSniffer(jpeg), Size(SniffedImageSize{400, 300}));
  EXPECT_EQ(imageSizeSniffer(std::string(40, 'z')), Size());

  // A damaged file after a sound PNG header still gives its size.
  const qv::test::TempFolder dir;
  std::ofstream(dir.file("p.png"), std::ios::binary) << png + std::string(1000, '\xee');
  EXPECT_EQ(imageSizeOfFile(dir.file("p.png")), Size(SniffedImageSize{640, 480}));
  EXPECT_EQ(imageSizeOfFile(dir.file("missing.png")), Size());
}

TEST(MediaFilesTest, TheOriginalAddressOfASizedPicture) {
  const std::string base = "https://h/a/image/0123456789abcdef01234567/";
  EXPECT_EQ(originalUrlVariant(base + "large.jpg?t=1"), base + "original.jpg?t=1");
  // An address that already names the original has no variant, so a 404 for it does not lead to a
  // second request for the same file.
  EXPECT_EQ(originalUrlVariant(base + "original.jpg"), std::nullopt);
  // The id in the path is too short here: "0123" against the 24 hex digits above. Addresses that
  // merely look similar are left alone.
  EXPECT_EQ(originalUrlVariant("https://h/a/image/0123/large.jpg"), std::nullopt);
}

// A move whose copy cannot finish leaves no ".moving" and keeps the source for another attempt.
TEST(MediaFilesTest, AFailedMoveLeavesNothingBesideTheTarget) {
  const qv::test::TempFolder dir;
  std::ofstream(dir.file("src"), std::ios::binary) << std::string(64 * 1024, 's');
  // The target's name is taken by a folder with something in it: neither the rename nor the
  // copy's own rename can replace it.
  const fs::path target = dir.path() / "avatars" / "a.img";
  fs::create_directories(target / "inside");
  EXPECT_THROW(moveFile(dir.file("src"), target), fs::filesystem_error);
  EXPECT_FALSE(fs::exists(target.string() + ".moving"));
  EXPECT_TRUE(fs::is_directory(target));
  // The source still has its full length, so a caller can try the move again.
  EXPECT_EQ(fs::file_size(dir.file("src")), 64u * 1024);
}

// Across file systems a copy cut off halfway (here by the largest file size allowed) never
// sits under the target's name and leaves no partial ".moving".
TEST(MediaFilesTest, ACopyCutOffAcrossFileSystemsLeavesNothing) {
  const qv::test::TempFolder dir;
  // mkdtemp replaces the X's in place, so the string must be writable and afterwards holds the
  // real folder name.
  std::string other = "/dev/shm/qv-move-XXXXXX";
  struct stat here {}, there {};
  if (::stat(dir.path().c_str(), &here) != 0 || ::mkdtemp(other.data()) == nullptr) GTEST_SKIP() << "no second file system";
  // Serves as a scope guard that removes the folder on every way out, including the skip below. It
  // points into the buffer of other, which therefore must not change or go away before it. The
  // error code keeps the removal from throwing.
  const std::unique_ptr<const char, void (*)(const char*)> cleanup(other.c_str(), [](const char* path) {
    std::error_code ignored;
    fs::remove_all(path, ignored);
  });
  // On one file system the rename would succeed and the copy would never run, so the test would
  // prove nothing.
  if (::stat(other.c_str(), &there) != 0 || here.st_dev == there.st_dev) GTEST_SKIP() << "no second file system";
  // The source is written before the limit is lowered, as its 256 KiB would exceed the 64 KiB
  // allowed later.
  std::ofstream(dir.file("src"), std::ios::binary) << std::string(256 * 1024, 's');
  const fs::path target = fs::path(other) / "avatars" / "a.img";

  rlimit before {};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &before), 0);
  rlimit small = before;
  // Only the soft limit is lowered. A process may raise that again up to the hard limit, which is
  // what the restore below relies on.
  small.rlim_cur = 64 * 1024;
  // Going over the limit sends SIGXFSZ, which ends the process by default. With the signal ignored
  // the write fails with an error instead, and moveFile can report it. This has to be in place
  // before the limit is.
  auto* previous = std::signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  // The result goes into a flag, so that the limit and the signal handler are restored before any
  // expectation runs or writes output.
  bool threw = false;
  try {
    moveFile(dir.file("src"), target);
  } catch (const fs::filesystem_error&) {
    threw = true;
  }
  ::setrlimit(RLIMIT_FSIZE, &before);
  std::signal(SIGXFSZ, previous);

  EXPECT_TRUE(threw);
  EXPECT_FALSE(fs::exists(target));
  EXPECT_FALSE(fs::exists(target.string() + ".moving"));
  EXPECT_EQ(fs::file_size(dir.file("src")), 256u * 1024);
}

TEST(MediaFilesTest, MoveCreatesTheFolderAndHashesStream) {
  const qv::test::TempFolder dir;
  std::ofstream(dir.file("src"), std::ios::binary) << "abc";
  // Two levels of folders are missing, so creating just the direct parent would not be enough.
  const fs::path target = dir.path() / "deep" / "er" / "dst";
  EXPECT_EQ(moveFile(dir.file("src"), target), target);
  EXPECT_FALSE(fs::exists(dir.file("src")));
  // The published SHA-256 of "abc", which checks the hash independently of the code under test.
  EXPECT_EQ(sha256OfFile(target), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  // With no source there is nothing to move or hash. Both functions throw, unlike the sniffers,
  // which return an empty result.
  EXPECT_THROW(moveFile(dir.file("gone"), dir.path() / "x"), fs::filesystem_error);
  EXPECT_THROW(sha256OfFile(dir.file("gone")), std::runtime_error);
}

}  // namespace
}  // namespace qv::chat
