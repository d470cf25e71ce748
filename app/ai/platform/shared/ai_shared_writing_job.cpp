/*
 * Runs one writing request and hands the result to a callback. The prefix of the provider id picks
 * the road. With "cli:" the instruction, context and request are joined into one prompt, then the
 * engine's program is looked up and run. Otherwise the parameters go to the server's "generate"
 * call, which gets the kind but not the instruction text. Both roads end in an AiJobOutcome: error
 * on failure, text and label on success.
 */
#include "app/ai/platform/shared/ai_shared_writing_job.h"

#include <map>

#include "app/ai/platform/worker/ai_worker_cli_args.h"
#include "app/ai/platform/worker/ai_worker_cli_lookup.h"
#include "app/ai/platform/worker/ai_worker_usage_tracker.h"
#include "app/core/core_text_trim.h"
#include "app/core/core_translate.h"
#include "app/server/server_api_client.h"

namespace qv::ai {

namespace {

// rfind with position 0 can match only at the start, so the rest of a long text is not searched.
bool startsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

}  // namespace

// The reference points into a static map, so callers may keep it. "edit" is a kind of this map
// that isWriterKind rejects.
const std::string& aiJobInstruction(const std::string& kind) {
  // Sent to the AI as written, never translated.
  static const std::map<std::string, std::string> instructions = {
      {"post",
       "Viết bài hoàn chỉnh bằng tiếng Việt. Dòng đầu LUÔN là tiêu đề dạng \"# Tiêu đề\" (dưới 90 ký tự, chuẩn SEO), "
       "sau đó mở bài cuốn hút, ý chính có tiêu đề phụ \"## …\", kết bài có lời kêu gọi hành động. Không chèn ảnh."},
      {"social",
       "Viết bài đăng mạng xã hội tiếng Việt. Dòng đầu là tiêu đề ngắn dạng \"# …\" (dưới 70 ký tự), sau đó nội "
       "dung ngắn gọn, gần gũi, emoji vừa phải, 3–6 hashtag ở cuối."},
      {"email", "Viết email tiếng Việt chuyên nghiệp, bắt đầu bằng dòng \"Tiêu đề: …\"."},
      {"reply", "Soạn câu trả lời chăm sóc khách hàng tiếng Việt: lịch sự, ngắn gọn, đúng trọng tâm."},
      {"rewrite",
       "Viết lại đoạn văn sau bằng tiếng Việt tự nhiên, rõ ràng, giữ nguyên ý. Dòng đầu là tiêu đề dạng \"# …\"."},
      {"edit",
       "Bạn là trợ lý biên tập tài liệu tiếng Việt. Thực hiện đúng YÊU CẦU trên NỘI DUNG (HTML) rồi CHỈ trả về đoạn "
       "HTML kết quả (<p>, <h2>, <h3>, <ul>/<ol>/<li>, <strong>, <em>, <a>, <blockquote>), không bọc ```, không giải "
       "thích. Giữ nguyên ảnh và liên kết."}};
  const auto found = instructions.find(kind);
  // The "post" entry must stay in the map: it is the fallback, and at() throws when its key is
  // absent.
  return found != instructions.end() ? found->second : instructions.at("post");
}

// Kind "reply", context "  " and request " Hi " give the reply instruction, the answer-only line,
// a blank line and "Hi"; the context heading is left out.
std::string cliJobPrompt(const std::string& kind, const std::string& context, const std::string& request) {
  std::string prompt = aiJobInstruction(kind) + "\nChỉ trả về nội dung cuối cùng, không giải thích thêm.\n\n";
  const std::string reference = core::trimmedText(context);
  if (!reference.empty()) prompt += "Ngữ cảnh tham khảo:\n" + reference + "\n\n";
  return prompt + core::trimmedText(request);
}

Json generateJobParams(const std::string& providerId, const std::string& kind, const std::string& context,
                       const std::string& request) {
  Json params = {{"prompt", request}, {"kind", kind}};
  // "srv:7" sends provider_id "7"; "srv:" alone, or an id without the prefix, sends none.
  if (startsWith(providerId, kServerProviderPrefix)) {
    const std::string id = providerId.substr(std::string(kServerProviderPrefix).size());
    if (!id.empty()) params["provider_id"] = id;
  }
  // Trimming only decides whether the context is sent; the value itself goes out untrimmed.
  if (!core::trimmedText(context).empty()) params["context"] = context;
  params["_slow"] = true;
  return params;
}

// Field types are checked before use, so an answer of another shape gives an empty text and the
// name "AI" instead of an exception. error stays unset, so an empty text still counts as ok().
AiJobOutcome generateJobAnswer(const Json& answer) {
  AiJobOutcome outcome;
  const Json content = answer.is_object() ? answer.value("content", Json()) : Json();
  outcome.text = content.is_string() ? content.get<std::string>() : std::string();
  const Json provider = answer.is_object() ? answer.value("provider", Json()) : Json();
  const Json tokens = answer.is_object() ? answer.value("tokens", Json()) : Json();
  const auto text = [&](const char* key, const char* fallback) {
    const Json value = provider.is_object() ? provider.value(key, Json()) : Json();
    return value.is_string() ? value.get<std::string>() : std::string(fallback);
  };
  outcome.label = text("name", "AI") + " · " + text("model", "");
  // The fraction is cut: 12.7 adds " · 12 token", while 0.4 becomes 0 and adds nothing.
  const long long count = tokens.is_number() ? static_cast<long long>(tokens.get<double>()) : 0;
  if (count >= 1) outcome.label += " · " + std::to_string(count) + " token";
  return outcome;
}

std::string cliJobLabel(const std::string& engine, const std::string& model) {
  std::string label = cliEngineDisplayName(engine);
  if (!model.empty()) label += " · " + model;
  return label + " · " + core::translateText("trên máy");
}

bool aiWriterIsPostKind(const std::string& kind) { return kind == "post" || kind == "rewrite"; }

void runAiJobForProvider(const server::ApiClient* api, const std::string& context, const std::string& providerId,
                         const std::string& kind, CliChunkHandler onProgress, const std::string& request,
                         AiJobDone done) {
  if (startsWith(providerId, kCliProviderPrefix)) {
    const std::string engine = providerId.substr(std::string(kCliProviderPrefix).size());
    std::string prompt = cliJobPrompt(kind, context, request);
    // The lambda owns its strings and callbacks because it may run after the reference parameters
    // are gone; mutable lets it move them on.
    findCliBinary(engine, [engine, prompt = std::move(prompt), preview = core::trimmedText(request),
                           onProgress = std::move(onProgress),
                           done = std::move(done)](std::optional<std::string> path) mutable {
      if (!path) {
        return done({{}, {}, core::translateText("Chưa tìm thấy {p} trên máy", {{"p", cliEngineDisplayName(engine)}})});
      }
      CliPrompt run;
      run.engine = engine;
      run.path = *path;
      run.prompt = std::move(prompt);
      run.label = core::translateText("Viết bằng AI");
      run.preview = std::move(preview);
      run.onChunk = std::move(onProgress);
      runCliPrompt(std::move(run), [engine, done = std::move(done)](CliOutcome outcome) {
        if (!outcome.ok()) return done({{}, {}, outcome.error});
        // The run just finished is the tracker's newest.
        const auto& runs = CliUsageTracker::instance().runs();
        // An empty list leaves the model empty, and cliJobLabel then omits it.
        const std::string model = runs.empty() ? std::string() : runs.front()->model;
        done({std::move(outcome.answer), cliJobLabel(engine, model), std::nullopt});
      });
    });
    return;
  }
  // Checked after the "cli:" branch, so a local engine works without an open session.
  if (!api) return done({{}, {}, core::translateText("Chưa đăng nhập")});
  server::callAiApi(*api, "generate", generateJobParams(providerId, kind, context, request),
                    [done = std::move(done)](server::Outcome outcome) {
                      if (!outcome.ok()) return done({{}, {}, server::errorText(*outcome.failure)});
                      done(generateJobAnswer(outcome.value));
                    });
}

}  // namespace qv::ai
