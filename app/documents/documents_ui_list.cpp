/*
 * Draws the document list page and carries out row actions and the creation of a document for the
 * widget that asks. Controls write their choice to providers; build() watches the summary, the
 * answer and most of those choices, and puts header, count cards, tabs, filters and body together
 * again. It first records three facts about the size: phone layout, room for the table, room for
 * the folders button. The helpers draw by these flags, and on_size_allocate() compares them with
 * the present size to ask for a new build.
 */
#include "app/documents/documents_ui_list.h"

#include <gtkmm/progressbar.h>
#include <gtkmm/scrolledwindow.h>
#include <gtkmm/separator.h>
#include <gtkmm/viewport.h>
#include <gtkmm/window.h>

#include <utility>

#include "app/ai/platform/pieces/pieces_channel_list.h"
#include "app/core/core_desktop_json.h"
#include "app/core/core_translate.h"
#include "app/documents/documents_list.h"
#include "app/documents/documents_open.h"
#include "app/documents/documents_ui_actions.h"
#include "app/documents/documents_ui_document_rows.h"
#include "app/documents/documents_ui_new_document.h"
#include "app/documents/documents_ui_pieces.h"
#include "app/documents/documents_values.h"
#include "app/ui_kit/ui_kit_column_row.h"
#include "app/ui_kit/ui_kit_dashboard_format.h"
#include "app/ui_kit/ui_kit_dialogs.h"
#include "app/ui_kit/ui_kit_empty_state.h"
#include "app/ui_kit/ui_kit_filter_dropdown.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_icons_documents.h"
#include "app/ui_kit/ui_kit_icons_tasks.h"
#include "app/ui_kit/ui_kit_painted_box.h"
#include "app/ui_kit/ui_kit_search_box.h"
#include "app/ui_kit/ui_kit_spinner.h"
#include "app/ui_kit/ui_kit_text.h"
#include "app/ui_kit/ui_kit_wrap_row.h"
#include "engine/toolkit/toolkit_accessible.h"
#include "engine/toolkit/toolkit_keyed.h"
#include "engine/toolkit/toolkit_lifetime.h"

