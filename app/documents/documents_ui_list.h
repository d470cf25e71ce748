// The document list page "Thư viện tài liệu": the module's counts, the scope tabs, search and
// filters, and the matching documents as a table (from 900 px) or a grid of cards, with the row
// actions and the creation of a new document.
#pragma once

#include <optional>
#include <string>
#include <vector>
#include <utility>

#include "app/documents/documents_browse.h"
#include "engine/toolkit/toolkit_view.h"
#include "platform/json/platform_json.h"

namespace qv::documents {

// The body is this wide, or wider, for the table's header and the rows' wide form.
inline constexpr int kDocumentTableFrom = 900;

class DocumentListPage : public View {
 public:
  DocumentListPage();
  // The width the body is laid out for.
  int bodyWidth() const;

 protected:
  Gtk::Widget* build() override;
  void on_size_allocate(Gtk::Allocation& allocation) override;

 private:
  Gtk::Widget* buildHeader(const Json& summary, bool canCreate);
  Gtk::Widget* buildCountCards(const std::optional<Json>& summary);
  Gtk::Widget* buildScopeTabs();
  Gtk::Widget* buildFilters(const Json& summary);
  Gtk::Widget* buildBody(const BrowseLoad& load, bool canCreate);
  Gtk::Widget* buildTable(const std::vector<Json>& documents, bool wide);
  Gtk::Widget* buildGrid(const std::vector<Json>& documents);

  bool builtWide_ = false;
  bool builtPhone_ = false;
  bool builtFolders_ = false;
};

// One action of a row or card menu ("view", "edit", "web" or "delete") on document; messages show
// over context while it is still on screen.
void runDocumentRowAction(Gtk::Widget& context, Scope& scope, const std::string& action, const Json& document);
// "Tạo tài liệu mới" with the summary's types; a made document is announced and opened.
void createDocumentFromLibrary(Gtk::Widget& context, Scope& scope);

}  // namespace qv::documents
