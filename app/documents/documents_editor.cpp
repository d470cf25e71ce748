/*
 * Runs one document's page: fetches its detail, owns the open rich-text editor and sends edits to
 * the server as drafts and versions. takeIn records the saved title and content and builds the
 * editor; startEditing lifts read-only. While editing, content and title changes go through
 * documentChanged, which compares them with the saved state and restarts the autosave pause.
 * saveVersion and discardChanges both end editing and set a new clean baseline. Replies and timers
 * can arrive after the session is gone, so they test a shared alive flag before touching members.
 */
#include "app/documents/documents_editor.h"

#include <glib.h>

#include <utility>

#include "app/core/core_clock_text.h"
#include "app/core/core_close_writes.h"
#include "app/core/core_text_trim.h"
#include "app/core/core_translate.h"
#include "app/documents/common/documents_common_api.h"
#include "app/documents/common/documents_common_refresh.h"
#include "app/documents/documents_values.h"
#include "app/server/server_api_client.h"
#include "app/server/server_api_errors.h"
#include "app/session/session_holders.h"
#include "platform/clock/platform_clock.h"
#include "platform/json/platform_json_fields.h"

namespace qv::documents {

using core::translateText;

// Asks the server on every run, with no cache. The refresh counter is watched only to rerun the
// load, and the previous answer stays on show with loading set until the reply comes.
const HolderFamily<server::AnswerLoad> documentDetailProvider{
    "documentDetailProvider", [](Ref& ref, const std::string& id) {
      ref.watch(documentsRefreshProvider);
      auto api = ref.watch(session::apiClientProvider);
      server::AnswerLoad shown = ref.previous<server::AnswerLoad>().value_or(server::AnswerLoad{});
      shown.loading = true;
      auto emit = ref.emitter<server::AnswerLoad>();
      api->call(kDocumentModulePath, "doc_detail", Json{{"document_id", id}},
                [emit, last = shown.answer](server::Outcome outcome) {
                  if (outcome.ok()) {
                    // An answer that is not an object becomes {}, which wantsAnswer refuses
                    // because it is empty.
                    emit(server::AnswerLoad{outcome.value.is_object() ? outcome.value : Json::object(), std::nullopt, false});
                  } else {
                    emit(server::AnswerLoad{last, server::errorText(*outcome.failure), false});
                  }
                });
      return shown;
    }};

const PlaceholderFields& contractPlaceholderFields() {
  // Built on the first call and kept for the whole process, so callers may hold the reference; the
  // labels are translated at that moment.
  static const PlaceholderFields fields = [] {
    const std::pair<const char*, const char*> source[] = {
        {"signature_party_a", "Chữ ký Bên A (Seller/Company)"},
        {"signature_party_b", "Chữ ký Bên B (Customer)"},
        {"contract_number", "Số hợp đồng"},
        {"contract_name", "Tên hợp đồng"},
        {"contract_date", "Ngày ký hợp đồng"},
        {"start_date", "Ngày bắt đầu"},
        {"end_date", "Ngày kết thúc"},
        {"contract_duration", "Thời hạn (tháng)"},
        {"contract_value", "Giá trị HĐ"},
        {"total_amount", "Tổng giá trị (số)"},
        {"paid_amount", "Đã thanh toán"},
        {"remaining_amount", "Còn lại chưa TT"},
        {"payment_type", "Hình thức thanh toán"},
        {"signed_date", "Ngày ký thực tế"},
        {"contract_place", "Địa điểm ký"},
        {"description", "Mô tả hợp đồng"},
        {"terms_and_conditions", "Điều khoản"},
        {"contract_items_table", "Bảng sản phẩm/DV"},
        {"payment_schedule_table", "Lịch thanh toán"},
        {"company_name", "Tên công ty"},
        {"company_address", "Địa chỉ công ty"},
        {"company_tax_code", "Mã số thuế công ty"},
        {"company_phone", "SĐT công ty"},
        {"company_email", "Email công ty"},
        {"company_website", "Website công ty"},
        {"company_representative", "Người đại diện"},
        {"company_position", "Chức vụ người đại diện"},
        {"seller_bank_account", "Số TK ngân hàng Bên A"},
        {"seller_bank_name", "Ngân hàng Bên A"},
        {"customer_name", "Tên khách hàng"},
        {"customer_company", "Công ty khách hàng"},
        {"customer_tax_code", "Mã số thuế KH"},
        {"customer_phone", "SĐT khách hàng"},
        {"customer_email", "Email khách hàng"},
        {"customer_address", "Địa chỉ chi tiết KH"},
        {"customer_province", "Tỉnh/Thành phố KH"},
        {"customer_district", "Quận/Huyện KH"},
        {"customer_bank_account", "Số TK ngân hàng KH"},
        {"customer_bank_name", "Ngân hàng KH"},
        {"customer_position", "Chức vụ KH"},
        {"vat_company_name", "Tên công ty xuất VAT"},
        {"vat_tax_code", "MST xuất VAT"},
        {"vat_address", "Địa chỉ xuất VAT"},
        {"vat_email", "Email nhận HĐ VAT"},
    };
    PlaceholderFields built;
    for (const auto& [key, label] : source) built.emplace_back(key, translateText(label));
    return built;
  }();
  return fields;
}

namespace {

// Lower case, composed: "Hợp Đồng" typed either way reads as "hợp đồng".
std::string foldedText(const std::string& text) {
  // GLib returns null for invalid UTF-8; such text is then compared as it stands.
  gchar* composed = g_utf8_normalize(text.c_str(), -1, G_NORMALIZE_NFC);
  if (!composed) return text;
  gchar* lower = g_utf8_strdown(composed, -1);
  std::string folded = lower ? lower : composed;
  g_free(lower);
  g_free(composed);
  return folded;
}

}  // namespace

// Either sign is enough: a type name containing "hợp đồng" in any letter case, or a "{{" already
// in the saved content, as in "{{customer_name}}".
bool offersContractPlaceholders(const Json& detail, const std::string& savedContent) {
  if (foldedText(textOf(detail, "type_name")).find(foldedText("hợp đồng")) != std::string::npos) return true;
  return savedContent.find("{{") != std::string::npos;
}

// Sent without waiting: the outcome is ignored, so a failed presence call never disturbs editing.
void setEditingPresence(Scope& scope, const std::string& documentId, bool on) {
  callDocumentApi(scope, "doc_editing", Json{{"document_id", documentId}, {"on", on}}, [](server::Outcome) {});
}

// Takes "name", then "user_name" when that is empty, and the text form of an entry that is not an
// object. Nulls and entries without a name are skipped, so the result can be shorter than the
// server's list.
std::vector<std::string> currentEditorNames(const Json& detail) {
  std::vector<std::string> names;
  const Json& editors = detail.is_object() ? detail.value("current_editors", Json()) : Json();
  if (!editors.is_array()) return names;
  for (const Json& editor : editors) {
    std::string name;
    if (editor.is_object()) {
      name = textOf(editor, "name");
      if (name.empty()) name = textOf(editor, "user_name");
    } else if (!editor.is_null()) {
      name = jsonTextForm(editor);
    }
    if (!name.empty()) names.push_back(std::move(name));
  }
  return names;
}

// ---- DocumentEditSession

DocumentEditSession::DocumentEditSession(Scope& scope, std::string documentId)
    : scope_(scope), id_(std::move(documentId)) {
  // A window closed before the autosave's pause ended still sends what was typed.
  closeWrite_ = core::addCloseWrite([this](std::function<void()> done) { flushAutosave(std::move(done)); });
}

DocumentEditSession::~DocumentEditSession() {
  // Released first, so that closing the window no longer calls into a session being destroyed.
  closeWrite_ = {};
  // Leaving the page (another document or section) sends what the pause still held.
  if (autosavePending() && !scope_.disposed()) flushAutosave();
  // The flush stops the timer by itself, but it is skipped when the scope is already disposed; the
  // timer must not outlive the session in that case either.
  cancelAutosaveTimer();
  if (editing_ && !scope_.disposed()) setEditingPresence(scope_, id_, false);
  *alive_ = false;
  listener_ = {};
  if (controller_) controller_->dispose();
  if (retired_) retired_->dispose();
}

void DocumentEditSession::changed() {
  if (onStateChanged) onStateChanged();
}

// Normally an answer is wanted only when it brings another document than the open one. After
// reload the provider still shows the old answer while it fetches, so nothing is taken until
// loading has ended.
bool DocumentEditSession::wantsAnswer(const server::AnswerLoad& load) const {
  if (!load.answer || !load.answer->is_object() || load.answer->empty()) return false;
  if (awaitingFresh_) return !load.loading;
  return !(detail_ && controller_ && detail_->value("id", Json()) == load.answer->value("id", Json()));
}

// Returns true when a new editor was built, false when only the detail was refreshed. In the
// second case the title, the saved content and any unsaved edits stay as they are.
bool DocumentEditSession::takeIn(const Json& detail) {
  awaitingFresh_ = false;
  if (detail_ && controller_ && detail_->value("id", Json()) == detail.value("id", Json())) {
    // The same document again: the open editor stays, the bars show the new values.
    detail_ = detail;
    return false;
  }
  detail_ = detail;
  savedContent_ = textOf(detail, "content");
  savedTitle_ = textOf(detail, "title");
  title_ = savedTitle_;
  ++savedRevision_;
  seoMeta_.followTitle(title_);
  const Json& autoSave = detail.value("auto_save", Json());
  // Only an explicit false turns autosave off; a missing value or one of another type leaves it
  // on.
  autosaveEnabled_ = !(autoSave.is_boolean() && !autoSave.get<bool>());
  makeController(savedContent_);
  return true;
}

void DocumentEditSession::makeController(const std::string& html) {
  listener_ = {};
  if (controller_) {
    controller_->dispose();
    // The old controller is disposed but kept until the next replacement or the destructor, so a
    // pointer taken before the swap doesn't dangle at once.
    retired_ = std::move(controller_);
  }
  controller_ = std::make_unique<editor::RichEditorController>(html);
  controller_->documentController().setReadOnly(!editing_);
  ++generation_;
  // The clean baseline is set before listening starts, so the first notification already has
  // something to compare with.
  markClean();
  listener_ = controller_->listen([this] { documentChanged(); });
}

void DocumentEditSession::reload() {
  // Without a held detail, takeIn can't treat the answer as the same document, so the editor is
  // rebuilt from the server's content even when the id is unchanged.
  detail_.reset();
  awaitingFresh_ = true;
  scope_.invalidate(documentDetailProvider(id_));
  changed();
}

bool DocumentEditSession::googleDoc() const {
  return detail_ && textOf(*detail_, "content_source") == "google_doc";
}

// A Google document is never edited here, even when the server sets can_edit.
bool DocumentEditSession::mayEdit() const { return detail_ && isTrue(*detail_, "can_edit") && !googleDoc(); }

PlaceholderFields DocumentEditSession::placeholders() const {
  // Judged by the saved content, so a "{{" just typed counts only once it has been saved as a
  // version.
  if (detail_ && offersContractPlaceholders(*detail_, savedContent_)) return contractPlaceholderFields();
  return {};
}

void DocumentEditSession::setTitle(const std::string& title) {
  if (title == title_) return;
  title_ = title;
  seoMeta_.followTitle(title_);
  documentChanged();
}

void DocumentEditSession::markClean() {
  cleanDocument_.reset();
  contentDirty_ = false;
  // While part of the document is still to come there is nothing complete to compare with; the
  // baseline stays empty and contentDirty fills it once the whole document is in.
  if (controller_ && !controller_->documentController().wholePending()) {
    cleanDocument_ = controller_->documentController().document();
  }
  checkedRevision_ = controller_ ? controller_->documentController().revision() : 0;
}

// Compares revisions first and whole documents only when the revision moved. With checkedRevision_
// at 5, typing makes it 6 and triggers one full comparison; a caret move leaves it at 6 and
// returns the stored result. Because contents are compared, undoing back to the saved text reads
// as clean again.
bool DocumentEditSession::contentDirty() {
  if (!controller_) return false;
  const richtext::DocumentController& document = controller_->documentController();
  // Until the whole document is in, nothing was edited (every edit takes it first).
  if (document.wholePending()) return false;
  if (!cleanDocument_) {
    // The whole saved document arriving: still the saved one.
    cleanDocument_ = document.document();
    checkedRevision_ = document.revision();
    return contentDirty_ = false;
  }
  // A move of the caret changes nothing.
  if (document.revision() == checkedRevision_) return contentDirty_;
  checkedRevision_ = document.revision();
  contentDirty_ = !(document.document() == *cleanDocument_);
  return contentDirty_;
}

void DocumentEditSession::documentChanged() {
  // Runs before the early return on purpose: the whole document can arrive while nobody is
  // editing, and this call is what records it as the baseline.
  const bool content = contentDirty();
  if (!editing_ || saving_) return;
  // The title is compared trimmed, so spaces added at its ends don't count as a change.
  const bool dirty = content || core::trimmedText(title_) != savedTitle_;
  // Listeners hear only when the state flips, not on every keystroke.
  if (dirty != dirty_) {
    dirty_ = dirty;
    changed();
  }
  if (!dirty_ || !autosaveEnabled_) return;
  // Each notification while dirty restarts the pause, so the draft goes out kAutosaveDelayMs after
  // the last one.
  startAutosaveTimer();
}

void DocumentEditSession::startAutosaveTimer() {
  cancelAutosaveTimer();
  autosaveTimer_ = clock().startTimer(kAutosaveDelayMs, [this, alive = alive_] {
    if (!*alive) return;
    // The timer has fired, so its id is forgotten before autosave tries to cancel it; 0 means no
    // timer runs.
    autosaveTimer_ = 0;
    autosave({});
  });
}

void DocumentEditSession::cancelAutosaveTimer() {
  if (autosaveTimer_ != 0) clock().cancelTimer(autosaveTimer_);
  autosaveTimer_ = 0;
}

void DocumentEditSession::setEditable(bool editable) {
  if (controller_) controller_->documentController().setReadOnly(!editable);
}

void DocumentEditSession::startEditing() {
  if (editing_ || !mayEdit() || !controller_) return;
  editing_ = true;
  saveError_.reset();
  setEditable(true);
  setEditingPresence(scope_, id_, true);
  changed();
}

void DocumentEditSession::sendAutosave(const std::string& html, std::function<void(bool, const Json&)> done) {
  // Set on sending, not on success: even if the reply is lost the server may hold the draft, and
  // discardChanges has to overwrite it. Only the content goes out here; the title is sent by
  // saveVersion.
  draftSent_ = true;
  callDocumentApi(scope_, "doc_autosave", Json{{"document_id", id_}, {"content", html}},
                  [done = std::move(done)](server::Outcome outcome) { done(outcome.ok(), outcome.value); });
}

// done runs on every path, including a failed call or a session already gone, because a closing
// window waits for it. Only the members are guarded by the alive flag.
void DocumentEditSession::autosave(std::function<void()> done) {
  cancelAutosaveTimer();
  if (!editing_ || !controller_) {
    if (done) done();
    return;
  }
  sendAutosave(controller_->toHtml(), [this, alive = alive_, done = std::move(done)](bool ok, const Json& answer) {
    if (ok && *alive) {
      const std::string at = textOf(answer, "last_auto_save");
      // The local clock stands in when the server names no time.
      autoSavedAt_ = at.empty() ? core::clockText(nowMillis()) : at;
      changed();
    }
    if (done) done();
  });
}

void DocumentEditSession::flushAutosave(std::function<void()> done) {
  if (!autosavePending()) {
    if (done) done();
    return;
  }
  autosave(std::move(done));
}

void DocumentEditSession::saveVersion() {
  if (!editing_ || saving_ || !controller_) return;
  const std::string title = core::trimmedText(title_);
  // A title of spaces alone is refused before anything changes, so editing and a running autosave
  // pause go on.
  if (title.empty()) {
    saveError_ = translateText("Nhập tên tài liệu");
    changed();
    return;
  }
  // Stopped before the save, so no autosave starts while the version is on its way; saving_ then
  // keeps documentChanged from starting a new one.
  cancelAutosaveTimer();
  saving_ = true;
  saveError_.reset();
  // Nothing typed while the save runs: what is sent is what becomes the saved version.
  setEditable(false);
  // The same text is sent and later becomes savedContent_, so the baseline matches what the server
  // received.
  const std::string html = controller_->toHtml();
  changed();
  callDocumentApi(scope_, "doc_save",
                  Json{{"document_id", id_}, {"content", html}, {"title", title}, {"create_version", true}},
                  [this, alive = alive_, html, title](server::Outcome outcome) {
                    if (!*alive) return;
                    saving_ = false;
                    if (!outcome.ok()) {
                      saveError_ = server::errorText(*outcome.failure);
                      // After a failure the text is editable again and still counts as unsaved.
                      setEditable(true);
                      changed();
                      return;
                    }
                    savedContent_ = html;
                    ++savedRevision_;
                    savedTitle_ = title;
                    title_ = title;
                    // The editor was read-only since the text was taken, so its present document
                    // is the saved one.
                    markClean();
                    dirty_ = false;
                    draftSent_ = false;
                    autoSavedAt_.reset();
                    // The editor was already made read-only before the call and stays so, which
                    // fits editing having ended.
                    editing_ = false;
                    setEditingPresence(scope_, id_, false);
                    // Makes the loaders that watch the counter fetch the new version; an autosaved
                    // draft doesn't raise it.
                    bumpDocumentsRefresh(scope_);
                    const std::string version = textOf(outcome.value, "current_version_number");
                    const std::string text =
                        translateText("Đã lưu{p}", {{"p", version.empty() ? "" : translateText(" · phiên bản {n}", {{"n", version}})}});
                    changed();
                    if (onMessage) onMessage(text);
                  });
}

void DocumentEditSession::discardChanges() {
  if (!editing_ || saving_) return;
  cancelAutosaveTimer();
  // The server keeps the last autosave as the document's draft: it goes back to the saved content.
  if (draftSent_) sendAutosave(savedContent_, [](bool, const Json&) {});
  draftSent_ = false;
  editing_ = false;
  dirty_ = false;
  if (controller_) {
    // Listening stops while the saved content is loaded and marked clean, so the load isn't taken
    // for an edit.
    listener_ = {};
    controller_->loadHtml(savedContent_);
    markClean();
    listener_ = controller_->listen([this] { documentChanged(); });
    setEditable(false);
  }
  // The title is not part of the editor's document, so it is put back separately, and the SEO data
  // follows it.
  title_ = savedTitle_;
  seoMeta_.followTitle(title_);
  setEditingPresence(scope_, id_, false);
  changed();
}

void DocumentEditSession::setExporting(bool exporting) {
  // Setting the same value again stays silent, so listeners are told of real changes only.
  if (exporting_ == exporting) return;
  exporting_ = exporting;
  changed();
}

}  // namespace qv::documents
