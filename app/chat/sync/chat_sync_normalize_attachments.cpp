// The files of a server message: a list under "attachments", or one file described by the
// message's own fields (the single-file form).
#include "app/chat/sync/chat_sync_normalize.h"
#include "app/chat/sync/chat_sync_normalize_read.h"

namespace qv::chat {
namespace {

using store::AttachmentKind;
using store::IncomingAttachment;

bool hasPrefix(const std::string& text, std::string_view prefix) { return text.rfind(prefix, 0) == 0; }

bool hasPreview(AttachmentKind kind) { return kind == AttachmentKind::image || kind == AttachmentKind::video; }

// The picture a message carries in its metadata when it names no file URL.
store::OptText metadataImageUrl(const Json& payload) {
  const Json& metadata = readMap(fieldOf(payload, "metadata"));
  const Json* image = &readMap(fieldOf(metadata, "image_data"));
  if (image->is_null()) {
    const Json& images = listAt(metadata, "images_data");
    if (images.is_array() && !images.empty()) image = &images.front();
  }
  return firstText(*image, {"url", "thumbnail", "thumb"});
}

std::vector<IncomingAttachment> singleFileAttachment(const Json& payload, const std::string& serverId,
                                                     const std::string& messageType, const std::string& baseUrl) {
  const Json& fileMetadata = readMap(fieldOf(payload, "file_metadata"));
  store::OptText url = readText(fieldOf(payload, "file_url"));
  if (!url) url = metadataImageUrl(payload);
  if (messageType == "sticker") {
    if (!url) url = readText(fieldOf(fileMetadata, "zalo_sticker_static_png"));
    if (url) url = stickerImageUrl(*url);
  }
  if (!url) return {};
  IncomingAttachment a;
  a.id = serverId + ":0";
  a.mime = readText(fieldOf(fileMetadata, "mime_type"));
  a.kind = attachmentKindOf(readText(fieldOf(payload, "file_type")), a.mime, messageType);
  a.name = firstText(payload, {"original_name", "file_name"});
  a.size = readInt(fieldOf(payload, "file_size"));
  a.width = readInt(fieldOf(fileMetadata, "width"));
  a.height = readInt(fieldOf(fileMetadata, "height"));
  // The server gives seconds.
  if (const auto seconds = readInt(fieldOf(fileMetadata, "duration"))) a.durationMs = *seconds * 1000;
  a.url = absolutizeUrl(baseUrl, *url);
  if (hasPreview(a.kind)) {
    const Json& thumb = firstPresent(fileMetadata, {"thumbnail_url"});
    const Json& preview = !thumb.is_null() ? thumb : firstPresent(payload, {"thumbnail_url"});
    a.thumbUrl = absolutizeUrl(baseUrl, preview.is_null() ? Json(*url) : preview);
  }
  return {a};
}

IncomingAttachment listedAttachment(const Json& entry, std::size_t position, const std::string& serverId,
                                    const std::string& messageType, const std::string& baseUrl) {
  const Json& ownMetadata = readMap(fieldOf(entry, "metadata"));
  IncomingAttachment a;
  a.id = serverId + ":" + std::to_string(position);
  a.mime = readText(fieldOf(entry, "mime_type"));
  if (!a.mime) a.mime = readText(fieldOf(ownMetadata, "mime_type"));
  a.kind = attachmentKindOf(firstText(entry, {"type", "file_type"}), a.mime, messageType);
  if (hasPreview(a.kind)) a.thumbUrl = absolutizeUrl(baseUrl, firstPresent(entry, {"thumbnail_url", "thumbnail", "thumb", "url"}));
  a.name = firstText(entry, {"file_name", "original_name", "name"});
  a.size = readInt(firstPresent(entry, {"file_size", "size"}));
  a.width = readInt(fieldOf(entry, "width"));
  if (!a.width) a.width = readInt(fieldOf(ownMetadata, "width"));
  a.height = readInt(fieldOf(entry, "height"));
  if (!a.height) a.height = readInt(fieldOf(ownMetadata, "height"));
  a.url = absolutizeUrl(baseUrl, firstPresent(entry, {"full_url", "url", "file_url"}));
  return a;
}

}  // namespace

AttachmentKind attachmentKindOf(const store::OptText& declaredType, const store::OptText& mime,
                                const std::string& messageType) {
  const std::string declared = lowerText(declaredType.value_or(""));
  const std::string type = lowerText(mime.value_or(""));
  if (declared == "image" || hasPrefix(type, "image/") || messageType == "sticker") return AttachmentKind::image;
  if (declared == "video" || hasPrefix(type, "video/")) return AttachmentKind::video;
  if (declared == "audio" || hasPrefix(type, "audio/")) return AttachmentKind::audio;
  if (!declared.empty() || !type.empty()) return AttachmentKind::file;
  if (messageType == "image" || messageType == "images") return AttachmentKind::image;
  if (messageType == "video") return AttachmentKind::video;
  if (messageType == "audio") return AttachmentKind::audio;
  return AttachmentKind::file;
}

std::vector<IncomingAttachment> normalizeAttachments(const Json& payload, const std::string& serverId,
                                                     const std::string& messageType, const std::string& baseUrl) {
  std::vector<IncomingAttachment> out;
  const Json& listed = listAt(payload, "attachments");
  if (listed.is_array()) {
    // The id holds the entry's place in the list, counting entries that are skipped.
    for (std::size_t position = 0; position < listed.size(); ++position) {
      const Json& entry = listed[position];
      if (entry.is_object()) out.push_back(listedAttachment(entry, position, serverId, messageType, baseUrl));
    }
  }
  if (out.empty()) return singleFileAttachment(payload, serverId, messageType, baseUrl);
  return out;
}

}  // namespace qv::chat
