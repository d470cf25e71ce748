#include "app/ai/assist/editor/assist_field_writer_state.h"

#include "app/ai/assist/document/assist_block_protection.h"
#include "app/ai/assist/document/assist_document_ops.h"
#include "app/core/core_text_trim.h"
#include "app/core/core_translate.h"
#include "platform/html/platform_html.h"
#include "platform/json/platform_json_fields.h"

namespace qv::ai {

namespace {

constexpr const char* kContent = "content";

std::string withoutExceptionPrefix(std::string text) {
  const std::string prefix = "Exception:";
  // "Exception: timeout" becomes "timeout". The word is looked for at the very start only; other
  // messages pass unchanged.
  if (text.rfind(prefix, 0) == 0) text = core::trimmedText(text.substr(prefix.size()));
  return text;
}

}  // namespace

const std::vector<AiFieldPreset>& aiFieldWriterPresets() {
  static const std::vector<AiFieldPreset> presets = {
      {"Viết bài đầy đủ từ tiêu đề", "Viết bài hoàn chỉnh theo tiêu đề, có mở bài, các mục H2/H3 và kết luận."},
      {"Viết lại hay hơn", "Viết lại nội dung hiện có cho mạch lạc, hấp dẫn hơn; giữ nguyên ý và số liệu."},
      {"Thêm Câu hỏi thường gặp", "Giữ nội dung hiện có, thêm mục \"Câu hỏi thường gặp\" 4–6 câu ở cuối bài."},
      {"Rút gọn", "Rút gọn nội dung còn khoảng một nửa, giữ ý chính."},
      {"Thêm bảng so sánh", "Giữ nội dung hiện có, thêm một bảng so sánh phù hợp với chủ đề."},
  };
  return presets;
}

// An array gives one keyword per item; other values are read as text and split at commas. Empty
// parts are kept: "a," gives "a" and "", and empty text gives a single "".
std::vector<std::string> keywordList(const Json& value) {
  std::vector<std::string> keywords;
  if (value.is_array()) {
    for (const Json& item : value) keywords.push_back(core::trimmedText(jsonTextForm(item)));
    return keywords;
  }
  const std::string text = jsonTextForm(value);
  std::size_t start = 0;
  while (start <= text.size()) {
    // The min matters for the last part: npos + 1 would wrap to 0 and start the loop over for
    // ever.
    const std::size_t comma = std::min(text.find(',', start), text.size());
    keywords.push_back(core::trimmedText(text.substr(start, comma - start)));
    start = comma + 1;
  }
  return keywords;
}

AiFieldWriterState::AiFieldWriterState(editor::RichEditorController& content, std::vector<AiWritableField> fields,
                                       Run run, std::string pageTitle, std::string mode, Json issues)
    : content_(content),
      fields_(std::move(fields)),
      run_(std::move(run)),
      pageTitle_(std::move(pageTitle)),
      mode_(std::move(mode)),
      issues_(std::move(issues)) {
  // The article comes last and is the only one ticked at first. This order is also that of the
  // results and of applying them.
  for (const AiWritableField& field : fields_) wanted_.emplace_back(field.key, false);
  wanted_.emplace_back(kContent, true);
  // An article with text in it is not replaced unless the user chooses so.
  placement_ = content_.isEmpty() ? "replace" : "cursor";
}

// Answers that arrive later find the flag false and leave the object alone.
AiFieldWriterState::~AiFieldWriterState() { *alive_ = false; }

void AiFieldWriterState::setRequest(const std::string& request) {
  request_ = request;
  // Reports only when there is an error to take down. Reporting each keystroke would rebuild the
  // form around the field being typed in.
  if (error_) {
    error_.reset();
    changed();
  }
}

void AiFieldWriterState::setWanted(const std::string& key, bool wanted) {
  for (auto& [name, flag] : wanted_) {
    if (name == key) flag = wanted;
  }
  error_.reset();
  changed();
}

std::string AiFieldWriterState::labelOf(const std::string& key) const {
  if (key == kContent) return core::translateText("Nội dung bài viết");
  for (const AiWritableField& field : fields_) {
    if (field.key == key) return field.label;
  }
  return key;
}

void AiFieldWriterState::generate() {
  std::vector<std::string> want;
  for (const auto& [key, flag] : wanted_) {
    if (flag) want.push_back(key);
  }
  if (want.empty()) {
    error_ = core::translateText("Chọn ít nhất một ô để AI viết");
    return changed();
  }
  // Only the html goes out; the blocks wait in the callback to be put back into the answer.
  const ProtectedHtml kept = protectEditorBlocks(content_.toHtml());
  Json fields = Json::object();
  for (const AiWritableField& field : fields_) fields[field.key] = field.read ? field.read() : std::string();
  fields[kContent] = kept.html;
  const std::string request = core::trimmedText(request_);
  const std::string name = fields.contains("name") ? jsonTextForm(fields["name"]) : pageTitle_;
  // One of the three is enough: an empty request is accepted when there is a title or an article
  // to work from.
  if (request.empty() && core::trimmedText(name).empty() && content_.isEmpty()) {
    error_ = core::translateText("Nhập yêu cầu hoặc tiêu đề bài viết trước");
    return changed();
  }
  if (!fields.contains("name") && !core::trimmedText(pageTitle_).empty()) {
    fields["name"] = core::trimmedText(pageTitle_);
  }
  std::string prompt = request;
  // Tells the AI what the kept blocks are. The request "Rút gọn" with two labels gives the
  // request, a blank line, the heading and one line per label.
  if (!kept.labels.empty()) {
    if (!prompt.empty()) prompt += "\n\n";
    prompt += "Các khối giữ nguyên trong bài:\n";
    for (std::size_t i = 0; i < kept.labels.size(); ++i) prompt += (i ? "\n" : "") + kept.labels[i];
  }
  // The number, the phase and the snapshot are set before run_ is called, so that an answer given
  // at once finds them in place.
  const int run = ++runNumber_;
  phase_ = AiFieldWriterPhase::loading;
  error_.reset();
  previous_ = Json::object();
  for (const auto& [key, value] : fields.items()) previous_[key] = jsonTextForm(value);
  changed();
  Json params = {{"mode", mode_},      {"prompt", prompt},    {"fields", fields}, {"want", want},
                 {"length", length_},  {"issues", issues_},   {"page_title", pageTitle_}};
  if (!chosenAi_.empty()) params["provider_id"] = chosenAi_;
  // The callback has its own hold on the flag, which must be tested before this is used.
  run_(std::move(params), [this, alive = alive_, run, blocks = kept.blocks](Json answer,
                                                                             std::optional<std::string> error) {
    if (!*alive) return;
    answered(run, std::move(answer), std::move(error), blocks);
  });
}

void AiFieldWriterState::answered(int run, Json answer, std::optional<std::string> error,
                                  std::vector<std::string> blocks) {
  // A cancelled or older send: its answer is no one's.
  if (run != runNumber_) return;
  if (!error) {
    const Json written = answer.is_object() ? answer.value("fields", Json()) : Json();
    std::vector<std::pair<std::string, Json>> results;
    for (const auto& [key, flag] : wanted_) {
      // Drops keys that were not asked for, and empty or null values. If nothing is left, the
      // answer is treated as a failure.
      if (!flag || !written.is_object() || !written.contains(key)) continue;
      Json value = written[key];
      if (value.is_null() || jsonTextForm(value).empty()) continue;
      if (key == kContent && value.is_string()) {
        // What the AI wrote is cleaned before the kept blocks, the user's own, go back in.
        value = restoreEditorBlocks(html::sanitizeHtml(value.get<std::string>()), blocks);
      }
      results.emplace_back(key, std::move(value));
    }
    if (results.empty()) {
      error = core::translateText("AI không trả về nội dung — bấm tạo lại");
    } else {
      results_ = std::move(results);
      // A new answer starts with everything ticked, whatever was unticked in the one before.
      toApply_.clear();
      for (const auto& [key, value] : results_) toApply_.emplace_back(key, true);
      phase_ = AiFieldWriterPhase::result;
      return changed();
    }
  }
  phase_ = AiFieldWriterPhase::form;
  error_ = withoutExceptionPrefix(*error);
  changed();
}

void AiFieldWriterState::cancel() {
  // Does not stop the send itself. If run 3 is waiting, the number becomes 4 and the answer to 3
  // is ignored.
  ++runNumber_;
  phase_ = AiFieldWriterPhase::form;
  changed();
}

// No run is waiting once a result shows, so the number can stay.
void AiFieldWriterState::editRequest() {
  phase_ = AiFieldWriterPhase::form;
  changed();
}

bool AiFieldWriterState::toApply(const std::string& key) const {
  for (const auto& [name, flag] : toApply_) {
    if (name == key) return flag;
  }
  return false;
}

void AiFieldWriterState::setToApply(const std::string& key, bool apply) {
  for (auto& [name, flag] : toApply_) {
    if (name == key) flag = apply;
  }
  changed();
}

bool AiFieldWriterState::canApply() const {
  for (const auto& [name, flag] : toApply_) {
    if (flag) return true;
  }
  return false;
}

int AiFieldWriterState::apply() {
  int count = 0;
  for (const auto& [key, value] : results_) {
    if (!toApply(key)) continue;
    if (key == kContent) {
      const std::string html = jsonTextForm(value);
      if (placement_ == "replace") {
        replaceWithHtml(content_, html);
      } else if (placement_ == "append") {
        // Goes in before the document's last character: at 119 when the length is 120.
        insertHtmlLines(content_, html, content_.documentController().length() - 1);
      } else {
        insertHtmlLines(content_, html);
      }
    } else {
      for (const AiWritableField& field : fields_) {
        if (field.key != key || !field.write) continue;
        // Keywords are written as an array, so "seo, web" arrives as two items; other fields get
        // plain text.
        if (key == "meta_keywords") {
          field.write(Json(keywordList(value)));
        } else {
          field.write(Json(jsonTextForm(value)));
        }
      }
    }
    ++count;
  }
  return count;
}

}  // namespace qv::ai
