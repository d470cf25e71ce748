/*
 * Builds the paths a download passes through, from its temporary target to its final place, and
 * reads files for their format, picture size and hash. An extension is guessed from names,
 * addresses and the MIME type, while the sniffers look only at a bounded prefix of the content.
 * Format and size lookups turn a read error into an empty result; hashing and moving throw, so a
 * failure there cannot pass for an outcome. Nothing is kept between calls except constant tables
 * set up once.
 */
#include "app/chat/sync/chat_sync_media_downloader_files.h"

#include <glib.h>

#include <array>
#include <cctype>
#include <fstream>
#include <regex>
#include <system_error>
#include <vector>

#include "app/server/server_transfers.h"
#include "platform/http/platform_http.h"

namespace qv::chat {
namespace fs = std::filesystem;

namespace {

// The furthest check in sniffFileExtension ends at byte 12, so 16 bytes cover them all.
constexpr std::size_t kSniffBytes = 16;
// PNG, GIF and WebP give their size within the first 30 bytes. A JPEG needs more, since its frame
// header follows the metadata segments; one that lies past this limit yields no size.
constexpr std::size_t kImageHeaderBytes = 64 * 1024;
constexpr std::size_t kHashChunk = 256 * 1024;

std::string lowerAscii(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// The extension of the last non-empty "/" segment: from its last "." on, none for a segment
// without one or with only a leading one.
std::optional<std::string> extensionOf(std::string_view text) {
  while (!text.empty() && text.back() == '/') text.remove_suffix(1);
  const std::size_t slash = text.rfind('/');
  const std::string_view segment = slash == std::string_view::npos ? text : text.substr(slash + 1);
  const std::size_t dot = segment.rfind('.');
  if (dot == std::string_view::npos || dot == 0) return std::nullopt;
  // "Photo.JPG" gives "jpg" and "a.tar.gz" gives "gz". A longer tail, as in "notes.version2", is
  // taken for part of the name, and the caller tries its next source.
  std::string ext = lowerAscii(std::string(segment.substr(dot + 1)));
  if (ext.empty() || ext.size() > 5) return std::nullopt;
  return ext;
}

std::optional<std::string> urlPath(const std::string& url) {
  GUri* uri = g_uri_parse(url.c_str(), G_URI_FLAGS_NONE, nullptr);
  if (uri == nullptr) return std::nullopt;
  // The path string belongs to uri, so it is copied before the unref. A query is not part of it:
  // "/f/a.png?v=1.2" yields "/f/a.png".
  std::string path = g_uri_get_path(uri);
  g_uri_unref(uri);
  return path;
}

std::string readPrefix(const fs::path& path, std::size_t limit) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot open " + path.string());
  std::string bytes(limit, '\0');
  in.read(bytes.data(), static_cast<std::streamsize>(limit));
  // A file shorter than limit sets the eof and fail bits but not bad, so it is no error; gcount
  // then cuts off the zero bytes that were never filled.
  if (in.bad()) throw std::runtime_error("cannot read " + path.string());
  bytes.resize(static_cast<std::size_t>(in.gcount()));
  return bytes;
}

// These readers check no bounds, so callers compare the size first. The bytes 01 02 give 258 in
// be16 and 513 in le16.
std::uint32_t byteAt(std::string_view b, std::size_t i) { return static_cast<unsigned char>(b[i]); }
std::uint32_t be16(std::string_view b, std::size_t i) { return byteAt(b, i) << 8 | byteAt(b, i + 1); }
std::uint32_t le16(std::string_view b, std::size_t i) { return byteAt(b, i) | byteAt(b, i + 1) << 8; }
std::uint32_t le24(std::string_view b, std::size_t i) { return le16(b, i) | byteAt(b, i + 2) << 16; }
std::uint32_t be32(std::string_view b, std::size_t i) { return be16(b, i) << 16 | be16(b, i + 2); }
std::uint32_t le32(std::string_view b, std::size_t i) { return le16(b, i) | le16(b, i + 2) << 16; }

std::optional<SniffedImageSize> sizeOf(std::uint32_t width, std::uint32_t height) { return SniffedImageSize{width, height}; }

std::optional<SniffedImageSize> webpSize(std::string_view b) {
  // The furthest field, the VP8X height, takes bytes 27 to 29.
  if (b.size() < 30) return std::nullopt;
  const std::string_view chunk = b.substr(12, 4);
  if (chunk == "VP8 ") return sizeOf(le16(b, 26) & 0x3FFF, le16(b, 28) & 0x3FFF);
  if (chunk == "VP8L") {
    // Width and height are packed as 14 bits each, stored less one: a field of 799 means 800
    // pixels.
    const std::uint32_t bits = le32(b, 21);
    return sizeOf((bits & 0x3FFF) + 1, ((bits >> 14) & 0x3FFF) + 1);
  }
  if (chunk == "VP8X") return sizeOf(le24(b, 24) + 1, le24(b, 27) + 1);
  return std::nullopt;
}

std::optional<SniffedImageSize> jpegSize(std::string_view b) {
  std::size_t at = 2;
  // The frame header is read up to at + 8, so this bound covers every access in the loop.
  while (at + 9 < b.size()) {
    if (byteAt(b, at) != 0xFF) {
      ++at;
      continue;
    }
    const std::uint32_t marker = byteAt(b, at + 1);
    // These markers have no length field; reading one after them would jump to an arbitrary place.
    if (marker == 0xD8 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
      at += 2;
    } else if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC) {
      // C4, C8 and CC lie in the same range but are not frame headers. The height comes before the
      // width in the file, hence the swapped offsets.
      return sizeOf(be16(b, at + 7), be16(b, at + 5));
    } else {
      // The length counts its own two bytes but not the marker: a segment at 2 with length 16 is
      // followed by one at 20.
      at += 2 + be16(b, at + 2);
    }
  }
  return std::nullopt;
}

}  // namespace

