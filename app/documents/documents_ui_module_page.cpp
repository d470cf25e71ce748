/*
 * Builds the frame of the documents section: one screen, and beside or above it a menu to change
 * it. The link between them is documentsSectionProvider: the page watches it to pick the screen,
 * and the rows and chips write it on a tap instead of calling the page. A folder row also writes
 * folderBrowseStateProvider, after the section. Menu and bar take the scope by reference into
 * their tap handlers, so those handlers need the Scope to outlive the widgets. The editor section
 * has no row or chip, so nothing is tinted while it is shown.
 */
#include "app/documents/documents_ui_module_page.h"

#include <gtkmm/label.h>
#include <gtkmm/scrolledwindow.h>
#include <gtkmm/separator.h>

#include <utility>

#include "app/approvals/signing/signing_home.h"
#include "app/approvals/signing/signing_status.h"
#include "app/core/core_translate.h"
#include "app/documents/documents_browse.h"
#include "app/documents/documents_ui_editor_page.h"
#include "app/documents/documents_ui_library.h"
#include "app/documents/documents_ui_list.h"
#include "app/documents/documents_ui_pieces.h"
#include "app/documents/documents_values.h"
#include "app/documents/mail/mail_connect.h"
#include "app/documents/mail/mail_connect_panel.h"
#include "app/ui_kit/ui_kit_choice_card.h"
#include "app/ui_kit/ui_kit_dialogs.h"
#include "app/ui_kit/ui_kit_empty_state.h"
#include "app/ui_kit/ui_kit_hover.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_icons_documents.h"
#include "app/ui_kit/ui_kit_icons_signing.h"
#include "app/ui_kit/ui_kit_painted_box.h"
#include "app/ui_kit/ui_kit_text.h"
#include "engine/toolkit/toolkit_accessible.h"
#include "platform/json/platform_json_fields.h"