namespace qv::documents {

using core::translateText;

namespace {

constexpr std::uint32_t kLibraryGreenRgb = 0x16A34A;
// The folder browser's button only where the header has room for it.
constexpr int kFoldersButtonFrom = 1000;
constexpr int kCountCardWidth = 150;
// As many columns as countCardSpecs() has entries, so a wide enough page shows the cards in a
// single row.
constexpr int kCountCardColumns = 6;
constexpr int kDocumentCardWidth = 260;

// The values are filled in by position: {24, 6, 24, 20} means 24 left, 6 top, 24 right and 20
// bottom.
struct PagePadding {
  int left, top, right, bottom;
};
// build() sets these as margins and bodyWidth() takes left and right off the width, 28 px on a
// phone and 48 otherwise. Both have to use this function, or the table test would not match the
// room really left.
PagePadding pagePadding(bool phone) { return phone ? PagePadding{14, 12, 14, 12} : PagePadding{24, 6, 24, 20}; }

// key is what a click hands to chooseDocumentCountCard, stat names the count to show. They are
// separate because the total card has an empty key, while its count is called "total".
struct CountCardSpec {
  const char* key;
  const char* label;
  const char* stat;
  char32_t glyph;
  std::optional<std::uint32_t> rgb;  // none: muted
};
// Built once, at the first call. The labels stay untranslated here and go through translateText at
// each build.
const std::vector<CountCardSpec>& countCardSpecs() {
  static const std::vector<CountCardSpec> specs{
      {"", "Tổng tài liệu", "total", ui::glyph::documents, std::nullopt},
      {"draft", "Nháp", "draft", ui::glyph::edit, 0x64748B},
      {"pending", "Chờ duyệt", "pending", ui::glyph::clock, 0xF59E0B},
      {"approved", "Đã duyệt", "approved", ui::glyph::cardApproved, 0x16A34A},
      {"public", "Công khai", "public", ui::glyph::documentPublic, 0x0EA5E9},
      {"expired", "Hết hạn", "expired", ui::glyph::warning, 0xE5484D},
  };
  return specs;
}

// key is the value stored in documentListScopeProvider and also the end of the widget's name.
// buildBody compares it with "my_documents", so a renamed key has to be changed there too.
struct ScopeTab {
  const char* key;
  const char* label;
  char32_t glyph;
};
const std::vector<ScopeTab>& scopeTabs() {
  static const std::vector<ScopeTab> tabs{{"my_documents", "Tài liệu của tôi", ui::glyph::members},
                                          {"shared", "Được chia sẻ", ui::glyph::documentShared},
                                          {"public", "Công khai", ui::glyph::documentPublic},
                                          {"all", "Tất cả", ui::glyph::documents}};
  return tabs;
}

// No summary yet counts as no right, so the create buttons appear once a summary has granted it.
bool canCreateOf(const std::optional<Json>& summary) { return summary && isTrue(*summary, "can_create"); }

// Gives an empty list when the summary is not an object or jsonMapList throws on the value, so one
// malformed list does not stop the page from building.
std::vector<Json> summaryMaps(const Json& summary, const char* key) {
  try {
    return core::jsonMapList(summary.is_object() ? summary.value(key, Json()) : Json());
  } catch (const std::exception&) {
    return {};
  }
}

// A message over context, only while it is still on screen.
std::function<void(const std::string&)> snackOver(Gtk::Widget& context) {
  // The guard is asked before get_mapped(), because context is held by reference and may be
  // destroyed by the time a message arrives.
  WidgetGuard guard(context);
  return [guard, &context](const std::string& text) {
    if (!text.empty() && guard.alive() && context.get_mapped()) ui::showSnack(context, text);
  };
}

}  // namespace

// Carries out the menu keys of rows and cards; a key it does not know does nothing. For an
// ordinary document view and edit do the same, while for a Google Doc they differ in the flag
// handed to openDocumentWebLink.
void runDocumentRowAction(Gtk::Widget& context, Scope& scope, const std::string& action, const Json& document) {
  const std::string id = textOf(document, "id");
  auto snack = snackOver(context);
  // Shows something only when the link comes back with an error.
  auto reportLink = [snack](std::optional<std::string> error) {
    if (error) snack(*error);
  };
  if (action == "view" || action == "edit") {
    // Its content lives in a Google Doc: the editor has nothing to show.
    if (isGoogleDocument(document)) return openDocumentWebLink(scope, id, std::nullopt, action == "edit", reportLink);
    return openDocumentInEditor(scope, id);
  }
  if (action == "web") return openDocumentWebLink(scope, id, std::nullopt, false, reportLink);
  if (action != "delete") return;
  // Only delete gets this far. The answer to the question comes later, so the handler keeps a copy
  // of the id and not the caller's document, and whileAlive drops the answer when context is gone.
  const std::string text =
      "\"" + textOf(document, "title") + "\"" + translateText(" sẽ chuyển vào thùng rác (quản trị có thể khôi phục).");
  confirmLibraryAction(context, translateText("Xoá tài liệu?"), text,
                       whileAlive(context, [&context, &scope, id](bool confirmed) {
                         if (confirmed)
                           runDocumentAction(context, scope, "doc_delete", Json{{"document_id", id}},
                                             translateText("Đã xoá tài liệu"));
                       }));
}

// Takes the document types from the summary; before the summary has arrived the dialog is given an
// empty list.
void createDocumentFromLibrary(Gtk::Widget& context, Scope& scope) {
  const std::vector<Json> types = summaryMaps(scope.read(documentsSummaryProvider).value_or(Json()), "types");
  WidgetGuard guard(context);
  showNewDocumentDialog(context, scope, types, [guard, &context, &scope](std::optional<std::string> id) {
    // Without an id no document was created, so there is nothing to refresh or open.
    if (!id) return;
    // Comes before the guard because the new document exists whether or not this page does. The
    // message and the editor are only for a user who is still on the page, and would otherwise
    // interrupt whatever is on screen now.
    bumpDocumentsRefresh(scope);
    if (!guard.alive() || !context.get_mapped()) return;
    ui::showSnack(context, translateText("Đã tạo tài liệu"));
    openDocumentInEditor(scope, *id);
  });
}

DocumentListPage::DocumentListPage() { set_name("document-list"); }

// Uses builtPhone_ to choose the padding, so that flag must be set before the call. A page of 1000
// px gives 952, or 972 in the phone layout.
int DocumentListPage::bodyWidth() const {
  int width = get_allocated_width();
  if (width <= 1) {
    const auto* window = dynamic_cast<const Gtk::Window*>(get_toplevel());
    // When the window's width is not known either, the table's threshold stands in. The padding
    // then takes the result below that threshold, so such a build uses the narrow rows until an
    // allocation brings the real width.
    width = window && window->get_width() > 1 ? window->get_width() : kDocumentTableFrom;
  }
  const PagePadding pad = pagePadding(builtPhone_);
  return std::max(1, width - pad.left - pad.right);
}

// Asks for a new build only when one of the three flags would come out differently. The tests must
// stay the same as those in build(): if they disagreed, each allocation would mark the page dirty
// again without end.
void DocumentListPage::on_size_allocate(Gtk::Allocation& allocation) {
  View::on_size_allocate(allocation);
  const auto* window = dynamic_cast<const Gtk::Window*>(get_toplevel());
  // Goes by the width of the window, not of the page: at 1000 px the button is there, at 999 it is
  // not.
  const bool folders = window && window->get_width() >= kFoldersButtonFrom;
  if ((bodyWidth() >= kDocumentTableFrom) != builtWide_ || ui::isPhoneLayout(*this) != builtPhone_ ||
      folders != builtFolders_) {
    markDirty();
  }
}

// Reads builtFolders_, so it has to run after build() has set it.
Gtk::Widget* DocumentListPage::buildHeader(const Json&, bool canCreate) {
  Scope& s = scope();
  auto* line = ui::makeText(translateText("Soạn thảo, lưu trữ, phê duyệt và chia sẻ tài liệu nội bộ."), 12.5, 400,
                            "qv-fg-muted");
  // Wrapping with a limit of two lines and an ellipsis keeps a long translation from making the
  // header taller and taller.
  line->set_line_wrap(true);
  line->set_lines(2);
  line->set_ellipsize(Pango::ELLIPSIZE_END);
  line->set_xalign(0);
  std::vector<Gtk::Widget*> actions;
  if (builtFolders_) {
    auto* folders = buildDocumentsTextButton(translateText("Thư mục tài liệu"), ui::glyph::storage, false);
    folders->set_name("document-list-folders");
    // Changes the section through its provider; this page does not build the folder browser
    // itself.
    folders->signal_clicked().connect([&s] { s.set(documentsSectionProvider, core::DocView::folders); });
    actions.push_back(folders);
  }
  if (canCreate) {
    auto* create = buildDocumentsTextButton(translateText("Tạo tài liệu mới"), ui::glyph::quickAdd, true);
    create->set_name("document-list-create");
    create->signal_clicked().connect([this, &s] { createDocumentFromLibrary(*this, s); });
    actions.push_back(create);
  }
  return ui::buildModuleHeader(ui::glyph::documents, rgbColour(kLibraryGreenRgb), translateText("Thư viện tài liệu"),
                               line, actions);
}

// Takes the optional as it is and not an empty object, so documentCountValue can tell a summary
// that has not arrived from one without the count.
Gtk::Widget* DocumentListPage::buildCountCards(const std::optional<Json>& summary) {
  Scope& s = scope();
  // Which card looks chosen is worked out from the list's scope and status, so the cards keep no
  // selection of their own that could disagree with the tabs or the dropdown.
  const std::string listScope = s.read(documentListScopeProvider);
  const std::string status = s.read(documentListStatusProvider);
  // The row works out its columns from its own width, so a resize needs no test for these cards in
  // on_size_allocate().
  auto* row = Gtk::make_managed<ui::ColumnRow>(
      [](int width) { return ui::gridColumnCount(width, kCountCardWidth, kCountCardColumns); }, 10, 10);
  row->set_name("document-count-cards");
  for (const CountCardSpec& spec : countCardSpecs()) {
    const std::string key = spec.key;
    // The total card has no colour of its own: the palette's muted text.
    auto* card = Gtk::make_managed<StatCard>(translateText(spec.label), documentCountValue(summary, spec.stat),
                                             spec.glyph, spec.rgb, documentCountCardSelected(key, listScope, status),
                                             [&s, key] { chooseDocumentCountCard(s, key); });
    // The empty key would leave the name without an ending, so the total card is called
    // "document-count-total".
    card->set_name("document-count-" + std::string(key.empty() ? "total" : key));
    row->add(*card);
  }
  return row;
}

// The tabs hold no state: a click writes the scope, which build() watches, and the rebuild then
// draws the new tab as selected.
Gtk::Widget* DocumentListPage::buildScopeTabs() {
  Scope& s = scope();
  const std::string chosen = s.read(documentListScopeProvider);
  auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 4);
  for (const ScopeTab& tab : scopeTabs()) {
    const bool selected = chosen == tab.key;
    const std::string label = translateText(tab.label);
    auto* region = Gtk::make_managed<ui::HoverRegion>(label, AccessibleRole::pageTab,
                                                      [&s, key = std::string(tab.key)] {
                                                        s.set(documentListScopeProvider, key);
                                                      });
    region->set_name(std::string("document-scope-") + tab.key);
    if (selected) region->get_style_context()->add_class("qv-selected");
    auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
    auto* inner = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 6);
    inner->set_margin_start(12);
    inner->set_margin_end(12);
    inner->set_margin_top(8);
    inner->set_margin_bottom(8);
    const char* colour = selected ? "qv-fg-accent" : "qv-fg-muted";
    inner->pack_start(*ui::makeIcon(tab.glyph, 14, colour), false, false);
    inner->pack_start(*ui::makeText(label, 13, selected ? 500 : 400, colour), false, false);
    column->pack_start(*inner, false, false);
    // Each tab has the 2 px line, painted clear when the tab is not selected, so a change of tab
    // does not shift the labels.
    auto* underline = Gtk::make_managed<ui::PaintedBox>(
        Gtk::ORIENTATION_HORIZONTAL, 0, [selected](const ui::AppPalette& p) {
          return ui::BoxDecoration{selected ? p.accent : ui::status::clear, ui::status::clear, 0, 1};
        });
    underline->set_size_request(-1, 2);
    column->pack_start(*underline, false, false);
    region->add(*column);
    row->pack_start(*region, false, false);
  }
  auto* strip = ui::buildHorizontalScrollArea(row, 0, ui::HorizontalBar::overContent);
  // The separator stands outside the scrolling strip, so it spans the page however far the tabs
  // are scrolled.
  auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  column->pack_start(*strip, false, false);
  column->pack_start(*Gtk::make_managed<Gtk::Separator>(Gtk::ORIENTATION_HORIZONTAL), false, false);
  return column;
}