std::string_view variantName(store::MediaVariant variant) {
  return variant == store::MediaVariant::thumb ? "thumb" : "original";
}

std::optional<store::MediaVariant> variantNamed(std::string_view name) {
  if (name == "thumb") return store::MediaVariant::thumb;
  if (name == "original") return store::MediaVariant::original;
  return std::nullopt;
}

fs::path mediaFileFor(const core::AccountPaths& paths, const std::string& key, const std::string& ext) {
  const std::string name = ext.empty() ? key : key + "." + ext;
  // "abcdef" with "jpg" gives "ab/cd/abcdef.jpg". The min keeps substr from throwing for a key of
  // fewer than two characters.
  return paths.mediaRoot / key.substr(0, 2) / key.substr(std::min<std::size_t>(2, key.size()), 2) / name;
}

fs::path thumbFileFor(const core::AccountPaths& paths, const std::string& attachmentId, const std::string& ext) {
  std::string safe = attachmentId;
  bool replaced = false;
  for (char& c : safe) {
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '-') {
      c = '_';
      replaced = true;
    }
  }
  const std::string folder = safe.size() < 2 ? "00" : safe.substr(safe.size() - 2);
  // "a/b" and "a_b" are two attachments: the one whose id changed carries its id's tag.
  const std::string name = replaced ? safe + server::nameTag(attachmentId) : safe;
  return paths.dataFolder / "thumbs" / folder / (name + "." + ext);
}

fs::path downloadTempFileFor(const core::AccountPaths& paths, const std::string& attachmentId,
                             store::MediaVariant variant) {
  // The variant is part of the name, so thumbnail and original of one attachment never share a
  // partial file.
  return server::transferTargetPath(paths, attachmentId + "." + std::string(variantName(variant)));
}

void removeDownloadTempFiles(const fs::path& tempFile) {
  // With an error code instead of an exception, the leftovers are still removed when the first
  // removal fails.
  std::error_code ignored;
  fs::remove(tempFile, ignored);
  removeHttpDownloadLeftovers(tempFile.string());
}

std::string fileExtensionFor(const std::optional<std::string>& mime, const std::optional<std::string>& name,
                             const std::optional<std::string>& url) {
  if (name) {
    if (auto ext = extensionOf(*name)) return *ext;
  }
  if (url) {
    if (auto path = urlPath(*url)) {
      if (auto ext = extensionOf(*path)) return *ext;
    }
  }
  static const std::array<std::pair<std::string_view, std::string_view>, 6> kByMime = {{
      {"image/jpeg", "jpg"}, {"image/png", "png"}, {"image/webp", "webp"},
      {"image/gif", "gif"}, {"video/mp4", "mp4"}, {"application/pdf", "pdf"},
  }};
  for (const auto& [type, ext] : kByMime) {
    // The comparison is exact, so a type with parameters, such as "image/png; x=1", ends as "bin".
    if (mime && *mime == type) return std::string(ext);
  }
  return "bin";
}

