/*
 * Turns a WriterDraft into JSON text and back, and moves that text through the settings calls of
 * ApiClient. The caller builds the text with writerDraftText and passes it to saveDraft;
 * restoreDraft runs the loaded text through parseWriterDraft. A key renamed on one side only would
 * read back as its default, without an error.
 */
#include "app/ai/platform/shared/ai_shared_writer_draft.h"

#include "app/core/core_text_trim.h"
#include "app/server/server_api_client.h"
#include "platform/json/platform_json_parse.h"

namespace qv::ai {

namespace {

// map must be a JSON object, since value() throws on other types; a missing key or a non-string
// such as 5 gives an empty string.
std::string textOf(const Json& map, const char* key) {
  const Json value = map.value(key, Json());
  return value.is_string() ? value.get<std::string>() : std::string();
}

}  // namespace

bool isWriterKind(const std::string& kind) {
  return kind == "post" || kind == "social" || kind == "email" || kind == "reply" || kind == "rewrite";
}

std::string writerDraftText(const WriterDraft& draft, bool editorEmpty) {
  // draft.output is not consulted: blank prompt and context with editorEmpty true give an empty
  // text.
  if (core::trimmedText(draft.prompt).empty() && core::trimmedText(draft.context).empty() && editorEmpty) return "";
  nlohmann::ordered_json record = {{"kind", draft.kind},       {"prompt", draft.prompt}, {"context", draft.context},
                                   {"output", draft.output},   {"source", draft.source},
                                   {"seo", draft.seo.value_or(Json::object())}, {"saved_at", draft.savedAt}};
  return record.dump();
}

std::optional<WriterDraft> parseWriterDraft(const std::string& text) {
  if (text.empty()) return std::nullopt;
  const Json parsed = parseBoundedJson(text, "writer draft");
  if (!parsed.is_object()) return std::nullopt;
  WriterDraft draft;
  const std::string kind = textOf(parsed, "kind");
  draft.kind = isWriterKind(kind) ? kind : "post";
  draft.prompt = textOf(parsed, "prompt");
  draft.context = textOf(parsed, "context");
  draft.output = textOf(parsed, "output");
  draft.source = textOf(parsed, "source");
  const Json seo = parsed.value("seo", Json());
  if (seo.is_object()) draft.seo = seo;
  const Json savedAt = parsed.value("saved_at", Json());
  if (savedAt.is_number()) draft.savedAt = static_cast<std::int64_t>(savedAt.get<double>());
  return draft;
}

// An empty text is stored too; parseWriterDraft then reads it as no draft.
void saveDraft(const server::ApiClient& api, const std::string& text) { api.saveSetting(kWriterDraftKey, text); }

void restoreDraft(const server::ApiClient& api, std::function<void(std::optional<WriterDraft>)> done) {
  api.loadSetting(kWriterDraftKey, [done = std::move(done)](server::Outcome outcome) {
    if (!outcome.ok() || !outcome.value.is_string()) return done(std::nullopt);
    done(parseWriterDraft(outcome.value.get<std::string>()));
  });
}

}  // namespace qv::ai
