// The AI writer's work in progress, kept as one JSON text in the account's settings table, so
// closing the writer loses nothing. Saving and restoring never report anything.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "platform/json/platform_json.h"

namespace qv::server {
class ApiClient;
}

namespace qv::ai {

inline constexpr const char* kWriterDraftKey = "draft.ai.writer";

struct WriterDraft {
  std::string kind = "post";
  std::string prompt;
  std::string context;
  std::string output;  // HTML, or Markdown text when it holds no "<"
  std::string source;  // empty: none
  std::optional<Json> seo;  // the SEO meta map, when the draft has one
  std::int64_t savedAt = 0;
};

// One of the writer's five content kinds.
bool isWriterKind(const std::string& kind);
// The stored text: empty when request and reference are blank and the editor is empty.
std::string writerDraftText(const WriterDraft& draft, bool editorEmpty);
// A stored text read back; none for an empty text or one that is not a JSON object. An unknown
// kind reads as "post".
std::optional<WriterDraft> parseWriterDraft(const std::string& text);

// Writes the text under the draft key; failures are ignored.
void saveDraft(const server::ApiClient& api, const std::string& text);
// Reads the draft: done runs once with it, or with none when there is none or it could not be read.
void restoreDraft(const server::ApiClient& api, std::function<void(std::optional<WriterDraft>)> done);

}  // namespace qv::ai