std::optional<std::string> sniffFileExtension(const fs::path& path) {
  std::string b;
  try {
    b = readPrefix(path, kSniffBytes);
  } catch (const std::exception&) {
    return std::nullopt;
  }
  const std::string_view v = b;
  auto startsWith = [&](std::string_view prefix) { return v.starts_with(prefix); };
  auto at = [&](std::size_t offset, std::string_view text) {
    return v.size() >= offset + text.size() && v.substr(offset, text.size()) == text;
  };
  if (at(4, "ftyp")) {
    // The match at 4 proves at least 8 bytes, so substr(8) cannot throw even for a truncated file.
    const std::string_view brand = v.size() >= 12 ? v.substr(8, 4) : v.substr(8);
    if (brand == "qt  ") return "mov";
    if (brand.starts_with("M4A")) return "m4a";
    if (brand.starts_with("heic") || brand.starts_with("heix") || brand.starts_with("mif1")) return "heic";
    return "mp4";
  }
  if (startsWith("\xFF\xD8\xFF")) return "jpg";
  if (startsWith("\x89PNG")) return "png";
  if (startsWith("GIF8")) return "gif";
  if (startsWith("RIFF") && at(8, "WEBP")) return "webp";
  if (startsWith("RIFF") && at(8, "WAVE")) return "wav";
  if (startsWith("%PDF")) return "pdf";
  if (startsWith("ID3") || startsWith("\xFF\xFB")) return "mp3";
  if (startsWith("OggS")) return "ogg";
  if (startsWith("\x1A\x45\xDF\xA3")) return "webm";
  // Formats packed as zip archives, office documents among them, also end up here.
  if (startsWith("PK")) return "zip";
  return std::nullopt;
}

std::optional<SniffedImageSize> imageSizeSniffer(std::string_view b) {
  if (b.size() < 24) return std::nullopt;
  if (b.starts_with("\x89PNG")) return sizeOf(be32(b, 16), be32(b, 20));
  if (b.starts_with("GIF")) return sizeOf(le16(b, 6), le16(b, 8));
  if (b[0] == 'R' && b[1] == 'I' && b[8] == 'W' && b[9] == 'E') return webpSize(b);
  if (b.starts_with("\xFF\xD8")) return jpegSize(b);
  return std::nullopt;
}

std::optional<SniffedImageSize> imageSizeOfFile(const fs::path& path) {
  try {
    return imageSizeSniffer(readPrefix(path, kImageHeaderBytes));
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

std::optional<std::string> originalUrlVariant(const std::string& url) {
  static const std::regex kSized("(/image/[a-f0-9]{24}/)([a-z_]+)\\.jpg");
  std::smatch match;
  if (!std::regex_search(url, match, kSized)) return std::nullopt;
  if (lowerAscii(match[2].str()) == "original") return std::nullopt;
  // Prefix and suffix carry over host and query: ".../thumb.jpg?v=2" becomes
  // ".../original.jpg?v=2".
  return match.prefix().str() + match[1].str() + "original.jpg" + match.suffix().str();
}

std::string sha256OfFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot open " + path.string());
  GChecksum* sum = g_checksum_new(G_CHECKSUM_SHA256);
  std::vector<char> chunk(kHashChunk);
  while (in) {
    in.read(chunk.data(), static_cast<std::streamsize>(chunk.size()));
    // The last read usually comes up short and sets the fail bit, yet its bytes count; testing the
    // stream instead of gcount would drop the file's tail.
    if (in.gcount() > 0) g_checksum_update(sum, reinterpret_cast<const guchar*>(chunk.data()), in.gcount());
  }
  const bool failed = in.bad();
  // The string belongs to the checksum, so it is copied before the free, and the free comes before
  // the throw so that a failed read leaks nothing.
  std::string digest = g_checksum_get_string(sum);
  g_checksum_free(sum);
  if (failed) throw std::runtime_error("cannot read " + path.string());
  return digest;
}

fs::path moveFile(const fs::path& source, const fs::path& target) {
  fs::create_directories(target.parent_path());
  std::error_code renamed;
  fs::rename(source, target, renamed);
  if (!renamed) return target;
  // Another file system: a full copy beside the target first, so the target is never half
  // written; a copy that breaks off goes, and the source stays for another attempt.
  const fs::path moving = target.string() + ".moving";
  try {
    fs::copy_file(source, moving, fs::copy_options::overwrite_existing);
    fs::rename(moving, target);
  } catch (const fs::filesystem_error&) {
    std::error_code ignored;
    fs::remove(moving, ignored);
    throw;
  }
  // The source goes last, once the target is complete under its final name.
  fs::remove(source);
  return target;
}

}  // namespace qv::chat