Gtk::Widget* DocumentListPage::buildFilters(const Json& summary) {
  Scope& s = scope();
  auto* row = Gtk::make_managed<ui::WrapRow>(8, 8);
  auto& search = keyed<ui::SearchBox>("search", [&s, this] {
    // The box is keyed and stays across builds. It takes its text from the provider when it is
    // made and afterwards holds what the user typed; build() does not watch the query, so the
    // query alone does not cause a rebuild.
    return Gtk::make_managed<ui::SearchBox>(
        translateText("Tìm theo tên tài liệu hoặc mã DOC-…"), s.read(documentListQueryProvider),
        [&s](const std::string& text) { s.set(documentListQueryProvider, text); }, builtPhone_ ? 0 : 300);
  });
  search.set_name("document-list-search");
  row->add(search);
  // The handler keeps holder by reference, so pass only a holder that outlives the dropdown, never
  // a local one.
  auto dropdown = [&](const char* name, const StateHolder<std::string>& holder, const std::string& all,
                      const std::vector<Json>& items, const char* valueKey, const char* labelKey) {
    // The empty value comes first and stands for no filter, the same value the provider holds when
    // nothing is chosen.
    std::vector<ui::DropdownOption> options{{"", all}};
    for (const Json& item : items) options.emplace_back(textOf(item, valueKey), textOf(item, labelKey));
    auto* made = Gtk::make_managed<ui::FilterDropdown>(
        s.read(holder), std::move(options), [&s, &holder](const std::string& value) { s.set(holder, value); });
    made->set_name(name);
    made->set_halign(Gtk::ALIGN_START);
    row->add(*made);
  };
  dropdown("document-list-type", documentListTypeProvider, translateText("Tất cả loại"), summaryMaps(summary, "types"),
           "value", "label");
  dropdown("document-list-status", documentListStatusProvider, translateText("Tất cả trạng thái"),
           summaryMaps(summary, "statuses"), "value", "label");
  const std::vector<Json> categories = summaryMaps(summary, "categories");
  // Without categories this dropdown is left out, while type and status are shown even when "all"
  // is their only entry.
  if (!categories.empty()) {
    dropdown("document-list-category", documentListCategoryProvider, translateText("Tất cả danh mục"), categories, "id",
             "name");
  }
  auto* toggle = Gtk::make_managed<ai::ViewModeSwitch>(
      s.read(documentListGridProvider), [&s](bool grid) { s.set(documentListGridProvider, grid); },
      ai::ViewModeTooltips{"Lưới", "Danh sách"});
  toggle->set_name("document-list-view-mode");
  toggle->set_valign(Gtk::ALIGN_CENTER);
  row->add(*toggle);
  return row;
}

