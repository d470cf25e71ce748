// What the runner says to a command-line AI and how it reads what it says back: the programs'
// names, where they are usually installed, their arguments and the failure wordings it knows.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace qv::ai {

// Given to claude when a job has no system prompt of its own. An instruction to the AI, so it is
// never translated.
inline constexpr const char* kDefaultCliSystemPrompt =
    "Bạn là trợ lý AI của doanh nghiệp. Trả lời bằng văn bản thuần, đúng trọng tâm, cùng ngôn ngữ với người hỏi. "
    "Không nhắc tới công cụ, tệp hay môi trường máy tính.";
inline std::string defaultCliSystemPrompt() { return kDefaultCliSystemPrompt; }

// Each empty means the program's own default.
struct CliRunOptions {
  std::string model;
  std::string effort;
  std::string fallbackModel;
};

// "Claude Code" for "claude", "Codex CLI" for "codex", another engine by its own name.
std::string cliEngineDisplayName(const std::string& engine);

// The eight places a program is usually installed, in the order they are tried.
std::vector<std::string> cliCandidatePaths(const std::string& name);

// Letters, digits, ".", "-" and "_" only: anything else is never looked up.
bool isPlainProgramName(const std::string& name);

// Only "claude" and "codex" are ever run: an engine named by the server is otherwise refused,
// since whoever controls its answers could have this machine run anything.
bool isKnownCliEngine(const std::string& engine);
// "Máy này chỉ chạy Claude Code hoặc Codex CLI".
std::string unknownEngineText();

// The fixed options of one attempt; the request goes on standard input (cliPromptInput), so it
// is neither bound by the size of an argument nor shown in the process list. older: the form an
// older claude understands (no "--setting-sources", "--fallback-model" or "--effort"); stream:
// claude's streamed JSON output.
std::vector<std::string> buildCliArgs(const std::string& engine, const std::string& system, bool older,
                                      const CliRunOptions& options, bool stream);
// What the program reads on standard input: the request, for codex after the system prompt and
// the instruction to run nothing and read no file.
std::string cliPromptInput(const std::string& engine, const std::string& prompt, const std::string& system);

// A text for the user for a known kind of failure, or none.
std::optional<std::string> classifyCliError(const std::string& engine, const std::string& text);

}  // namespace qv::ai
