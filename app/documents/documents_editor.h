// One document of the library read and edited: its detail loader, the contract placeholders its
// editor offers, the editing presence, and the edit session of the editor page (the saved state,
// change tracking, the autosave 3 s after the last change, versions saved and changes discarded).
// No widgets: the page draws what the session holds and tells it what the user did.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/editor/view/editor_rich_controller.h"
#include "app/server/server_cached_read.h"
#include "engine/toolkit/toolkit_holder_family.h"
#include "engine/toolkit/toolkit_scope.h"
#include "engine/toolkit/toolkit_subscription.h"
#include "platform/clock/platform_clock.h"
#include "platform/json/platform_json.h"

namespace qv::documents {

// "doc_detail" of the document (never kept in the response cache), fetched again at every bump
// of the documents refresh counter; the answer shown stays through a reload and a failure.
extern const HolderFamily<server::AnswerLoad> documentDetailProvider;

// key -> label, in the order the editor's variables menu lists them.
using PlaceholderFields = std::vector<std::pair<std::string, std::string>>;
// The 44 placeholders of a contract; the labels translated once, at the first use.
const PlaceholderFields& contractPlaceholderFields();
// A contract type ("type_name" holding "hợp đồng" in any case) or saved content that already
// holds "{{".
bool offersContractPlaceholders(const Json& detail, const std::string& savedContent);

// Tells the server whether this user edits the document now; not awaited, failures ignored.
void setEditingPresence(Scope& scope, const std::string& documentId, bool on);

// The people editing the document now, as the detail's "current_editors" names them.
std::vector<std::string> currentEditorNames(const Json& detail);

inline constexpr std::int64_t kAutosaveDelayMs = 3000;

// Stand-in until the writing assistant lands: the SEO fields of the content and whether each was
// edited by hand.
struct SeoMetaController {
  std::string title;
  std::string description;
  std::string keywords;
  bool titleEdited = false;
  bool descriptionEdited = false;
  bool keywordsEdited = false;
  // The document's title becomes the SEO title until that is edited by hand.
  void followTitle(const std::string& documentTitle) {
    if (!titleEdited && title != documentTitle) title = documentTitle;
  }
};

class DocumentEditSession {
 public:
  DocumentEditSession(Scope& scope, std::string documentId);
  // Closes the page's session: a pending autosave is sent, presence off while editing.
  ~DocumentEditSession();
  DocumentEditSession(const DocumentEditSession&) = delete;
  DocumentEditSession& operator=(const DocumentEditSession&) = delete;

  // Runs after every change the page shows (mode, dirty, saving, messages of the meta row).
  std::function<void()> onStateChanged;
  // A message for the user (the page shows it while it is on screen).
  std::function<void(const std::string&)> onMessage;

  const std::string& documentId() const { return id_; }

  // ---- Loading
  // Whether the load's answer is to be taken in: a non-empty map that is not the open document
  // again, and after a reload only the fresh answer.
  bool wantsAnswer(const server::AnswerLoad& load) const;
  // Takes the detail in: a new controller over its content. Answers whether it did.
  bool takeIn(const Json& detail);
  // Forgets the detail and fetches it again; the fresh answer is taken in.
  void reload();

  const std::optional<Json>& detail() const { return detail_; }
  bool googleDoc() const;
  bool mayEdit() const;
  // The placeholders the editor offers now: the contract's, or none.
  PlaceholderFields placeholders() const;

  editor::RichEditorController* controller() { return controller_.get(); }
  // Counts the controllers made, so the page builds a new editor for a new one.
  int generation() const { return generation_; }
  // Counts the changes of the saved content, so the page draws the read view anew.
  int savedRevision() const { return savedRevision_; }

  // ---- What the page shows
  const std::string& title() const { return title_; }
  const std::string& savedContent() const { return savedContent_; }
  const std::string& savedTitle() const { return savedTitle_; }
  bool editing() const { return editing_; }
  bool saving() const { return saving_; }
  bool dirty() const { return dirty_; }
  bool autosaveEnabled() const { return autosaveEnabled_; }
  bool autosavePending() const { return autosaveTimer_ != 0; }
  const std::optional<std::string>& autoSavedAt() const { return autoSavedAt_; }
  const std::optional<std::string>& saveError() const { return saveError_; }
  bool exporting() const { return exporting_; }
  SeoMetaController& seoMeta() { return seoMeta_; }

  // ---- What the user does
  // The title field's text.
  void setTitle(const std::string& title);
  void startEditing();
  // The change listener of the editor and the title: dirty, and the autosave timer restarted.
  void documentChanged();
  // "Lưu phiên bản" / "Xong": "doc_save" with a new version; read-only while it runs.
  void saveVersion();
  // The saved content and title back in the editor, out of edit mode (the caller asked first when
  // dirty); a draft already autosaved returns to the saved content on the server too.
  void discardChanges();
  void setExporting(bool exporting);
  // Sends the pending autosave now (none pending: nothing); done runs once it has ended.
  void flushAutosave(std::function<void()> done = {});

 private:
  void changed();
  void autosave(std::function<void()> done);
  void sendAutosave(const std::string& html, std::function<void(bool ok, const Json& answer)> done);
  void makeController(const std::string& html);
  // The document as it stands is the saved one.
  void markClean();
  bool contentDirty();
  void setEditable(bool editable);
  void startAutosaveTimer();
  void cancelAutosaveTimer();

  Scope& scope_;
  std::string id_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  std::optional<Json> detail_;
  bool awaitingFresh_ = false;
  std::unique_ptr<editor::RichEditorController> controller_;
  // The controller before the newest: its editor widget may still be on screen until the page's
  // next build drops it.
  std::unique_ptr<editor::RichEditorController> retired_;
  Subscription listener_;
  int generation_ = 0;
  int savedRevision_ = 0;
  std::string title_;
  std::string savedContent_;
  std::string savedTitle_;
  bool editing_ = false;
  bool saving_ = false;
  bool dirty_ = false;
  bool autosaveEnabled_ = true;
  // An autosave of the edit under way was sent: the server's draft differs from the saved content.
  bool draftSent_ = false;
  std::optional<std::string> autoSavedAt_;
  std::optional<std::string> saveError_;
  bool exporting_ = false;
  // The pending autosave on the clock; 0 when none.
  TimerId autosaveTimer_ = 0;
  SeoMetaController seoMeta_;
  // The saved document as the editor holds it (its HTML form may differ from the stored text),
  // taken once the whole document is in.
  std::optional<richtext::Delta> cleanDocument_;
  std::uint64_t checkedRevision_ = 0;
  bool contentDirty_ = false;
  Subscription closeWrite_;
};

}  // namespace qv::documents