// Draws the rows in one card, in wide form with column heads or in narrow form without them. The
// form comes from the caller, so heads and rows agree.
Gtk::Widget* DocumentListPage::buildTable(const std::vector<Json>& documents, bool wide) {
  Scope& s = scope();
  auto* panel = Gtk::make_managed<ui::PaintedBox>(Gtk::ORIENTATION_VERTICAL, 0, ui::surfaceCardLook(12));
  panel->set_name("document-table");
  if (wide) {
    auto* header = buildDocumentTableHeader();
    panel->content().pack_start(*header, false, false);
    panel->content().pack_start(*Gtk::make_managed<Gtk::Separator>(Gtk::ORIENTATION_HORIZONTAL), false, false);
  }
  bool first = true;
  for (const Json& document : documents) {
    // Separators go between rows and not after the last: three documents get two, and the wide
    // form has one more under its heads.
    if (!first) panel->content().pack_start(*Gtk::make_managed<Gtk::Separator>(Gtk::ORIENTATION_HORIZONTAL), false, false);
    first = false;
    // The handler copies the document, because the vector belongs to buildBody and ends with that
    // call.
    panel->content().pack_start(
        *Gtk::make_managed<DocumentRow>(
            document, wide, [this, &s, document](const std::string& key) { runDocumentRowAction(*this, s, key, document); }),
        false, false);
  }
  return panel;
}

