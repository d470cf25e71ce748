// The rules of the pictures and files of messages: display sizes, expiring picture links, type
// badges of file names, the state line of a file tile and the name a saved copy is offered under.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "app/store/store_daos.h"
#include "app/store/store_records.h"
#include "app/ui_kit/ui_kit_palette.h"

namespace qv::chat {

struct ImageSize {
  int width = 0;
  int height = 0;
  bool operator==(const ImageSize&) const = default;
};

// At most 300 x 340 and never enlarged, then at least 80 x 60; 300 x 225 without usable sizes.
ImageSize fitImageSize(std::optional<std::int64_t> width, std::optional<std::int64_t> height);

// Pictures of conversations bridged from that messenger sit behind links that expire.
bool isExpiringPictureLink(const std::string& link);
// The link a failed picture came from: the thumbnail's, else the original's, else "".
std::string pictureLinkOf(const store::AttachmentRow& attachment);

struct FileBadge {
  std::string text;
  ui::AppColor colour;
  bool operator==(const FileBadge&) const = default;
};
// The badge of a file name by its extension (the part after the last ".", lower case).
FileBadge fileTypeBadge(const std::optional<std::string>& name);

// The original is on this machine, or on its way.
bool isDownloaded(const store::AttachmentRow& attachment);
bool isLoading(const store::AttachmentRow& attachment);
// "3.4 MB · Đang tải…", "Đã có trên máy · bấm để mở" or "Bấm để tải", the size first when known.
std::string fileStateLine(const store::AttachmentRow& attachment);

// The name a saved copy is offered under: the attachment's name (else the file's own), with the
// real extension when it has none or ".bin". realExtension is what the file's content names
// (for a ".bin" file), else the extension of its path.
std::string suggestedSaveName(const std::optional<std::string>& name, const std::string& path,
                              const std::optional<std::string>& realExtension);

}  // namespace qv::chat
