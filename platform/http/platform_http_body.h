// Multipart form bodies as a stream: text parts from memory, file parts read from disk while the
// request is sent, so a large file is never held in memory. Internal to platform/http.
#pragma once

#include <gio/gio.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/http/platform_http.h"

namespace qv::http_detail {

struct MultipartPlan {
  struct Segment {
    std::string bytes;     // a memory segment
    std::string filePath;  // or a file read while sending
  };
  std::vector<Segment> segments;
  std::string contentType;  // "multipart/form-data; boundary=..."
  std::int64_t length = 0;  // total bytes, for Content-Length
};

// Lays out the parts and measures the files. Touches the disk: run it off the event loop.
// Fails with the text of the first file that cannot be read.
std::optional<MultipartPlan> planMultipart(const std::vector<HttpPart>& parts, const std::string& boundary,
                                           std::string& error);

// A stream over the plan's segments (takes ownership of the plan). Its reads run on GIO's
// thread pool, as GInputStream's default asynchronous read does.
GInputStream* newMultipartStream(MultipartPlan plan);

}  // namespace qv::http_detail