namespace qv::documents {

using core::DocView;
using core::translateText;

namespace {

// The screens that land with their own issues: a notice until then.
Gtk::Widget* screenStandIn(const std::string& title) {
  auto* notice = Gtk::make_managed<ui::EmptyStateView>(ui::glyph::documents, title, translateText("Sắp ra mắt"));
  notice->set_valign(Gtk::ALIGN_CENTER);
  notice->set_halign(Gtk::ALIGN_CENTER);
  return notice;
}

// One row of the side menu: glyph (or a leading view), label, trailing text; selected rows are
// tinted with the accent.
Gtk::Widget* menuRow(const std::string& name, Gtk::Widget* leading, const std::string& label,
                     const std::string& trailing, bool selected, std::function<void()> onTap) {
  auto* region = Gtk::make_managed<ui::HoverRegion>(label, AccessibleRole::pushButton, std::move(onTap));
  region->set_name(name);
  // Both decorations keep border width 0 and radius 8, and the padding is shared, so selecting a
  // row changes its tint without moving its content.
  auto* card = Gtk::make_managed<ui::ChoiceCard>(
      Gtk::ORIENTATION_HORIZONTAL, 10, [](const ui::AppPalette&) { return ui::BoxDecoration{ui::status::clear, ui::status::clear, 0, 8}; },
      [](const ui::AppPalette& p) { return ui::BoxDecoration{p.accent.withOpacity(0.10), ui::status::clear, 0, 8}; },
      selected, selected, ui::Padding{10, 8, 10, 8});
  // leading must be non-null and without a parent: it becomes a child of this card, so one glyph
  // can't be shared between rows.
  card->content().pack_start(*leading, false, false);
  auto* text = ui::makeText(label, 13.5, selected ? 500 : 400, selected ? "qv-fg-accent" : "qv-fg-text", true);
  text->set_xalign(0);
  card->content().pack_start(*text, true, true);
  // An empty trailing text adds no label at all, so the row has no spare gap at its end.
  if (!trailing.empty()) card->content().pack_start(*ui::makeText(trailing, 11.5, 400, "qv-fg-muted"), false, false);
  region->add(*card);
  if (selected) region->get_style_context()->add_class("qv-selected");
  return region;
}

Gtk::Label* rowGlyph(char32_t glyph, bool selected) { return ui::makeIcon(glyph, 16, selected ? "qv-fg-accent" : "qv-fg-muted"); }

}  // namespace

Gtk::Widget* DocumentsSideMenu::build() {
  Scope& s = scope();
  const DocView section = watch(documentsSectionProvider);
  const FolderBrowseState state = watch(folderBrowseStateProvider);
  const std::optional<Json> summary = watch(documentsSummaryProvider);
  const BrowseLoad tree = watch(folderTreeProvider);
  auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  column->set_size_request(kSideMenuWidth, -1);
  column->set_name("documents-side-menu");
  auto* header = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  header->set_margin_start(16);
  header->set_margin_end(10);
  header->set_margin_top(16);
  header->set_margin_bottom(8);
  auto* title = ui::makeText(translateText("Tài liệu"), 17, 600, "qv-fg-text", true);
  title->set_xalign(0);
  setAccessible(*title, translateText("Tài liệu"), AccessibleRole::heading);
  header->pack_start(*title, true, true);
  auto* refresh = ui::makeIconButton(ui::glyph::syncMarker, 16, translateText("Làm mới"));
  refresh->set_name("documents-refresh");
  // [&s] binds to the Scope that s refers to, not to the local name, so the handler stays valid
  // after build() has returned.
  refresh->signal_clicked().connect([&s] { bumpDocumentsRefresh(s); });
  header->pack_start(*refresh, false, false);
  column->pack_start(*header, false, false);

  auto* rows = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
  rows->set_margin_start(8);
  rows->set_margin_end(8);
  // The root row is tinted while no folder is open. With state.folder "12" it loses the tint, and
  // the row of folder 12 gets it if that folder is at the top level; inside a deeper folder no row
  // of the menu is tinted.
  const bool atRoot = section == DocView::folders && state.folder.empty();
  rows->pack_start(*menuRow("documents-menu-folders", rowGlyph(ui::glyph::documents, atRoot), translateText("Thư mục tài liệu"),
                            "", atRoot,
                            [&s] {
                              // The browse state is read at the tap, not taken from the state
                              // watched above, so openFolder works on what it holds by then. The
                              // empty id stands for the root, matching the empty() test of atRoot.
                              s.set(documentsSectionProvider, DocView::folders);
                              s.set(folderBrowseStateProvider, openFolder(s.read(folderBrowseStateProvider), ""));
                            }),
                   false, false);
  std::string total;
  // The count is shown when the summary is an object with a stats object and a non-null total;
  // otherwise total stays empty and menuRow leaves the label out. A total of 0 isn't null and is
  // passed on. contains() is tested before the lookup, because indexing a const object doesn't add
  // a missing key.
  if (summary && summary->is_object()) {
    const Json stats = summary->value("stats", Json());
    if (stats.is_object() && stats.contains("total") && !stats["total"].is_null()) total = jsonTextForm(stats["total"]);
  }
  const bool library = section == DocView::library;
  rows->pack_start(*menuRow("documents-menu-library", rowGlyph(ui::glyph::preview, library), translateText("Thư viện tài liệu"),
                            total, library, [&s] { s.set(documentsSectionProvider, DocView::library); }),
                   false, false);
  const bool sign = section == DocView::sign;
  Gtk::Widget* signGlyph = signing::buildSignerStatusGlyph(rowGlyph(ui::glyph::signature, sign),
                                                          watch(signing::localSignerStatusProvider));
  rows->pack_start(*menuRow("documents-menu-sign", signGlyph, translateText("Ký số"), "", sign,
                            [&s] { s.set(documentsSectionProvider, DocView::sign); }),
                   false, false);
  // Without a bootstrap value there is no connections block, and selectedConnectionProvider isn't
  // watched. menuRow is handed over as a function so that the block can build its rows with the
  // same look. DocumentsSectionBar ties its connections chip to the same condition.
  if (const std::optional<Json> bootstrap = watch(connectBootstrapProvider)) {
    rows->pack_start(*buildConnectionsMenuBlock(*this, s, *bootstrap, section == DocView::connect,
                                                watch(selectedConnectionProvider), menuRow),
                     false, false);
  }
  std::vector<Json> roots;
  // Top-level folders are those whose depth is a number equal to 0. From depths 0, 1, "0" and a
  // missing one, just the first is kept: the string fails is_number(), and the missing one comes
  // back as null.
  for (const Json& folder : answerMaps(tree, "folders")) {
    const Json& depth = folder.value("depth", Json());
    if (depth.is_number() && depth.get<double>() == 0) roots.push_back(folder);
  }
  if (!roots.empty()) {
    auto* heading = ui::makeText(translateText("THƯ MỤC"), 11, 500, "qv-fg-muted");
    heading->set_xalign(0);
    heading->set_margin_start(10);
    heading->set_margin_top(14);
    heading->set_margin_bottom(4);
    rows->pack_start(*heading, false, false);
    for (const Json& folder : roots) {
      const std::string id = jsonTextForm(folder.value("id", Json()));
      const bool selected = section == DocView::folders && state.folder == id;
      const ui::AppColor colour = rgbColour(folderColor(folder.value("color", Json())));
      // The glyph keeps the folder's own colour when the row is selected, unlike rowGlyph, which
      // turns to the accent; the selection then shows in the tint and the label.
      auto* glyph = ui::makeColouredIcon(isTrue(folder, "is_locked") ? ui::glyph::lock : ui::glyph::folderFilled, 16, colour);
      rows->pack_start(*menuRow("documents-menu-folder-" + id, glyph, jsonTextForm(folder.value("name", Json())), "", selected,
                                [&s, id] {
                                  // id is captured by copy: the loop's string is gone by the time
                                  // of a tap.
                                  s.set(documentsSectionProvider, DocView::folders);
                                  s.set(folderBrowseStateProvider, openFolder(s.read(folderBrowseStateProvider), id));
                                }),
                       false, false);
    }
  }
  auto* scroller = Gtk::make_managed<Gtk::ScrolledWindow>();
  scroller->set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  scroller->add(*rows);
  column->pack_start(*scroller, true, true);
  return column;
}

Gtk::Widget* DocumentsSectionBar::build() {
  Scope& s = scope();
  const DocView section = watch(documentsSectionProvider);
  const bool phone = ui::isPhoneLayout(*this);
  auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 6);
  row->set_homogeneous(true);
  row->set_name("documents-section-bar");
  struct Chip {
    DocView view;
    char32_t glyph;
    std::string label;
    const char* name;
  };
  const std::vector<Chip> chips{
      {DocView::folders, ui::glyph::documents, translateText(phone ? "Thư mục" : "Thư mục tài liệu"), "documents-chip-folders"},
      {DocView::library, ui::glyph::preview, translateText(phone ? "Thư viện" : "Thư viện tài liệu"), "documents-chip-library"},
      {DocView::sign, ui::glyph::signature, translateText("Ký số"), "documents-chip-sign"},
  };
  std::vector<Chip> shown = chips;
  if (watch(connectBootstrapProvider)) {
    shown.push_back({DocView::connect, ui::glyph::unread, translateText("Kết nối"), "documents-chip-connect"});
  }
  for (const Chip& chip : shown) {
    const bool selected = chip.view == section;
    // chip.view is copied into the handler, since chip refers to an element of the local vector
    // shown, which ends with build().
    auto* region = Gtk::make_managed<ui::HoverRegion>(chip.label, AccessibleRole::toggleButton,
                                                      [&s, view = chip.view] { s.set(documentsSectionProvider, view); });
    region->set_name(chip.name);
    // Both states have a 1 px border and radius 10, so the chip keeps its shape when selected; the
    // accent tint and the shadow come with the selected one.
    auto* card = Gtk::make_managed<ui::ChoiceCard>(
        Gtk::ORIENTATION_HORIZONTAL, 6,
        [](const ui::AppPalette& p) { return ui::BoxDecoration{p.surface, p.border, 1, 10}; },
        [](const ui::AppPalette& p) {
          return ui::BoxDecoration{p.accent.withOpacity(0.10), p.accent.withOpacity(0.4), 1, 10,
                                   {ui::status::black.withOpacity(0.08), 1, 3}};
        },
        selected, selected, ui::Padding{10, 8, 10, 8}, 140);
    card->set_size_request(-1, 36);
    auto* inner = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 6);
    inner->set_halign(Gtk::ALIGN_CENTER);
    inner->pack_start(*ui::makeIcon(chip.glyph, 15, selected ? "qv-fg-accent" : "qv-fg-muted"), false, false);
    inner->pack_start(*ui::makeText(chip.label, 13, 500, selected ? "qv-fg-accent" : "qv-fg-muted", true), false, true);
    card->content().pack_start(*inner, true, true);
    region->add(*card);
    row->pack_start(*region, true, true);
  }
  row->set_margin_start(16);
  row->set_margin_end(16);
  row->set_margin_top(phone ? 12 : 8);
  return row;
}

