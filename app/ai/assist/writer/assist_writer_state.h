// The AI writer's state without widgets: the content kind, the request and the reference, the AI
// that writes, the result editor and its SEO meta, the write with its streamed text loaded at most
// every 300 ms, and the local draft restored when the writer opens and saved 600 ms after each
// change and once more when it closes. While a write runs the draft keeps the document from
// before it, and a failed write puts that document back.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/ai/assist/document/assist_seo_meta.h"
#include "app/ai/platform/shared/ai_shared_choices.h"
#include "app/ai/platform/shared/ai_shared_writer_draft.h"
#include "app/ai/platform/shared/ai_shared_writing_job.h"
#include "app/editor/view/editor_rich_controller.h"
#include "platform/clock/platform_clock.h"

namespace qv::ai {

inline constexpr std::int64_t kWriterPartialGapMs = 300;
inline constexpr std::int64_t kWriterDraftDelayMs = 600;

struct AiWriterKind {
  const char* key;
  char32_t glyph;
  const char* label;    // translated when shown
  const char* example;  // the request field's hint, translated when shown
};
const std::vector<AiWriterKind>& aiWriterContentTypes();

// What the writer reads and runs through: the account's on the page, stand-ins in tests.
struct AiWriterServices {
  std::function<std::vector<AiChoice>()> entries;
  std::function<std::optional<std::string>()> rememberedChoice;
  // runAiJobForProvider.
  std::function<void(const std::string& context, const std::string& id, const std::string& kind,
                     CliChunkHandler onPartial, const std::string& request, AiJobDone done)>
      run;
  std::function<void(const std::string& text)> saveDraftText;
  std::function<void(std::function<void(std::optional<WriterDraft>)>)> restoreDraft;
};

class AiWriterState {
 public:
  explicit AiWriterState(AiWriterServices services, Clock& clock = qv::clock());
  // The writer closes: timers cancelled and, once the draft was restored, saved once more.
  ~AiWriterState();
  AiWriterState(const AiWriterState&) = delete;
  AiWriterState& operator=(const AiWriterState&) = delete;

  const std::string& kind() const { return kind_; }
  void setKind(const std::string& kind);
  const std::string& prompt() const { return prompt_; }
  void setPrompt(const std::string& prompt);
  const std::string& reference() const { return reference_; }
  void setReference(const std::string& reference);
  bool referenceOpen() const { return referenceOpen_; }
  void toggleReference();

  std::vector<AiChoice> entries() const { return services_.entries ? services_.entries() : std::vector<AiChoice>{}; }
  // The AI chosen here, else the one chosen last for writing, else the first.
  std::optional<std::string> choice() const;
  void choose(const std::string& id);

  editor::RichEditorController& editor() { return editor_; }
  SeoMetaController& seo() { return seo_; }
  bool busy() const { return busy_; }
  const std::optional<std::string>& statusLine() const { return statusLine_; }
  const std::optional<std::string>& error() const { return error_; }
  bool draftRestored() const { return draftRestored_; }

  void write();
  // Empties the fields and the result; the autosave then stores the empty draft.
  void startNewArticle();
  void scheduleDraftSave();
  // The draft as it would be stored now.
  std::string draftText() const;

  // After every change of what the page shows.
  std::function<void()> onChanged;

 private:
  void changed() {
    if (onChanged) onChanged();
  }
  void applyDraft(const WriterDraft& draft);
  void loadPartial();
  void cancelTimer(TimerId& timer);

  AiWriterServices services_;
  Clock& clock_;
  editor::RichEditorController editor_;
  SeoMetaController seo_;
  std::string kind_ = "post";
  std::string prompt_;
  std::string reference_;
  bool referenceOpen_ = false;
  std::optional<std::string> chosenAiId_;
  bool busy_ = false;
  std::optional<std::string> statusLine_;
  std::optional<std::string> error_;
  std::string latestPartial_;
  std::string writeBefore_;  // the document before the running write
  TimerId partialTimer_ = 0;
  TimerId draftTimer_ = 0;
  bool draftRestored_ = false;
  Subscription editorListener_;
  Subscription seoListener_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace qv::ai