Gtk::Widget* DocumentListPage::buildGrid(const std::vector<Json>& documents) {
  Scope& s = scope();
  // Only a minimum card width is given, without a limit on the columns. The count follows the
  // grid's own width, so no flag has to be kept for it.
  auto* grid = Gtk::make_managed<ui::ColumnRow>([](int width) { return ui::gridColumnCount(width, kDocumentCardWidth); },
                                                12, 12);
  grid->set_name("document-grid");
  for (const Json& document : documents) {
    grid->add(*Gtk::make_managed<DocumentCard>(
        document, [this, &s, document](const std::string& key) { runDocumentRowAction(*this, s, key, document); }));
  }
  return grid;
}

// An answer already there stays on screen during a reload or after a failed one; the spinner and
// the error notice are for a page that has nothing to show.
Gtk::Widget* DocumentListPage::buildBody(const BrowseLoad& load, bool canCreate) {
  Scope& s = scope();
  if (!load.answer && load.loading) return ui::buildCentredSpinner();
  // Loading is over by now, so no answer means that it failed. Without an error text the notice
  // has its title alone.
  if (!load.answer) {
    return Gtk::make_managed<ui::EmptyStateView>(ui::glyph::warning, translateText("Không tải được tài liệu"),
                                                 load.error.value_or(""));
  }
  const std::vector<Json> documents = listedDocuments(load);
  const std::string listScope = s.read(documentListScopeProvider);
  // An empty list of the user's own documents suggests creating one, with a button if the summary
  // allows it. In the other scopes the text points to the filters instead.
  if (documents.empty()) {
    const bool mine = listScope == "my_documents";
    Gtk::Widget* action = nullptr;
    if (canCreate && mine) {
      auto* create = buildDocumentsTextButton(translateText("Tạo tài liệu mới"), ui::glyph::quickAdd, true);
      create->set_name("document-list-empty-create");
      create->set_halign(Gtk::ALIGN_CENTER);
      create->signal_clicked().connect([this, &s] { createDocumentFromLibrary(*this, s); });
      action = create;
    }
    auto* notice = Gtk::make_managed<ui::EmptyStateView>(
        ui::glyph::documents, translateText("Chưa có tài liệu"),
        translateText(mine ? "Tạo tài liệu mới hoặc nhập từ file Word / PDF." : "Không có tài liệu phù hợp bộ lọc."),
        action);
    notice->set_valign(Gtk::ALIGN_CENTER);
    return notice;
  }
  auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  column->set_margin_bottom(24);
  // Draws by builtWide_ and does not measure again, so that what is on screen is what
  // on_size_allocate() compares with.
  column->pack_start(s.read(documentListGridProvider) ? *buildGrid(documents) : *buildTable(documents, builtWide_),
                     false, false);
  // Only the first page is asked for: a full page says that more may be hidden.
  if (documents.size() >= static_cast<std::size_t>(kDocumentListPageSize)) {
    // A list that ends exactly at the page size gets this note too, since the count alone cannot
    // show whether more follow.
    auto* more = ui::makeText(translateText("Đang hiện 100 tài liệu đầu tiên — lọc hoặc tìm để thu hẹp."), 12.5, 400,
                              "qv-fg-muted");
    more->set_name("document-list-first-page");
    more->set_line_wrap(true);
    more->set_margin_top(12);
    column->pack_start(*more, false, false);
  }
  auto& scroller = keyed<Gtk::ScrolledWindow>("scroller", [] {
    auto* made = Gtk::make_managed<Gtk::ScrolledWindow>();
    made->set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
    return made;
  });
  // The scroller stays, with its adjustments, so the position survives a new answer.
  auto& viewport = keyed<Gtk::Viewport>("viewport", [&scroller] {
    // Sharing the scroller's adjustments is what ties the viewport to the scrollbar and to the
    // position the scroller keeps.
    auto* made = Gtk::make_managed<Gtk::Viewport>(scroller.get_hadjustment(), scroller.get_vadjustment());
    made->set_shadow_type(Gtk::SHADOW_NONE);
    return made;
  });
  // Spares the kept viewport and removes anything else. The parent test is needed because GTK does
  // not accept a widget that already has a parent.
  destroyChildren(scroller, &viewport);
  if (viewport.get_parent() != &scroller) scroller.add(viewport);
  // A viewport holds one child, so the former column has to go before the new one is added.
  destroyChildren(viewport);
  viewport.add(*column);
  return &scroller;
}

