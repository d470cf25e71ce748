#include "app/documents/common/documents_common_api.h"
#include "app/core/core_uri_escape.h"

#include <glib.h>

#include <utility>

#include "app/server/server_api_client.h"
#include "app/session/session_holders.h"

namespace qv::documents {

void callDocumentApi(Scope& scope, const std::string& action, Json params, server::OutcomeCallback done) {
  auto client = scope.read(session::apiClientProvider);
  client->call(kDocumentModulePath, action, params.is_object() ? std::move(params) : Json::object(), std::move(done));
}

std::string documentFilePath(const std::string& fileId, const std::string& kind, const std::string& version) {
  std::string path = "api/v1/app/document/file/" + core::uriPathSegment(fileId) + "/" + kind;
  if (!version.empty()) path += "?v=" + core::uriPathSegment(version);
  return path;
}

namespace {

// Most file systems take at most this many bytes in one name.
constexpr std::size_t kMaxNameBytes = 255;

bool forbidden(unsigned char c) {
  if (c < 0x20 || c == 0x7F) return true;
  switch (c) {
    case '/': case '\\': case ':': case '*': case '?': case '"': case '<': case '>': case '|': return true;
    default: return false;
  }
}

// The longest prefix of text of at most bytes bytes that ends on a UTF-8 character boundary.
std::string_view cutOnBoundary(std::string_view text, std::size_t bytes) {
  if (text.size() <= bytes) return text;
  std::size_t end = bytes;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  return text.substr(0, end);
}

}  // namespace

std::string sanitizeFileName(std::string_view name) {
  std::string out;
  out.reserve(name.size());
  for (char c : name) out.push_back(forbidden(static_cast<unsigned char>(c)) ? '_' : c);
  if (out == "." || out == "..") return "_";
  if (out.size() <= kMaxNameBytes) return out;
  const std::size_t dot = out.rfind('.');
  std::string_view extension;
  // An extension longer than a short tail is part of the name: cutting the stem to nothing
  // would lose more than it keeps.
  if (dot != std::string::npos && dot > 0 && out.size() - dot <= 32) extension = std::string_view(out).substr(dot);
  const std::string_view stem = std::string_view(out).substr(0, out.size() - extension.size());
  std::string cut(cutOnBoundary(stem, kMaxNameBytes - extension.size()));
  cut += extension;
  return cut;
}

}  // namespace qv::documents
