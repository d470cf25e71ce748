#include "app/core/core_desktop_mime.h"

#include <array>
#include <cstdio>
#include <memory>

#include "app/core/core_background_task.h"

namespace qv::core {
namespace {

// The magic bytes of every type sniffFileExtension names fit in this many leading bytes.
constexpr std::size_t kSniffBytes = 16;

struct MimeEntry {
  std::string_view extension;
  std::string_view mime;
};

constexpr std::array<MimeEntry, 14> kMimeTable = {{
    {"jpg", "image/jpeg"},
    {"jpeg", "image/jpeg"},
    {"png", "image/png"},
    {"webp", "image/webp"},
    {"gif", "image/gif"},
    {"heic", "image/heic"},
    {"mp4", "video/mp4"},
    {"mov", "video/quicktime"},
    {"pdf", "application/pdf"},
    {"doc", "application/msword"},
    {"docx", "application/vnd.openxmlformats-officedocument.wordprocessingml.document"},
    {"xls", "application/vnd.ms-excel"},
    {"xlsx", "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet"},
    {"zip", "application/zip"},
}};

constexpr std::string_view kUnknownMime = "application/octet-stream";

bool startsWith(std::string_view text, std::string_view prefix, std::size_t at = 0) {
  return text.size() >= at + prefix.size() && text.substr(at, prefix.size()) == prefix;
}

}  // namespace

std::string mimeTypeForPath(std::string_view path) {
  std::size_t slash = path.find_last_of('/');
  std::string_view segment = slash == std::string_view::npos ? path : path.substr(slash + 1);
  std::size_t dot = segment.rfind('.');
  // No dot, a leading dot only (".env") and ".." name no extension.
  if (dot == std::string_view::npos || dot == 0 || segment == "..") return std::string(kUnknownMime);
  std::string extension;
  for (char c : segment.substr(dot)) {
    if (c == '.') continue;
    extension += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  }
  for (const MimeEntry& entry : kMimeTable) {
    if (entry.extension == extension) return std::string(entry.mime);
  }
  return std::string(kUnknownMime);
}

std::optional<std::string> sniffBytesExtension(std::string_view head) {
  head = head.substr(0, kSniffBytes);
  // ISO media: a box size, then "ftyp" and the major brand.
  if (startsWith(head, "ftyp", 4)) {
    std::string_view brand = head.size() >= 12 ? head.substr(8, 4) : head.substr(8);
    if (brand == "qt  ") return "mov";
    if (startsWith(brand, "M4A")) return "m4a";
    if (startsWith(brand, "heic") || startsWith(brand, "heix") || startsWith(brand, "mif1")) return "heic";
    return "mp4";
  }
  if (startsWith(head, "\xFF\xD8\xFF")) return "jpg";
  if (startsWith(head, "\x89PNG\r\n\x1A\n")) return "png";
  if (startsWith(head, "GIF8")) return "gif";
  if (startsWith(head, "RIFF") && startsWith(head, "WEBP", 8)) return "webp";
  if (startsWith(head, "RIFF") && startsWith(head, "WAVE", 8)) return "wav";
  if (startsWith(head, "%PDF")) return "pdf";
  if (startsWith(head, "ID3") || startsWith(head, "\xFF\xFB")) return "mp3";
  if (startsWith(head, "OggS")) return "ogg";
  if (startsWith(head, "\x1A\x45\xDF\xA3")) return "webm";
  if (startsWith(head, "PK")) return "zip";
  return std::nullopt;
}

std::optional<std::string> sniffFileExtension_worker(const std::string& path) {
  std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
  if (!file) return std::nullopt;
  char head[kSniffBytes];
  std::size_t read = std::fread(head, 1, sizeof head, file.get());
  return sniffBytesExtension(std::string_view(head, read));
}

void sniffFileExtension(const std::string& path, std::function<void(std::optional<std::string>)> done_cb) {
  runInBackground<std::optional<std::string>>([path] { return sniffFileExtension_worker(path); },
                                              [done_cb = std::move(done_cb)](std::optional<std::string>& found) {
                                                if (done_cb) done_cb(std::move(found));
                                              });
}

}  // namespace qv::core