Gtk::Widget* DocumentListPage::build() {
  const std::optional<Json> summary = watch(documentsSummaryProvider);
  const BrowseLoad load = watch(documentListProvider);
  // The helpers get these values with a plain read. These watches are what makes the tabs, cards,
  // dropdowns and switch follow a choice, wherever it was made.
  watch(documentListScopeProvider);
  watch(documentListTypeProvider);
  watch(documentListStatusProvider);
  watch(documentListCategoryProvider);
  watch(documentListGridProvider);
  // The three flags are set before any helper runs, and this one first, because bodyWidth() on the
  // next line takes its padding from it. buildHeader reads builtFolders_ and buildBody reads
  // builtWide_.
  builtPhone_ = ui::isPhoneLayout(*this);
  builtWide_ = bodyWidth() >= kDocumentTableFrom;
  const auto* window = dynamic_cast<const Gtk::Window*>(get_toplevel());
  builtFolders_ = window && window->get_width() >= kFoldersButtonFrom;
  const bool canCreate = canCreateOf(summary);
  // Stands in for an absent summary, so the filters are built at once with just their "all"
  // entries and fill in when the summary arrives.
  const Json summaryMap = summary.value_or(Json::object());

  const PagePadding pad = pagePadding(builtPhone_);
  auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  column->get_style_context()->add_class("qv-bg-page");
  column->set_margin_start(pad.left);
  column->set_margin_end(pad.right);
  column->set_margin_top(pad.top);
  column->set_margin_bottom(pad.bottom);
  column->pack_start(*buildHeader(summaryMap, canCreate), false, false);
  column->pack_start(*Gtk::make_managed<Gtk::Box>(), false, false, 8);  // 16 px: a box's padding counts twice
  // A phone layout leaves out the count cards together with the 7 + 7 px gap beneath them; the
  // status dropdown still offers that filter.
  if (!builtPhone_) {
    column->pack_start(*buildCountCards(summary), false, false);
    column->pack_start(*Gtk::make_managed<Gtk::Box>(), false, false, 7);
  }
  column->pack_start(*buildScopeTabs(), false, false);
  auto* filters = buildFilters(summaryMap);
  filters->set_margin_top(12);
  column->pack_start(*filters, false, false);
  // The bar appears only over content that is being loaded again. Its margin of 8 and height of 2
  // match the 5 + 5 px of the gap in the other branch, so the list keeps its place when a reload
  // starts or ends.
  if (load.loading && load.answer) {
    auto* progress = Gtk::make_managed<Gtk::ProgressBar>();
    progress->set_name("document-list-reloading");
    progress->pulse();
    progress->set_size_request(-1, 2);
    progress->set_margin_top(8);
    column->pack_start(*progress, false, false);
  } else {
    column->pack_start(*Gtk::make_managed<Gtk::Box>(), false, false, 5);
  }
  column->pack_start(*Gtk::make_managed<Gtk::Box>(), false, false, 2);
  Gtk::Widget* body = buildBody(load, canCreate);
  // The body takes all the height left over, which lets the scroller inside it scroll while
  // header, tabs and filters stay in view.
  body->set_vexpand(true);
  column->pack_start(*body, true, true);
  return column;
}

}  // namespace qv::documents
