#include "app/documents/documents_versions.h"

#include <glib.h>

#include <utility>

#include "app/core/core_desktop_json.h"
#include "app/core/core_translate.h"
#include "app/documents/common/documents_common_api.h"
#include "app/documents/common/documents_common_refresh.h"
#include "app/server/server_api_errors.h"
#include "platform/json/platform_json_fields.h"

namespace qv::documents {

namespace {

std::optional<int> integerOf(const Json& value) {
  if (value.is_number()) return static_cast<int>(value.get<double>());
  if (value.is_string()) {
    const std::string text = value.get<std::string>();
    char* end = nullptr;
    const gint64 parsed = g_ascii_strtoll(text.c_str(), &end, 10);
    if (!text.empty() && end && *end == '\0') return static_cast<int>(parsed);
  }
  return std::nullopt;
}

std::string escapedHtml(const std::string& text) {
  gchar* escaped = g_markup_escape_text(text.c_str(), -1);
  std::string out = escaped;
  g_free(escaped);
  return out;
}

}  // namespace

int versionNumberOf(const Json& version) {
  return version.is_object() ? integerOf(version.value("version_number", Json())).value_or(0) : 0;
}

DocumentVersionsPanel::DocumentVersionsPanel(Scope& scope, std::string documentId, DocumentVersionsHooks hooks)
    : scope_(scope), documentId_(std::move(documentId)), hooks_(std::move(hooks)) {}

void DocumentVersionsPanel::loadVersions() {
  loading_ = true;
  error_.reset();
  redraw();
  std::weak_ptr<DocumentVersionsPanel> weak = weak_from_this();
  callDocumentApi(scope_, "doc_versions", Json{{"document_id", documentId_}}, [weak](server::Outcome outcome) {
    auto self = weak.lock();
    if (!self || !self->open()) return;
    self->loading_ = false;
    if (!outcome.ok()) {
      self->error_ = server::errorText(*outcome.failure);
      return self->redraw();
    }
    const Json& answer = outcome.value;
    try {
      self->versions_ = core::jsonMapList(answer.is_object() ? answer.value("versions", Json()) : Json());
    } catch (const std::exception&) {
      self->versions_.clear();
    }
    self->current_ = answer.is_object() ? integerOf(answer.value("current_version", Json())) : std::nullopt;
    if (!self->current_ && !self->versions_.empty()) self->current_ = versionNumberOf(self->versions_.front());
    if (!self->selected_ && !self->versions_.empty()) self->selected_ = versionNumberOf(self->versions_.front());
    if (self->selected_) return self->showVersion(*self->selected_);
    self->redraw();
  });
}

void DocumentVersionsPanel::showVersion(int number) {
  selected_ = number;
  // Once answered (or failed) a version is not asked again while the panel is open.
  if (contents_.count(number)) return redraw();
  loadingContent_ = true;
  redraw();
  std::weak_ptr<DocumentVersionsPanel> weak = weak_from_this();
  callDocumentApi(scope_, "doc_version", Json{{"document_id", documentId_}, {"version_number", number}},
                  [weak, number](server::Outcome outcome) {
                    auto self = weak.lock();
                    if (!self || !self->open()) return;
                    if (outcome.ok()) {
                      self->contents_[number] = outcome.value.is_object() ? jsonText(outcome.value, "content") : "";
                    } else {
                      self->contents_[number] = "<p><em>" +
                                                escapedHtml(core::translateText(
                                                    "Không tải được nội dung: {p}",
                                                    {{"p", server::errorText(*outcome.failure)}})) +
                                                "</em></p>";
                    }
                    self->loadingContent_ = false;
                    self->redraw();
                  });
}

void DocumentVersionsPanel::applySelected() {
  const std::optional<int> number = selectedNumber();
  if (!number || !canApply()) return;
  std::weak_ptr<DocumentVersionsPanel> weak = weak_from_this();
  auto go = [weak, n = *number](bool yes) {
    auto self = weak.lock();
    if (!yes || !self || !self->open() || self->applying_) return;
    self->applying_ = true;
    self->error_.reset();
    self->redraw();
    callDocumentApi(self->scope_, "doc_version_apply", Json{{"document_id", self->documentId_}, {"version_number", n}},
                    [weak](server::Outcome outcome) {
                      auto self = weak.lock();
                      if (!self) return;
                      if (outcome.ok()) bumpDocumentsRefresh(self->scope_);
                      if (!self->open()) return;
                      self->applying_ = false;
                      if (outcome.ok()) {
                        if (self->hooks_.applied) self->hooks_.applied();
                        return;
                      }
                      self->error_ = server::errorText(*outcome.failure);
                      self->redraw();
                    });
  };
  if (!hooks_.confirmApply) return go(true);
  hooks_.confirmApply(*number, std::move(go));
}

std::optional<int> DocumentVersionsPanel::selectedNumber() const {
  if (!selected_) return std::nullopt;
  for (const Json& version : versions_) {
    if (versionNumberOf(version) == *selected_) return *selected_;
  }
  return std::nullopt;
}

const std::string* DocumentVersionsPanel::contentOf(int number) const {
  const auto it = contents_.find(number);
  return it == contents_.end() ? nullptr : &it->second;
}

bool DocumentVersionsPanel::canApply() const {
  const std::optional<int> number = selectedNumber();
  return number && number != current_ && !applying_;
}

std::string DocumentVersionsPanel::statusText() const {
  if (error_) return *error_;
  const std::optional<int> number = selectedNumber();
  if (!number) return "";
  if (number == current_) return core::translateText("Đang xem phiên bản hiện tại");
  return "Áp dụng: phiên bản " + std::to_string(*number) + " thành phiên bản mới nhất (không tạo bản trùng)";
}

}  // namespace qv::documents
