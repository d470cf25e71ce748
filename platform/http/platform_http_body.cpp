#include "platform/http/platform_http_body.h"

#include <algorithm>
#include <cstring>

namespace qv::http_detail {
namespace {

struct StreamState {
  MultipartPlan plan;
  std::size_t index = 0;
  std::size_t offset = 0;
  GInputStream* file = nullptr;
};

// Form field names and file names are quoted; quotes and line breaks are percent-encoded, as
// browsers do, so a name can never end the header early.
std::string quoted(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '"') out += "%22";
    else if (c == '\r') out += "%0D";
    else if (c == '\n') out += "%0A";
    else out += c;
  }
  return out;
}

}  // namespace

std::optional<MultipartPlan> planMultipart(const std::vector<HttpPart>& parts, const std::string& boundary,
                                           std::string& error) {
  MultipartPlan plan;
  plan.contentType = "multipart/form-data; boundary=" + boundary;
  std::string pending;
  for (const HttpPart& part : parts) {
    pending += "--" + boundary + "\r\nContent-Disposition: form-data; name=\"" + quoted(part.name) + "\"";
    if (!part.isFile()) {
      pending += "\r\n\r\n" + part.value + "\r\n";
      continue;
    }
    GFile* file = g_file_new_for_path(part.filePath.c_str());
    GError* gerror = nullptr;
    GFileInfo* info = g_file_query_info(file, G_FILE_ATTRIBUTE_STANDARD_SIZE "," G_FILE_ATTRIBUTE_STANDARD_TYPE,
                                        G_FILE_QUERY_INFO_NONE, nullptr, &gerror);
    g_object_unref(file);
    if (!info) {
      error = "cannot read " + part.filePath + ": " + gerror->message;
      g_error_free(gerror);
      return std::nullopt;
    }
    bool regular = g_file_info_get_file_type(info) == G_FILE_TYPE_REGULAR;
    std::int64_t size = g_file_info_get_size(info);
    g_object_unref(info);
    if (!regular) {
      error = "cannot read " + part.filePath + ": not a regular file";
      return std::nullopt;
    }
    pending += "; filename=\"" + quoted(part.fileName) + "\"\r\nContent-Type: " +
               (part.contentType.empty() ? std::string("application/octet-stream") : part.contentType) +
               "\r\n\r\n";
    plan.length += static_cast<std::int64_t>(pending.size()) + size;
    plan.segments.push_back({std::move(pending), ""});
    pending.clear();
    plan.segments.push_back({"", part.filePath});
    pending = "\r\n";
  }
  pending += "--" + boundary + "--\r\n";
  plan.length += static_cast<std::int64_t>(pending.size());
  plan.segments.push_back({std::move(pending), ""});
  return plan;
}

}  // namespace qv::http_detail

// The stream type: a plain GInputStream whose read walks the segments.
struct QvMultipartStream {
  GInputStream parent_instance;
  qv::http_detail::StreamState* state;
};
struct QvMultipartStreamClass {
  GInputStreamClass parent_class;
};

G_DEFINE_TYPE(QvMultipartStream, qv_multipart_stream, G_TYPE_INPUT_STREAM)

static gssize qv_multipart_stream_read(GInputStream* stream, void* buffer, gsize count, GCancellable* cancellable,
                                       GError** error) {
  auto* state = reinterpret_cast<QvMultipartStream*>(stream)->state;
  auto& segments = state->plan.segments;
  while (state->index < segments.size()) {
    auto& segment = segments[state->index];
    if (segment.filePath.empty()) {
      std::size_t n = std::min<std::size_t>(count, segment.bytes.size() - state->offset);
      std::memcpy(buffer, segment.bytes.data() + state->offset, n);
      state->offset += n;
      if (state->offset >= segment.bytes.size()) {
        ++state->index;
        state->offset = 0;
      }
      if (n > 0) return static_cast<gssize>(n);
      continue;
    }
    if (!state->file) {
      GFile* file = g_file_new_for_path(segment.filePath.c_str());
      state->file = G_INPUT_STREAM(g_file_read(file, cancellable, error));
      g_object_unref(file);
      if (!state->file) return -1;
    }
    gssize n = g_input_stream_read(state->file, buffer, count, cancellable, error);
    if (n != 0) return n;
    g_object_unref(state->file);
    state->file = nullptr;
    ++state->index;
  }
  return 0;
}

static gboolean qv_multipart_stream_close(GInputStream* stream, GCancellable*, GError**) {
  auto* state = reinterpret_cast<QvMultipartStream*>(stream)->state;
  if (state->file) g_clear_object(&state->file);
  return TRUE;
}

static void qv_multipart_stream_finalize(GObject* object) {
  auto* self = reinterpret_cast<QvMultipartStream*>(object);
  if (self->state->file) g_object_unref(self->state->file);
  delete self->state;
  G_OBJECT_CLASS(qv_multipart_stream_parent_class)->finalize(object);
}

static void qv_multipart_stream_class_init(QvMultipartStreamClass* klass) {
  G_OBJECT_CLASS(klass)->finalize = qv_multipart_stream_finalize;
  G_INPUT_STREAM_CLASS(klass)->read_fn = qv_multipart_stream_read;
  G_INPUT_STREAM_CLASS(klass)->close_fn = qv_multipart_stream_close;
}

static void qv_multipart_stream_init(QvMultipartStream* self) { self->state = new qv::http_detail::StreamState(); }

namespace qv::http_detail {

GInputStream* newMultipartStream(MultipartPlan plan) {
  auto* stream = static_cast<QvMultipartStream*>(g_object_new(qv_multipart_stream_get_type(), nullptr));
  stream->state->plan = std::move(plan);
  return G_INPUT_STREAM(stream);
}

}  // namespace qv::http_detail
