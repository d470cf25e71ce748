#include "app/ai/platform/worker/ai_worker_cli_runner.h"

#include <cctype>
#include <memory>
#include <sstream>
#include <string_view>
#include <utility>
#include <vector>

#include "app/ai/platform/worker/ai_worker_run_folder.h"
#include "app/ai/platform/worker/ai_worker_shell_command.h"
#include "app/ai/platform/worker/ai_worker_stream_scan.h"
#include "app/core/core_text_trim.h"
#include "app/server/server_api_errors.h"
#include "platform/json/platform_json_fields.h"
#include "platform/json/platform_json_parse.h"

namespace qv::ai {

namespace {

const Json& objectAt(const Json& map, const char* name) {
  static const Json empty = Json::object();
  const auto found = map.find(name);
  return found != map.end() && found->is_object() ? *found : empty;
}

std::string_view trimmedView(std::string_view text) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

void appendDelta(CliStreamState& state, const std::string& text) {
  if (state.run->text.size() + text.size() > kShellOutLimit) {
    return state.shell.stopWith(core::translateText("Kết quả quá dài"));
  }
  state.run->text += text;
  if (state.onChunk) state.onChunk(state.run->text);
  CliUsageTracker::instance().notifySoon();
}

std::int64_t wholeNumber(const Json& map, const char* name) {
  const auto found = map.find(name);
  return found != map.end() && found->is_number() ? static_cast<std::int64_t>(found->get<double>()) : 0;
}

std::string textAt(const Json& map, const char* name) {
  const auto found = map.find(name);
  return found != map.end() ? jsonTextForm(*found) : std::string();
}

std::string firstLines(const std::string& text, std::size_t count) {
  std::istringstream lines(text);
  std::string joined;
  std::size_t taken = 0;
  for (std::string line; taken < count && std::getline(lines, line); ++taken) {
    if (taken > 0) joined += "\n";
    joined += line;
  }
  return joined;
}

struct Attempt {
  bool stream = false;
  bool older = false;
};

// One attempt in a fresh folder; done gets the trimmed answer or the failure's text.
void runCliProcess(const CliPrompt& prompt, const CliRunPtr& run, Attempt attempt, const CliRunHandle& handle,
                   CliDone done) {
  if (handle->cancelled) return done(CliOutcome{"", core::translateText("Đã dừng")});
  std::string folderError;
  const std::optional<std::string> folder = makeRunFolder("quorvel-ai-", folderError);
  if (!folder) return done(CliOutcome{"", folderError});
  auto state = std::make_shared<CliStreamState>(CliStreamState{prompt.engine, run, prompt.onChunk, {}, {}, {}});
  run->text.clear();
  ShellLineHandler onLine;
  if (attempt.stream) onLine = [state](const std::string& line) { parseCliStreamLine(line, *state); };
  ShellExtras extras{cliPromptInput(prompt.engine, prompt.prompt, prompt.system), *folder, attempt.stream};
  state->shell = runShellCommand(
      prompt.path, buildCliArgs(prompt.engine, prompt.system, attempt.older, prompt.options, attempt.stream),
      prompt.timeoutMs, *folder, std::move(onLine),
      [state, attempt, engine = prompt.engine, done = std::move(done)](ShellOutcome outcome) {
        state->onChunk = nullptr;
        state->shell = ShellRun();
        if (!outcome.ok()) return done(CliOutcome{"", outcome.failure});
        if (state->streamError) {
          return done(CliOutcome{"", classifyCliError(engine, *state->streamError).value_or(*state->streamError)});
        }
        const ShellResult& result = outcome.result;
        const std::string answer = core::trimmedText(
            attempt.stream ? state->finalResult.value_or(state->run->text) : result.out);
        if (result.exitCode == 0 && !answer.empty()) return done(CliOutcome{answer, std::nullopt});
        const std::string err = core::trimmedText(result.err);
        const std::string detail = err.empty() ? core::trimmedText(result.out) : err;
        if (auto classified = classifyCliError(engine, detail)) return done(CliOutcome{"", std::move(classified)});
        if (!detail.empty()) return done(CliOutcome{"", firstLines(detail, 4)});
        done(CliOutcome{"", cliEngineDisplayName(engine) + " không trả kết quả (mã " +
                                std::to_string(result.exitCode) + ")"});
      },
      std::move(extras));
  handle->shell = state->shell;
}

bool isUnknownOption(const std::string& text) {
  std::string lower = text;
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower.find("unknown option") != std::string::npos;
}

}  // namespace

void parseCliStreamLine(const std::string& line, CliStreamState& state) {
  const std::string_view trimmed = trimmedView(line);
  if (trimmed.empty() || trimmed[0] != '{') return;
  // A long answer is thousands of these: read without building a JSON tree.
  std::string delta;
  switch (scanStreamEvent(trimmed, delta)) {
    case StreamScan::textDelta: return appendDelta(state, delta);
    case StreamScan::otherEvent: return;
    case StreamScan::readInFull: break;
  }
  const Json object = parseBoundedJson(trimmed, "claude stream");
  if (object.is_discarded() || !object.is_object()) return;
  CliUsageTracker& tracker = CliUsageTracker::instance();
  const std::string type = jsonText(object, "type");
  if (type == "system") {
    if (jsonText(object, "subtype") != "init") return;
    state.run->model = textAt(object, "model");
    tracker.notifySoon();
  } else if (type == "stream_event") {
    const Json& event = objectAt(object, "event");
    const Json& delta = objectAt(event, "delta");
    if (jsonText(event, "type") != "content_block_delta" || jsonText(delta, "type") != "text_delta") return;
    appendDelta(state, textAt(delta, "text"));
  } else if (type == "rate_limit_event") {
    tracker.recordRateLimit(state.engine, objectAt(object, "rate_limit_info"));
  } else if (type == "result") {
    const Json& usage = objectAt(object, "usage");
    CliRun& run = *state.run;
    run.inputTokens = wholeNumber(usage, "input_tokens") + wholeNumber(usage, "cache_creation_input_tokens");
    run.cacheReadTokens = wholeNumber(usage, "cache_read_input_tokens");
    run.outputTokens = wholeNumber(usage, "output_tokens");
    const auto cost = object.find("total_cost_usd");
    run.costUsd = cost != object.end() && cost->is_number() ? std::optional<double>(cost->get<double>()) : std::nullopt;
    const auto isError = object.find("is_error");
    if (isError != object.end() && isError->is_boolean() && isError->get<bool>()) {
      std::string error = textAt(object, "result");
      if (error.empty()) error = textAt(object, "subtype");
      state.streamError = error.empty() ? "Lỗi" : error;
    } else {
      state.finalResult = textAt(object, "result");
    }
  }
}

void CliRunControl::cancel() {
  cancelled = true;
  shell.stop();
}

CliRunHandle runCliPrompt(CliPrompt prompt, CliDone done) {
  auto handle = std::make_shared<CliRunControl>();
  CliUsageTracker& tracker = CliUsageTracker::instance();
  const CliRunPtr run = tracker.beginRun(prompt.engine, prompt.preview.empty() ? prompt.prompt : prompt.preview,
                                         prompt.label);
  auto shared = std::make_shared<CliPrompt>(std::move(prompt));
  auto finish = [run, done = std::move(done)](CliOutcome outcome) {
    CliUsageTracker& tracker = CliUsageTracker::instance();
    if (outcome.ok()) {
      tracker.finishRun(run, outcome.answer, std::nullopt);
    } else {
      outcome.error = server::errorText(*outcome.error);
      tracker.finishRun(run, std::nullopt, outcome.error);
    }
    done(std::move(outcome));
  };
  if (!isKnownCliEngine(shared->engine)) {
    finish(CliOutcome{"", unknownEngineText()});
    return handle;
  }
  const bool isClaude = shared->engine == "claude";
  runCliProcess(*shared, run, Attempt{isClaude, false}, handle,
                [shared, run, isClaude, handle, finish = std::move(finish)](CliOutcome first) mutable {
                  if (first.ok() || !isClaude || !isUnknownOption(*first.error)) return finish(std::move(first));
                  runCliProcess(*shared, run, Attempt{false, true}, handle, std::move(finish));
                });
  return handle;
}

}  // namespace qv::ai
