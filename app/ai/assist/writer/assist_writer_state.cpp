/*
 * Runs a write from request to finished document and keeps a local draft of the work beside it.
 * Setters and the editor and SEO listeners all end in scheduleDraftSave() and changed(), so an
 * edit reaches both the stored draft and the page. write() clears the editor, streams partial text
 * into it through a timer and finishes with the full answer or the earlier document. busy_ and
 * draftRestored_ hold back autosaves while the editor shows something that must not replace the
 * stored draft. Callbacks hold a shared alive_ flag, because they may arrive after the state is
 * gone.
 */
#include "app/ai/assist/writer/assist_writer_state.h"

#include "app/ai/assist/document/assist_plain_excerpt.h"
#include "app/ai/assist/editor/assist_editor_command_state.h"
#include "app/ai/platform/pieces/pieces_ai_text.h"
#include "app/core/core_text_trim.h"
#include "app/core/core_translate.h"
#include "app/editor/view/editor_rich_controller.h"
#include "platform/html/platform_html.h"

namespace qv::ai {

const std::vector<AiWriterKind>& aiWriterContentTypes() {
  static const std::vector<AiWriterKind> kinds = {
      {"post", 57506, "Bài viết",
       "Ví dụ: Bài giới thiệu dịch vụ thiết kế website trọn gói cho shop online, ~600 chữ"},
      {"social", 57500, "Đăng MXH", "Ví dụ: Caption Facebook khuyến mãi 20% cuối tuần cho tiệm bánh, giọng vui vẻ"},
      {"email", 57388, "Email", "Ví dụ: Email cảm ơn khách đã mua hàng, mời đánh giá và tặng mã giảm 10%"},
      {"reply", 57347, "Trả lời khách", "Dán tin nhắn của khách và ý bạn muốn trả lời…"},
      {"rewrite", 57456, "Viết lại", "Dán đoạn văn cần viết lại cho mượt, rõ ý…"},
  };
  return kinds;
}

namespace {

// An answer enters the article as pasted HTML does: no script, handler or raw block of it.
std::string answerHtml(const std::string& text) { return html::sanitizeHtml(aiMarkdownToHtml(text)); }

}  // namespace

// Without a restore service there is nothing to wait for, so saving is allowed at once. Otherwise
// draftRestored_ stays false until the callback has run, and no autosave can replace the stored
// draft before it was read.
AiWriterState::AiWriterState(AiWriterServices services, Clock& clock)
    : services_(std::move(services)), clock_(clock) {
  editorListener_ = editor_.listen([this] {
    scheduleDraftSave();
    changed();
  });
  seoListener_ = seo_.listen([this] {
    scheduleDraftSave();
    changed();
  });
  if (!services_.restoreDraft) {
    draftRestored_ = true;
    return;
  }
  services_.restoreDraft([this, alive = alive_](std::optional<WriterDraft> draft) {
    // A writer closed before its draft came back stores nothing over it.
    if (!*alive) return;
    // Applied before draftRestored_ is set, so the editor and SEO changes made here do not
    // schedule a save of what was just read.
    if (draft) applyDraft(*draft);
    draftRestored_ = true;
    changed();
  });
}

// The last save comes before editor_.dispose(), since draftText() reads the editor. The
// subscriptions are dropped before it too, so that disposing cannot call back into a
// half-destroyed state.
AiWriterState::~AiWriterState() {
  *alive_ = false;
  cancelTimer(draftTimer_);
  cancelTimer(partialTimer_);
  if (draftRestored_ && services_.saveDraftText) services_.saveDraftText(draftText());
  editorListener_ = Subscription();
  seoListener_ = Subscription();
  editor_.dispose();
}

void AiWriterState::cancelTimer(TimerId& timer) {
  if (timer != 0) clock_.cancelTimer(timer);
  timer = 0;
}

void AiWriterState::setKind(const std::string& kind) {
  if (kind == kind_) return;
  kind_ = kind;
  scheduleDraftSave();
  changed();
}

void AiWriterState::setPrompt(const std::string& prompt) {
  if (prompt == prompt_) return;
  prompt_ = prompt;
  scheduleDraftSave();
  changed();
}

void AiWriterState::setReference(const std::string& reference) {
  if (reference == reference_) return;
  reference_ = reference;
  scheduleDraftSave();
  changed();
}

void AiWriterState::toggleReference() {
  referenceOpen_ = !referenceOpen_;
  changed();
}

std::optional<std::string> AiWriterState::choice() const {
  return pickAiProviderId(chosenAiId_, services_.rememberedChoice ? services_.rememberedChoice() : std::nullopt,
                          entries());
}

// No draft save here: the chosen AI is not part of the draft.
void AiWriterState::choose(const std::string& id) {
  chosenAiId_ = id;
  changed();
}

// Refuses to start without an AI or with a request of only whitespace, and leaves the editor
// untouched in both cases. The request itself is sent untrimmed. A closed reference field keeps
// its text but sends an empty context.
void AiWriterState::write() {
  if (busy_) return;
  const std::optional<std::string> id = choice();
  if (!id) {
    error_ = core::translateText("Chưa có AI nào được kết nối — mở Kho ứng dụng để kết nối.");
    return changed();
  }
  if (core::trimmedText(prompt_).empty()) {
    error_ = core::translateText("Nhập yêu cầu cần viết");
    return changed();
  }
  busy_ = true;
  error_.reset();
  // Put back if the write fails, and what a draft keeps while it runs: the emptied or half-written
  // editor would otherwise be saved over the work.
  cancelTimer(draftTimer_);
  // Taken after busy_ is set and before the editor is emptied: the listener then skips its
  // autosave for the loadHtml() below, and draftText() already answers with this copy.
  writeBefore_ = editor_.toHtml();
  editor_.loadHtml(std::string());
  statusLine_.reset();
  latestPartial_.clear();
  changed();
  services_.run(
      referenceOpen_ ? reference_ : std::string(), *id, kind_,
      [this, alive = alive_](const std::string& partial) {
        // A partial that comes after the outcome is dropped, otherwise it could start a timer that
        // outlives the write.
        if (!*alive || !busy_) return;
        latestPartial_ = partial;
        // The timer already running will pick up the newest text. Partials at 0, 100 and 250 ms
        // give one load at 300 ms, with the text from 250 ms.
        if (partialTimer_ != 0) return;
        partialTimer_ = clock_.startTimer(kWriterPartialGapMs, [this, alive] {
          if (!*alive) return;
          partialTimer_ = 0;
          loadPartial();
        });
      },
      prompt_,
      [this, alive = alive_](AiJobOutcome outcome) {
        if (!*alive) return;
        // Stopped first, so a waiting partial cannot load over the final answer or the restored
        // document.
        cancelTimer(partialTimer_);
        if (outcome.ok()) {
          editor_.loadHtml(answerHtml(outcome.text));
          statusLine_ = outcome.label;
          // A description the user edited is kept; otherwise it is derived from the document as
          // the editor now holds it.
          if (aiWriterIsPostKind(kind_) && !seo_.descriptionEdited()) {
            seo_.setDescription(plainExcerpt(editor_.toHtml(), core::trimmedText(seo_.title())));
          }
        } else {
          error_ = outcome.error;
          editor_.loadHtml(writeBefore_);
        }
        // Cleared only after the editor has its final content, so the save below is the one that
        // stores it.
        busy_ = false;
        writeBefore_.clear();
        scheduleDraftSave();
        changed();
      });
}

void AiWriterState::loadPartial() {
  if (!busy_) return;
  editor_.loadHtml(answerHtml(latestPartial_));
}

// The content kind and the chosen AI stay as they were.
void AiWriterState::startNewArticle() {
  prompt_.clear();
  reference_.clear();
  editor_.clear();
  statusLine_.reset();
  error_.reset();
  seo_.clear();
  scheduleDraftSave();
  changed();
}

// Each call restarts the delay: changes at 0 and 400 ms lead to one save at 1000 ms.
void AiWriterState::scheduleDraftSave() {
  if (!draftRestored_ || busy_) return;
  cancelTimer(draftTimer_);
  draftTimer_ = clock_.startTimer(kWriterDraftDelayMs, [this, alive = alive_] {
    if (!*alive) return;
    draftTimer_ = 0;
    if (services_.saveDraftText) services_.saveDraftText(draftText());
  });
}

std::string AiWriterState::draftText() const {
  WriterDraft draft;
  draft.kind = kind_;
  draft.prompt = prompt_;
  draft.context = reference_;
  draft.output = busy_ ? writeBefore_ : editor_.toHtml();
  draft.source = statusLine_.value_or("");
  draft.seo = seo_.toJson();
  draft.savedAt = clock_.nowMicros() / 1000;
  // The emptiness flag must describe the same document as draft.output, so it switches on busy_ in
  // the same way.
  return writerDraftText(draft, busy_ ? writeBefore_.empty() : editor_.isEmpty());
}

void AiWriterState::applyDraft(const WriterDraft& draft) {
  kind_ = draft.kind;
  prompt_ = draft.prompt;
  reference_ = draft.context;
  referenceOpen_ = !reference_.empty();
  // Output without any '<' is taken as Markdown and converted; anything else is loaded as the HTML
  // that draftText() stores.
  editor_.loadHtml(draft.output.find('<') == std::string::npos ? aiMarkdownToHtml(draft.output) : draft.output);
  statusLine_ = draft.source.empty() ? std::nullopt : std::optional<std::string>(draft.source);
  if (draft.seo) seo_.applyJson(*draft.seo);
}

}  // namespace qv::ai
