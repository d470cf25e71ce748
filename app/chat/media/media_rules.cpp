/*
 * Works out display sizes, badges, state lines and file names from the values it is given, keeping
 * no state and never reading the disk: the paths are only taken apart as text. fileStateLine
 * builds on isLoading and isDownloaded, and picture tiles combine pictureLinkOf with
 * isExpiringPictureLink to word a failure.
 */
#include "app/chat/media/media_rules.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>

#include "app/core/core_desktop_numbers.h"
#include "app/core/core_text_trim.h"

namespace qv::chat {

using store::AttachmentState;
namespace {

// The media content servers of that messenger.
constexpr const char* kExpiringMediaDomain = "zdn.vn";

// The unsigned char matters: std::tolower is undefined for negative values, which UTF-8 bytes
// above 127 become where char is signed.
std::string lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

}  // namespace

ImageSize fitImageSize(std::optional<std::int64_t> width, std::optional<std::int64_t> height) {
  if (!width || !height || *width <= 0 || *height <= 0) return {300, 225};
  const double w = static_cast<double>(*width);
  const double h = static_cast<double>(*height);
  // The tighter limit wins: 3000 x 4000 scales by min(0.1, 0.085) to 255 x 340. The minimum is
  // applied afterwards and may change the proportions: 1000 x 20 scales to 300 x 6 and comes out
  // as 300 x 60.
  const double scale = std::min({300.0 / w, 340.0 / h, 1.0});
  return {std::max(80, static_cast<int>(std::lround(w * scale))), std::max(60, static_cast<int>(std::lround(h * scale)))};
}

bool isExpiringPictureLink(const std::string& link) {
  return link.find(kExpiringMediaDomain) != std::string::npos || link.find("zalo") != std::string::npos;
}

std::string pictureLinkOf(const store::AttachmentRow& attachment) {
  if (attachment.thumbUrl) return *attachment.thumbUrl;
  return attachment.remoteUrl.value_or("");
}

FileBadge fileTypeBadge(const std::optional<std::string>& name) {
  const std::string text = name.value_or("");
  const auto dot = text.rfind('.');
  // A name without a dot is taken whole, so "pdf" gets the PDF badge and "Makefile" ends up as
  // "FILE".
  const std::string ext = lower(dot == std::string::npos ? text : text.substr(dot + 1));
  struct Row {
    std::initializer_list<const char*> extensions;
    const char* badge;
    ui::AppColor colour;
  };
  static const Row rows[] = {
      {{"pdf"}, "PDF", ui::fixed::fileRed},
      {{"doc", "docx"}, "DOC", ui::fixed::fileBlue},
      {{"xls", "xlsx", "csv"}, "XLS", ui::fixed::fileGreen},
      {{"ppt", "pptx"}, "PPT", ui::fixed::fileOrange},
      {{"zip", "rar", "7z"}, "ZIP", ui::fixed::filePurple},
      {{"mp3", "m4a", "aac", "wav"}, "AUD", ui::fixed::fileTeal},
      {{"mp4", "mov", "mkv"}, "VID", ui::fixed::fileRaspberry},
  };
  for (const Row& row : rows) {
    for (const char* e : row.extensions) {
      if (ext == e) return {row.badge, row.colour};
    }
  }
  // An unlisted extension of up to four bytes is its own badge: "a.json" gives "JSON", "a.torrent"
  // gives "FILE".
  if (!ext.empty() && ext.size() <= 4) {
    std::string upper = ext;
    std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return std::toupper(c); });
    return {upper, ui::fixed::fileSlate};
  }
  return {"FILE", ui::fixed::fileSlate};
}

bool isDownloaded(const store::AttachmentRow& attachment) {
  // Both are needed: a path in any other state does not count as downloaded.
  return attachment.localPath.has_value() && attachment.state == AttachmentState::done;
}

bool isLoading(const store::AttachmentRow& attachment) {
  return attachment.state == AttachmentState::downloading || attachment.state == AttachmentState::queued;
}


std::string fileStateLine(const store::AttachmentRow& attachment) {
  std::string line = attachment.size ? core::formatByteSize(*attachment.size) + " · " : std::string();
  if (isLoading(attachment)) return line + "Đang tải…";
  if (isDownloaded(attachment)) return line + "Đã có trên máy · bấm để mở";
  return line + "Bấm để tải";
}

std::string suggestedSaveName(const std::optional<std::string>& name, const std::string& path,
                              const std::optional<std::string>& realExtension) {
  const std::string given = core::trimmedText(name.value_or(""));
  std::string suggested = given.empty() ? std::filesystem::path(path).filename().string() : given;
  // A dot at the very start marks a hidden file, so ".profile" counts as having no extension.
  const auto dot = suggested.rfind('.');
  const bool noExtension = dot == std::string::npos || dot == 0;
  if (!noExtension && suggested.substr(dot) != ".bin") return suggested;
  std::string real;
  // A path ending in ".bin" tells nothing about the type, so the content's extension is used:
  // "photo.bin" with "jpg" becomes "photo.jpg". Otherwise the path decides: "report" stored as
  // "ab.pdf" becomes "report.pdf".
  if (path.size() >= 4 && path.compare(path.size() - 4, 4, ".bin") == 0) {
    real = realExtension.value_or("");
  } else {
    real = std::filesystem::path(path).extension().string();
    // extension() includes the dot, which the last line adds back.
    if (!real.empty()) real.erase(0, 1);
  }
  if (real.empty()) return suggested;
  return (noExtension ? suggested : suggested.substr(0, dot)) + "." + real;
}

}  // namespace qv::chat
