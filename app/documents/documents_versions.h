// The versions of one document without widgets: the list ("doc_versions"), each version's content
// fetched once ("doc_version", a failure kept as the version's text), and the apply that makes a
// chosen version the newest ("doc_version_apply").
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/toolkit/toolkit_scope.h"
#include "platform/json/platform_json.h"

namespace qv::documents {

// What the dialog around the panel does for it: whether it is still open, a redraw after the
// state changed, the apply's question (answered true to go on) and its close after an apply.
struct DocumentVersionsHooks {
  std::function<bool()> shown;
  std::function<void()> redraw;
  std::function<void(int number, std::function<void(bool)> answer)> confirmApply;
  std::function<void()> applied;
};

class DocumentVersionsPanel : public std::enable_shared_from_this<DocumentVersionsPanel> {
 public:
  DocumentVersionsPanel(Scope& scope, std::string documentId, DocumentVersionsHooks hooks);

  // "doc_versions": the list, the current and the first selected version, then its content.
  void loadVersions();
  // Selects number and fetches its content unless it has been answered already.
  void showVersion(int number);
  // Asks, then "doc_version_apply" of the selected version; a success bumps the documents refresh
  // and ends in the hooks' applied.
  void applySelected();

  const std::vector<Json>& versions() const { return versions_; }
  std::optional<int> currentVersion() const { return current_; }
  std::optional<int> selectedVersion() const { return selected_; }
  // The selected row's number, when such a row exists.
  std::optional<int> selectedNumber() const;
  // The content of number once answered (a failure's text as HTML).
  const std::string* contentOf(int number) const;
  bool loading() const { return loading_; }
  bool loadingContent() const { return loadingContent_; }
  bool applying() const { return applying_; }
  const std::optional<std::string>& error() const { return error_; }
  // The apply button's state: a selected version other than the current one, no apply running.
  bool canApply() const;
  // Under the preview: "Đang xem phiên bản hiện tại", or what an apply of the selection does.
  std::string statusText() const;

 private:
  bool open() const { return !hooks_.shown || hooks_.shown(); }
  void redraw() const {
    if (hooks_.redraw) hooks_.redraw();
  }

  Scope& scope_;
  std::string documentId_;
  DocumentVersionsHooks hooks_;
  std::vector<Json> versions_;
  std::optional<int> current_;
  std::optional<int> selected_;
  std::map<int, std::string> contents_;
  bool loading_ = true;
  bool loadingContent_ = false;
  bool applying_ = false;
  std::optional<std::string> error_;
};

// A version map's "version_number" (0 when missing or not a number).
int versionNumberOf(const Json& version);

}  // namespace qv::documents
