// What the AI field writer does without widgets: the fields to write with the content last, the
// request with its presets, length, placement and AI, one request at a time (an answer of an
// older or cancelled send is dropped), the content's blocks kept out of it, and the results
// applied to the page's form.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/editor/view/editor_rich_controller.h"
#include "platform/json/platform_json.h"

namespace qv::ai {

struct AiWritableField {
  std::string key;
  std::string label;
  std::function<std::string()> read;  // "meta_keywords": the keywords joined with ", "
  std::function<void(const Json& value)> write;  // "meta_keywords": a list of texts, else a text
};

struct AiProviderOption {
  std::string id, name, model;
  bool isDefault = false;
};

struct AiFieldPreset {
  const char* label;    // translated when shown
  const char* request;  // sent as written
};
const std::vector<AiFieldPreset>& aiFieldWriterPresets();

// A keywords value: the list's elements or the text split at commas, each trimmed.
std::vector<std::string> keywordList(const Json& value);

enum class AiFieldWriterPhase { form, loading, result };

class AiFieldWriterState {
 public:
  using RunDone = std::function<void(Json answer, std::optional<std::string> error)>;
  using Run = std::function<void(Json params, RunDone done)>;

  AiFieldWriterState(editor::RichEditorController& content, std::vector<AiWritableField> fields, Run run,
                     std::string pageTitle, std::string mode = "write", Json issues = Json::array());
  ~AiFieldWriterState();
  AiFieldWriterState(const AiFieldWriterState&) = delete;
  AiFieldWriterState& operator=(const AiFieldWriterState&) = delete;

  AiFieldWriterPhase phase() const { return phase_; }
  const std::string& request() const { return request_; }
  void setRequest(const std::string& request);
  // key -> wanted, the listed fields in order and "content" last.
  const std::vector<std::pair<std::string, bool>>& wanted() const { return wanted_; }
  void setWanted(const std::string& key, bool wanted);
  std::string labelOf(const std::string& key) const;
  const std::string& length() const { return length_; }
  void setLength(std::string length) { length_ = std::move(length); }
  const std::string& placement() const { return placement_; }
  void setPlacement(std::string placement) { placement_ = std::move(placement); }
  const std::string& chosenAi() const { return chosenAi_; }
  void setChosenAi(std::string id) { chosenAi_ = std::move(id); }
  const std::optional<std::string>& error() const { return error_; }

  // Sends the request unless a check fails (its error shown, the phase kept).
  void generate();
  // Back to the form; the late answer is dropped.
  void cancel();
  void editRequest();

  // Key -> value as the AI wrote it, in the order of the wanted fields.
  const std::vector<std::pair<std::string, Json>>& results() const { return results_; }
  const Json& previousValues() const { return previous_; }
  bool toApply(const std::string& key) const;
  void setToApply(const std::string& key, bool apply);
  bool canApply() const;
  // Writes the ticked results into the form and the content editor; answers how many.
  int apply();

  std::function<void()> onChanged;

 private:
  void changed() {
    if (onChanged) onChanged();
  }
  void answered(int run, Json answer, std::optional<std::string> error, std::vector<std::string> blocks);

  editor::RichEditorController& content_;
  std::vector<AiWritableField> fields_;
  Run run_;
  std::string pageTitle_;
  std::string mode_;
  Json issues_;
  AiFieldWriterPhase phase_ = AiFieldWriterPhase::form;
  std::string request_;
  std::vector<std::pair<std::string, bool>> wanted_;
  std::string length_ = "medium";
  std::string placement_;
  std::string chosenAi_;
  std::optional<std::string> error_;
  std::vector<std::pair<std::string, Json>> results_;
  Json previous_ = Json::object();
  std::vector<std::pair<std::string, bool>> toApply_;
  int runNumber_ = 0;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace qv::ai
