/*
 * Downloads a document as PDF or Word through the account's server worker, checks its first bytes
 * in the background and gives the caller a local path or a failure. exportDocument builds the
 * request, and the download's answer starts checkExportedFile_worker, whose refusal text becomes
 * the failure handed on. The account's alive flag is tested after each asynchronous step, so an
 * account that has gone gets no answer. The title and error texts are separate helpers that touch
 * neither the network nor the disk.
 */
#include "app/documents/documents_export.h"
#include "app/core/core_uri_escape.h"

#include <glib.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <utility>
#include <variant>

#include "app/core/core_background_task.h"
#include "app/core/core_translate.h"
#include "app/documents/common/documents_common_api.h"
#include "app/server/server_worker_handle.h"
#include "app/server/server_worker_protocol.h"
#include "app/session/session_holders.h"
#include "platform/clock/platform_clock.h"
#include "platform/json/platform_json_fields.h"

namespace qv::documents {

namespace fs = std::filesystem;
using core::translateText;

namespace {

// A JSON error body is small; anything longer is not read as one.
constexpr std::uintmax_t kLongestErrorBody = 1 << 20;

// White space is only remembered, then written as one space before the next other character, so
// runs at both ends vanish: "  a \t b " gives "a b". The ASCII test is false for bytes above 127,
// so UTF-8 letters pass through whole.
std::string collapsedSpaces(const std::string& text) {
  std::string out;
  bool space = false;
  for (const char c : text) {
    if (g_ascii_isspace(c)) {
      space = true;
      continue;
    }
    if (space && !out.empty()) out += ' ';
    space = false;
    out += c;
  }
  return out;
}

std::optional<int> httpStatusOf(const server::Failure& failure) {
  if (const auto* refused = std::get_if<server::ApiFailure>(&failure)) return refused->status;
  // An HttpError with status 0 counts as having no status, so exportErrorText falls back to the
  // general text.
  if (const auto* http = std::get_if<HttpError>(&failure); http && http->status() != 0) return http->status();
  if (const auto* plain = std::get_if<server::StateFailure>(&failure)) return plain->status;
  return std::nullopt;
}

// A new temporary name on every export, also for two in the same millisecond.
std::string exportLocalName(const std::string& documentId, const std::string& format) {
  static std::int64_t last = 0;
  std::int64_t now = nowMillis();
  // Also covers a clock set back: with last at 1000, a reading of 1000 or 990 gives 1001, so names
  // keep rising while the program runs.
  if (now <= last) now = last + 1;
  last = now;
  return "export_" + sanitizeFileName(documentId) + "_" + std::to_string(now) + "." + format;
}

}  // namespace

// Escaping keeps a slash in the id from adding a path segment; format goes in as it is, so callers
// pass a plain word such as "pdf".
std::string exportPath(const std::string& documentId, const std::string& format) {
  return "/api/v1/app/document/export/" + core::uriPathSegment(documentId) + "/" + format;
}

std::string exportFileTitle(const std::string& title) {
  // Spaces first: a tab or a line break is white space, not a character to replace.
  const std::string spaced = collapsedSpaces(title);
  // An empty title skips the sanitizing so that the fallback below decides its name. The second
  // collapse trims whatever spaces the sanitized name still has at its ends.
  const std::string name = spaced.empty() ? std::string() : collapsedSpaces(sanitizeFileName(spaced));
  return name.empty() ? std::string("tai-lieu") : name;
}

std::string exportErrorText(const server::Failure& failure) {
  // 0 stands for a failure without a status and lands in the default branch.
  switch (httpStatusOf(failure).value_or(0)) {
    case 401:
      return translateText("Phiên đăng nhập hết hạn — đăng nhập lại rồi thử lại.");
    case 403:
      return translateText("Bạn không có quyền xuất tài liệu này.");
    case 404:
      return translateText("Máy chủ chưa hỗ trợ xuất file cho app — cần cập nhật máy chủ.");
    default:
      return server::errorText(failure);
  }
}

std::optional<std::string> checkExportedFile_worker(const fs::path& path, const std::string& format) {
  std::string head(4, '\0');
  std::streamsize got = 0;
  {
    std::ifstream in(path, std::ios::binary);
    if (in) {
      in.read(head.data(), static_cast<std::streamsize>(head.size()));
      got = in.gcount();
    }
  }
  // Cut to the bytes really read: a missing or empty file leaves an empty head, which fails both
  // tests. rfind with position 0 compares the start only.
  head.resize(static_cast<std::size_t>(got));
  const bool ok = format == "pdf" ? head.rfind("%PDF", 0) == 0 : head.rfind("PK", 0) == 0;
  if (ok) return std::nullopt;
  std::string message = translateText("Máy chủ chưa xuất được file");
  std::error_code error;
  const std::uintmax_t size = fs::file_size(path, error);
  // With the error_code overload an unreadable file does not throw; it keeps the general message,
  // as does a body above 1048576 bytes.
  if (!error && size <= kLongestErrorBody) {
    std::ifstream in(path, std::ios::binary);
    const std::string body((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Parsing without exceptions yields a discarded value for text that is not JSON, such as an
    // HTML page; is_object is then false and the general message stays.
    const Json parsed = Json::parse(body, nullptr, false);
    if (parsed.is_object()) {
      std::string said = jsonText(parsed, "message");
      if (said.empty() && parsed.contains("data") && parsed["data"].is_object()) said = jsonText(parsed["data"], "message");
      if (!said.empty()) message = said;
    }
  }
  fs::remove(path, error);  // a file that cannot be removed stays in the temporary folder only
  return message;
}

void exportDocument(Scope& scope, const std::string& documentId, const std::string& format,
                    std::function<void(ExportedFile)> done) {
  server::WorkerHandle* worker = scope.read(session::workerProvider);
  // The callbacks hold this flag and copies of the arguments, never the scope itself. A null flag
  // counts as alive.
  std::shared_ptr<const bool> alive = scope.read(session::accountScopeAliveProvider);
  auto fail = [done](std::string text) {
    done(ExportedFile{std::nullopt, server::Failure(server::StateFailure{std::move(text)})});
  };
  // Here done runs before exportDocument returns, so the caller must be ready for it at once.
  if (!worker || worker->stopped()) return fail(translateText("Không tải được file"));
  worker->call(
      server::downloadFileRequest(exportPath(documentId, format), exportLocalName(documentId, format)),
      [alive, done, fail, format](server::Outcome outcome) {
        if (alive && !*alive) return;
        if (!outcome.ok()) return done(ExportedFile{std::nullopt, std::move(outcome.failure)});
        const std::string path = outcome.value.is_string() ? outcome.value.get<std::string>() : "";
        if (path.empty()) return fail(translateText("Không tải được file"));
        core::runInBackground<std::optional<std::string>>(
            [path, format] { return checkExportedFile_worker(path, format); },
            [alive, done, fail, path](std::optional<std::string>& refused) {
              // The account may have gone while the file was being checked, so the flag is tested
              // a second time.
              if (alive && !*alive) return;
              if (refused) return fail(*refused);
              done(ExportedFile{path, std::nullopt});
            },
            [alive, fail](const std::string& error) {
              if (alive && !*alive) return;
              fail(error);
            });
      },
      server::ReplyType::text);
}

}  // namespace qv::documents
