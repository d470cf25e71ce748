// File types: the MIME type named by a file's extension, and the real type of a file read from
// its first bytes (downloads whose type was unknown are stored as ".bin").
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace qv::core {

// The MIME type of a path's extension (last segment, case-insensitive); "application/octet-stream"
// for an unknown or missing extension (also ".env" and "..").
std::string mimeTypeForPath(std::string_view path);

// The type named by a file's magic bytes ("jpg", "png", "gif", "webp", "heic", "mp4", "mov",
// "m4a", "mp3", "wav", "ogg", "webm", "pdf", "zip"), or none. Only the first 16 bytes count.
std::optional<std::string> sniffBytesExtension(std::string_view head);

// sniffBytesExtension of the file's first 16 bytes; none when it cannot be read. Reads the disk:
// never call it on the interface thread.
std::optional<std::string> sniffFileExtension_worker(const std::string& path);

// sniffFileExtension_worker on a worker thread; done_cb runs on the caller's thread-default
// context (the interface thread for the interface).
void sniffFileExtension(const std::string& path, std::function<void(std::optional<std::string>)> done_cb);

}  // namespace qv::core
