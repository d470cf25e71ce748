/*
 * Runs one AI command at a time on a document and keeps the answer as a preview until it is
 * applied, discarded or replaced by the next run. run wraps the selection or the whole document in
 * a prompt and passes it to services_.run; chunks and the final outcome return through two
 * callbacks that check alive_ and the run number before touching members. applyPreview then writes
 * the preview at the tracked range. View callbacks are told of state changes and of new chunks
 * separately.
 */
#include "app/ai/assist/editor/assist_editor_command_state.h"

#include "app/ai/assist/editor/assist_editor_clean_html.h"
#include "app/core/core_text_trim.h"
#include "app/core/core_translate.h"
#include "platform/html/platform_html_text.h"

namespace qv::ai {

const std::vector<EditorAiPreset>& editorAiPresets() {
  static const std::vector<EditorAiPreset> presets = {
      {"Viết tiếp", "Viết tiếp nội dung cho liền mạch, cùng giọng văn, 2–4 đoạn. CHỈ trả về phần viết thêm.", true},
      {"Sửa chính tả", "Sửa lỗi chính tả, ngữ pháp, dấu câu. Giữ nguyên ý, cấu trúc và định dạng.", false},
      {"Viết lại mượt hơn", "Viết lại cho mạch lạc, tự nhiên, dễ đọc hơn. Giữ nguyên ý và các con số.", false},
      {"Trang trọng hơn", "Viết lại với giọng văn trang trọng, chuyên nghiệp (văn bản công ty).", false},
      {"Rút gọn", "Rút gọn còn khoảng một nửa độ dài, giữ ý chính.", false},
      {"Mở rộng", "Mở rộng, bổ sung giải thích và ví dụ cụ thể, dài gấp khoảng 1,5–2 lần.", false},
      {"Tóm tắt", "Tóm tắt thành 3–6 gạch đầu dòng, mở đầu bằng tiêu đề \"Tóm tắt\" (h3).", true},
      {"Chia mục H2/H3", "Thêm tiêu đề mục H2/H3 hợp lý để chia bố cục, giữ nguyên nội dung.", false},
      {"Chuẩn SEO", "Tối ưu SEO: đúng 1 tiêu đề H1, ít nhất 2 H2 và 1 H3, câu ngắn, đoạn ngắn, giữ nguyên ý và liên kết.",
       false},
      {"Dịch tiếng Anh", "Dịch sang tiếng Anh tự nhiên, giữ nguyên định dạng.", false},
  };
  return presets;
}

// An id counts only while it is among the entries. With "a" chosen, "b" remembered and entries b
// and c, the result is "b"; if neither id is offered it is the first entry, and with no entries
// nothing.
std::optional<std::string> pickAiProviderId(const std::optional<std::string>& chosen,
                                            const std::optional<std::string>& remembered,
                                            const std::vector<AiChoice>& entries) {
  const auto offered = [&](const std::optional<std::string>& id) {
    if (!id) return false;
    for (const AiChoice& entry : entries) {
      if (entry.id == *id) return true;
    }
    return false;
  };
  if (offered(chosen)) return chosen;
  if (offered(remembered)) return remembered;
  if (!entries.empty()) return entries.front().id;
  return std::nullopt;
}

EditorAiCommandState::EditorAiCommandState(editor::RichEditorController& controller, EditorAiServices services,
                                           std::function<std::string()> documentName)
    : controller_(controller), services_(std::move(services)), documentName_(std::move(documentName)) {}

// Job callbacks can arrive after this object is gone. They hold their own copy of the shared flag
// and return on false before reading any member.
EditorAiCommandState::~EditorAiCommandState() { *alive_ = false; }

std::optional<std::string> EditorAiCommandState::currentAiId() const {
  return pickAiProviderId(chosenAiId_, services_.rememberedChoice ? services_.rememberedChoice() : std::nullopt,
                          entries());
}

void EditorAiCommandState::choose(const std::string& id) {
  chosenAiId_ = id;
  if (services_.rememberChoice) services_.rememberChoice(id);
  changed();
}

// Converts the newest chunk on the first look and caches it, hence the mutable members. Ten chunks
// between two looks cost one cleanAiHtml call. The returned reference shows the later content once
// the preview changes.
const std::string& EditorAiCommandState::previewHtml() const {
  if (partialPending_) {
    previewHtml_ = cleanAiHtml(partialText_);
    partialPending_ = false;
  }
  return previewHtml_;
}

std::optional<EditorRange> EditorAiCommandState::runRange() const {
  if (!runRange_) return std::nullopt;
  return runRange_->range();
}

bool EditorAiCommandState::run(const std::string& command, bool insertBelow) {
  const std::string cmd = core::trimmedText(command);
  if (cmd.empty() || busy_) return false;
  const std::optional<std::string> id = currentAiId();
  if (!id) {
    error_ = core::translateText("Chưa có AI nào được kết nối — mở Kênh › AI & Ứng dụng để kết nối.");
    changed();
    return true;
  }
  const std::optional<EditorRange> range = editorSelection(controller_);
  const std::string content = selectionHtml(controller_, range);
  const bool blank = html::isBlankHtml(content);
  busy_ = true;
  error_.reset();
  previewHtml_.clear();
  partialText_.clear();
  partialPending_ = false;
  previewLabel_.reset();
  // A null runRange_ stands for the whole document, which is how onSelection and applyPreview tell
  // the two cases apart.
  runRange_ = range ? std::make_unique<TrackedRange>(controller_, *range) : nullptr;
  // With blank content there is nothing to rewrite, so the answer is inserted by default whatever
  // the caller asked for.
  insertMode_ = insertBelow || blank;
  lastCommand_ = cmd;
  const int thisRun = ++run_;
  // The busy state is announced before the job starts, so the order of notices holds even if the
  // job reports back at once.
  changed();
  const std::string prompt = "YÊU CẦU: " + cmd + "\n\nNỘI DUNG " +
                             (range ? "(đoạn người dùng bôi đen)" : "(toàn bộ tài liệu)") + ":\n" +
                             (blank ? std::string("(trống)") : content);
  const std::string name = documentName_ ? documentName_() : std::string();
  const std::string context = name.empty() ? std::string() : "Tên tài liệu: " + name;
  services_.run(
      context, *id, prompt,
      [this, alive = alive_, thisRun](const std::string& partial) {
        // The busy_ test drops a chunk that comes after the outcome of the same run; it would
        // otherwise mark older text as pending and hide the finished answer.
        if (!*alive || !busy_ || thisRun != run_) return;
        partialText_ = partial;
        partialPending_ = true;
        if (onPartial) onPartial();
      },
      [this, alive = alive_, thisRun](AiJobOutcome outcome) {
        if (!*alive || thisRun != run_) return;
        // Without this reset the next previewHtml call would convert the last chunk over the final
        // text set below.
        partialPending_ = false;
        if (outcome.ok()) {
          previewHtml_ = cleanAiHtml(outcome.text);
          previewLabel_ = outcome.label;
          if (previewHtml_.empty()) error_ = core::translateText("AI không trả về nội dung — thử lại hoặc đổi AI.");
        } else {
          error_ = outcome.error;
          // What was streamed stays and can still be applied.
          if (!partialText_.empty()) previewHtml_ = cleanAiHtml(partialText_);
        }
        busy_ = false;
        changed();
      });
  return true;
}

// Calling previewHtml() first converts a pending chunk, so the direct uses of previewHtml_ below
// are current. Inserting goes to the end of the tracked range, or to the end of the document when
// the command ran without a selection.
void EditorAiCommandState::applyPreview(bool insert) {
  if (previewHtml().empty()) return;
  const std::optional<EditorRange> range = runRange();
  if (insert) {
    insertHtmlLines(controller_, previewHtml_,
                    range ? range->end : controller_.documentController().length());
  } else {
    replaceWithHtml(controller_, previewHtml_, range);
  }
  previewHtml_.clear();
  previewLabel_.reset();
  if (onApplied) onApplied();
  changed();
}

void EditorAiCommandState::discardPreview() {
  previewHtml_.clear();
  // A chunk still pending would bring the discarded text back on the next look.
  partialPending_ = false;
  previewLabel_.reset();
  changed();
}

}  // namespace qv::ai