Gtk::Widget* DocumentsModulePage::build() {
  const DocView section = watch(documentsSectionProvider);
  const std::optional<std::string> openId = watch(openDocumentIdProvider);
  // Each case must set screen, because it is dereferenced right after the switch; a new DocView
  // value needs a case here.
  Gtk::Widget* screen = nullptr;
  switch (section) {
    case DocView::folders: screen = &keyed<DocumentLibrary>("library"); break;
    case DocView::library: screen = &keyed<DocumentListPage>("document-list"); break;
    case DocView::sign: screen = &keyed<signing::SigningHome>("signing-home"); break;
    case DocView::connect: screen = &keyed<ConnectionsPanel>("connections"); break;
    case DocView::editor:
      // The document's id is part of the key as well as a constructor argument, so opening another
      // document asks for a different keyed view, not the editor of the previous one. With the
      // editor section but no open id, the notice is shown. The cast gives both branches of the
      // conditional one pointer type.
      screen = openId ? static_cast<Gtk::Widget*>(&keyed<DocumentEditorPage>(
                            "editor-" + *openId, [id = *openId] { return Gtk::make_managed<DocumentEditorPage>(id); }))
                      : screenStandIn(translateText("Thư viện tài liệu"));
      break;
  }
  screen->set_hexpand(true);
  screen->set_vexpand(true);
  // The boxes paint the page's colour: a view itself draws no background.
  if (widthAtLeast(kSideMenuMinPageWidth)) {
    // The menu and the separator don't expand, so the screen gets the rest: of 1000 px, 236 go to
    // the menu and slightly under 764 to the screen. At 899 px the column below is used and the
    // screen has the full width.
    auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 0);
    row->get_style_context()->add_class("qv-bg-page");
    row->pack_start(keyed<DocumentsSideMenu>("side-menu"), false, false);
    row->pack_start(*Gtk::make_managed<Gtk::Separator>(Gtk::ORIENTATION_VERTICAL), false, false);
    row->pack_start(*screen, true, true);
    return row;
  }
  auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  column->get_style_context()->add_class("qv-bg-page");
  column->pack_start(keyed<DocumentsSectionBar>("section-bar"), false, false);
  column->pack_start(*screen, true, true);
  return column;
}

}  // namespace qv::documents
