// One writing request on the AI the user chose: this computer's command-line AI for a "cli:" id,
// the server's AI module for any other, answered with the text and a short label naming who
// wrote it. The AI writer and the editor's AI commands both run through it. Interface thread.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "app/ai/platform/worker/ai_worker_cli_runner.h"
#include "platform/json/platform_json.h"

namespace qv::server {
class ApiClient;
}

namespace qv::ai {

inline constexpr const char* kCliProviderPrefix = "cli:";
inline constexpr const char* kServerProviderPrefix = "srv:";

struct AiJobOutcome {
  std::string text;
  std::string label;
  std::optional<std::string> error;  // a text for the user
  bool ok() const { return !error; }
};
using AiJobDone = std::function<void(AiJobOutcome)>;

// The first line of a command-line AI's prompt for the kind; an unknown kind gets the article's.
const std::string& aiJobInstruction(const std::string& kind);
// The whole prompt of a command-line run: instruction, the answer-only line, the reference when
// it is not blank, then the trimmed request.
std::string cliJobPrompt(const std::string& kind, const std::string& context, const std::string& request);
// The body of "generate": the request as typed, the provider only for a "srv:" id with one, the
// context only when it is not blank, and the long time-out.
Json generateJobParams(const std::string& providerId, const std::string& kind, const std::string& context,
                       const std::string& request);
// The answer of "generate" as (content, label): "name · model", and " · n token" when counted.
AiJobOutcome generateJobAnswer(const Json& answer);
// "Claude Code · <model> · trên máy"; the model only when the run reported one.
std::string cliJobLabel(const std::string& engine, const std::string& model);

// Kinds whose result is an article: the SEO meta, the SEO check and the automatic description.
bool aiWriterIsPostKind(const std::string& kind);

// api may be null when no session is open; a server id then fails. onProgress gets the whole
// streamed text so far while a command-line AI streams. done runs once.
void runAiJobForProvider(const server::ApiClient* api, const std::string& context, const std::string& providerId,
                         const std::string& kind, CliChunkHandler onProgress, const std::string& request,
                         AiJobDone done);

}  // namespace qv::ai
