// The file side of media downloads: where originals and thumbnails lie, the extension a download
// gets, format and picture-size sniffing, streamed SHA-256 and the move into place. Everything
// here is synchronous and touches only files, so the downloader runs it off the worker's loop.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "app/core/core_account_paths.h"
#include "app/store/store_daos.h"

namespace qv::chat {

std::string_view variantName(store::MediaVariant variant);
std::optional<store::MediaVariant> variantNamed(std::string_view name);

// mediaRoot / key[0..2] / key[2..4] / key.ext (no "." without ext): content-addressed originals.
std::filesystem::path mediaFileFor(const core::AccountPaths& paths, const std::string& key, const std::string& ext);
// dataFolder / "thumbs" / last two characters of the safe id (or "00") / safe id.ext, where the
// safe id has "_" for every character outside A-Z, a-z, 0-9, "_" and "-"; a safe id that
// differs from the id is followed by the id's tag, so two ids never share a thumbnail.
std::filesystem::path thumbFileFor(const core::AccountPaths& paths, const std::string& attachmentId,
                                   const std::string& ext);
// The download target of one attachment's variant inside "tmp" (the HTTP client writes its
// ".part" beside it); the id cannot lead out of "tmp".
std::filesystem::path downloadTempFileFor(const core::AccountPaths& paths, const std::string& attachmentId,
                                          store::MediaVariant variant);
// Every file a download of that variant may leave in "tmp".
void removeDownloadTempFiles(const std::filesystem::path& tempFile);

// The extension of the name, else of the URL's path (1 to 5 characters, lower case), else by the
// exact MIME type, else "bin".
std::string fileExtensionFor(const std::optional<std::string>& mime, const std::optional<std::string>& name,
                             const std::optional<std::string>& url);
// The extension that the first 16 bytes show; none for an unknown format or an unreadable file.
std::optional<std::string> sniffFileExtension(const std::filesystem::path& path);

using SniffedImageSize = std::pair<std::int64_t, std::int64_t>;
// The width and height that a PNG, GIF, WebP or JPEG header gives; none for fewer than 24 bytes.
std::optional<SniffedImageSize> imageSizeSniffer(std::string_view bytes);
// imageSizeSniffer over at most the first 64 KiB of the file; none on any error.
std::optional<SniffedImageSize> imageSizeOfFile(const std::filesystem::path& path);

// The full picture's address of a sized one (".../image/<24 hex>/<size>.jpg" -> ".../original.jpg");
// none when url is not such an address or already the original.
std::optional<std::string> originalUrlVariant(const std::string& url);

// Lower-case hexadecimal SHA-256 of the file, read in chunks; throws when it cannot be read.
std::string sha256OfFile(const std::filesystem::path& path);

// Renames source to target (creating target's folder); across file systems copies to target
// ".moving", renames that and deletes source. Throws std::filesystem::filesystem_error, and
// then leaves no ".moving" and the source in place.
std::filesystem::path moveFile(const std::filesystem::path& source, const std::filesystem::path& target);

}  // namespace qv::chat
