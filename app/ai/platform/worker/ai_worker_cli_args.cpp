#include "app/ai/platform/worker/ai_worker_cli_args.h"

#include <glib.h>

#include <initializer_list>
#include <string_view>
#include <utility>

#include "app/ai/platform/worker/ai_worker_shell_command.h"
#include "app/core/core_text_trim.h"
#include "app/core/core_translate.h"

namespace qv::ai {

namespace {

constexpr const char* kCodexTextOnly = "Không chạy lệnh, không đọc file. Chỉ trả lời bằng văn bản.\n\n";

std::string lowerAscii(const std::string& text) {
  std::string lower = text;
  for (char& c : lower) c = g_ascii_tolower(c);
  return lower;
}

bool containsAny(const std::string& text, std::initializer_list<std::string_view> parts) {
  for (std::string_view part : parts) {
    if (text.find(part) != std::string::npos) return true;
  }
  return false;
}

}  // namespace

std::string cliEngineDisplayName(const std::string& engine) {
  if (engine == "claude") return "Claude Code";
  if (engine == "codex") return "Codex CLI";
  return engine;
}

std::vector<std::string> cliCandidatePaths(const std::string& name) {
  const std::string home = userHomeDir();
  return {home + "/.local/bin/" + name,   home + "/.claude/local/" + name, "/opt/homebrew/bin/" + name,
          "/usr/local/bin/" + name,       home + "/.npm-global/bin/" + name, home + "/.bun/bin/" + name,
          home + "/.volta/bin/" + name,   "/usr/bin/" + name};
}

bool isPlainProgramName(const std::string& name) {
  if (name.empty()) return false;
  for (char c : name) {
    if (!g_ascii_isalnum(c) && c != '.' && c != '-' && c != '_') return false;
  }
  return true;
}

bool isKnownCliEngine(const std::string& engine) { return engine == "claude" || engine == "codex"; }

std::string unknownEngineText() { return core::translateText("Máy này chỉ chạy Claude Code hoặc Codex CLI"); }

std::vector<std::string> buildCliArgs(const std::string& engine, const std::string& system, bool older,
                                      const CliRunOptions& options, bool stream) {
  const std::string trimmedSystem = core::trimmedText(system);
  if (engine == "claude") {
    std::vector<std::string> args{"-p", "--tools", "", "--strict-mcp-config", "--no-session-persistence"};
    if (!older) args.insert(args.end(), {"--setting-sources", "project"});
    if (!options.model.empty()) args.insert(args.end(), {"--model", options.model});
    if (!older && !options.fallbackModel.empty()) args.insert(args.end(), {"--fallback-model", options.fallbackModel});
    if (!older && !options.effort.empty()) args.insert(args.end(), {"--effort", options.effort});
    if (stream) {
      args.insert(args.end(), {"--output-format", "stream-json", "--verbose", "--include-partial-messages"});
    } else {
      args.insert(args.end(), {"--output-format", "text"});
    }
    args.insert(args.end(), {"--system-prompt", trimmedSystem.empty() ? defaultCliSystemPrompt() : trimmedSystem});
    return args;
  }
  if (engine == "codex") {
    std::vector<std::string> args{"exec", "--skip-git-repo-check", "--sandbox", "read-only"};
    if (!options.model.empty()) args.insert(args.end(), {"--model", options.model});
    return args;
  }
  return {};
}

std::string cliPromptInput(const std::string& engine, const std::string& prompt, const std::string& system) {
  if (engine != "codex") return prompt;
  const std::string trimmedSystem = core::trimmedText(system);
  return (trimmedSystem.empty() ? std::string() : trimmedSystem + "\n\n") + kCodexTextOnly + prompt;
}

std::optional<std::string> classifyCliError(const std::string& engine, const std::string& text) {
  const std::string lower = lowerAscii(text);
  const std::string name = cliEngineDisplayName(engine);
  if (containsAny(lower, {"unknown option"})) return "unknown option: " + text;
  if (containsAny(lower, {"login", "auth", "api key", "unauthorized"})) {
    return core::translateText("{p} chưa đăng nhập trên máy này — mở Terminal chạy `{p2}` rồi thử lại.",
                               {{"p", name}, {"p2", engine == "codex" ? "codex login" : "claude"}});
  }
  if (containsAny(lower, {"rate limit", "usage limit", "limit reached"})) {
    return core::translateText("{p} đã chạm hạn mức của gói — chờ tới giờ đặt lại hoặc dùng AI khác.", {{"p", name}});
  }
  if (containsAny(lower, {"operation not permitted", "sandbox"})) {
    return core::translateText("Hệ điều hành chặn chạy {p}: {e}", {{"p", name}, {"e", text}});
  }
  return std::nullopt;
}

}  // namespace qv::ai
