#include "app/documents/documents_ui_editor_page.h"

#include <gtkmm/clipboard.h>
#include <gtkmm/entry.h>
#include <gtkmm/gesturemultipress.h>
#include <gtkmm/label.h>
#include <gtkmm/scrolledwindow.h>
#include <gtkmm/spinner.h>

#include <glibmm/main.h>

#include <utility>

#include "app/ai/assist/editor/assist_editor_side_tabs.h"
#include "app/core/core_text_trim.h"
#include "app/core/core_translate.h"
#include "app/documents/documents_browse.h"
#include "app/documents/files/documents_files_transfer.h"
#include "app/documents/documents_open.h"
#include "app/documents/documents_ui_export.h"
#include "app/documents/documents_ui_pieces.h"
#include "app/documents/documents_ui_versions.h"
#include "app/documents/documents_values.h"
#include "app/editor/view/editor_rich_editor.h"
#include "app/ui_kit/ui_kit_palette_signing.h"
#include "app/ui_kit/ui_kit_blocks.h"
#include "app/ui_kit/ui_kit_dashboard_tiles.h"
#include "app/ui_kit/ui_kit_dialogs.h"
#include "app/ui_kit/ui_kit_hover.h"
#include "app/ui_kit/ui_kit_html_view.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_icons_documents.h"
#include "app/ui_kit/ui_kit_painted_box.h"
#include "app/ui_kit/ui_kit_spinner.h"
#include "app/ui_kit/ui_kit_text.h"
#include "app/ui_kit/ui_kit_width_limit.h"
#include "app/ui_kit/ui_kit_wrap_row.h"
#include "engine/toolkit/toolkit_accessible.h"
#include "engine/toolkit/toolkit_keyed.h"
#include "engine/toolkit/toolkit_lifetime.h"
#include "platform/html/platform_html_text.h"
#include "platform/json/platform_json_fields.h"

namespace qv::documents {

using core::translateText;

namespace {

// The colour of who edits now.
const ui::AppColor& kEditorsColour = ui::documentColour::editors;
constexpr int kPageCardMaxWidth = 880;
constexpr int kEditorMaxWidth = 980;
constexpr int kEditorMinLines = 18;
constexpr int kRoomyPageWidth = 700;

std::string joined(const std::vector<std::string>& names) {
  std::string out;
  for (const std::string& name : names) out += (out.empty() ? "" : ", ") + name;
  return out;
}

// A rounded box on the surface with a border, a glyph and the text.
Gtk::Widget* noticeBox(char32_t glyph, const std::string& text) {
  auto* box = Gtk::make_managed<ui::PaintedBox>(
      Gtk::ORIENTATION_HORIZONTAL, 10,
      [](const ui::AppPalette& p) { return ui::BoxDecoration{p.surface, p.border, 1, 12}; }, ui::Padding{16, 14, 16, 14});
  box->content().pack_start(*ui::makeIcon(glyph, 18, "qv-fg-muted"), false, false);
  auto* label = ui::makeText(text, 13.5, 400, "qv-fg-text");
  label->set_line_wrap(true);
  label->set_xalign(0);
  box->content().pack_start(*label, true, true);
  return box;
}

Gtk::Widget* caption(const std::string& text) {
  auto* label = ui::makeText(text, 11.5, 600, "qv-fg-muted");
  label->set_xalign(0);
  return label;
}

Gtk::Widget* chip(const std::string& text, const ui::AppColor& colour) { return ui::buildStatusPill(text, colour, false); }

Gtk::Widget* limited(Gtk::Widget& child, int maxWidth) {
  // The page card's shadow reaches this far beside it; the blocks below line up with the card.
  child.set_margin_start(10);
  child.set_margin_end(10);
  auto* limit = Gtk::make_managed<ui::WidthLimit>();
  limit->setMaxWidth(maxWidth);
  limit->setFillToMax(true);
  limit->add(child);
  return limit;
}

// The stored content on a white page; a double click on it asks for edit mode.
class PageCard : public ui::PaintedBox {
 public:
  PageCard(const std::string& html, bool roomy, std::function<void()> onDoubleClick)
      : ui::PaintedBox(
            Gtk::ORIENTATION_VERTICAL, 0,
            [](const ui::AppPalette& p) {
              ui::BoxDecoration look{ui::RichEditorTheme::paper(p).background, p.border, 1, 10};
              look.shadow = ui::BoxShadow{p.text.withOpacity(0.10), 2, 10};
              return look;
            },
            roomy ? ui::Padding{32, 28, 32, 28} : ui::Padding{14, 14, 14, 14}) {
    set_name("document-editor-page-card");
    // Room for the shadow below, inside the column's limit, which clips what lies beyond it.
    set_margin_bottom(12);
    content().pack_start(*Gtk::make_managed<ui::RichHtmlView>(html, nullptr, true), true, true);
    // Before the text, which takes the presses for its selection.
    presses_ = Gtk::GestureMultiPress::create(*this);
    presses_->set_propagation_phase(Gtk::PHASE_CAPTURE);
    presses_->signal_pressed().connect([onDoubleClick = std::move(onDoubleClick)](int count, double, double) {
      if (count == 2 && onDoubleClick) onDoubleClick();
    });
  }

 private:
  Glib::RefPtr<Gtk::GestureMultiPress> presses_;
};

}  // namespace

DocumentEditorPage::DocumentEditorPage(std::string documentId) : id_(std::move(documentId)) {
  set_name("document-editor-page");
  setAccessible(*this, translateText("Tài liệu"), AccessibleRole::panel);
}

DocumentEditorPage::~DocumentEditorPage() {
  editor_ = nullptr;
  // The editor reports its last change to the controller it reads: the session goes once the
  // page's widgets are gone.
  std::shared_ptr<DocumentEditSession> session(std::move(session_));
  if (session) {
    session->onStateChanged = nullptr;
    session->onMessage = nullptr;
  }
  if (gobj()) destroyChildren(*this);
  if (session) Glib::signal_idle().connect_once([session] {});
}

std::string DocumentEditorPage::loadedTitle() const {
  return session_ && session_->detail() ? textOf(*session_->detail(), "title") : "";
}

Gtk::Widget* DocumentEditorPage::build() {
  Scope& s = scope();
  if (!session_) {
    session_ = std::make_unique<DocumentEditSession>(s, id_);
    session_->onStateChanged = [this] { revision_.set(revision_.value() + 1); };
    session_->onMessage = [this](const std::string& text) { ui::showSnack(*this, text); };
  }
  watch(revision_);
  const server::AnswerLoad load = watch(documentDetailProvider(id_));
  if (session_->wantsAnswer(load)) session_->takeIn(*load.answer);
  editor_ = nullptr;

  auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  column->get_style_context()->add_class("qv-bg-page");
  column->pack_start(*buildTopBar(load), false, false);
  column->pack_start(*ui::buildDivider(), false, false);
  if (session_->detail()) column->pack_start(*buildMetaRow(), false, false);
  column->pack_start(*buildBody(load), true, true);
  return column;
}

Gtk::Widget* DocumentEditorPage::buildTitleField() {
  auto& field = keyed<Gtk::Entry>("title-" + std::to_string(session_->generation()), [this] {
    auto* entry = Gtk::make_managed<Gtk::Entry>();
    entry->set_name("document-editor-title");
    entry->set_placeholder_text(translateText("Tên tài liệu"));
    entry->set_text(session_->title());
    entry->signal_changed().connect([this, entry] {
      if (session_) session_->setTitle(entry->get_text());
    });
    return entry;
  });
  // A discard or a load puts the saved title back.
  if (field.get_text() != session_->title()) field.set_text(session_->title());
  field.set_editable(!session_->saving());
  field.set_hexpand(true);
  return &field;
}

Gtk::Widget* DocumentEditorPage::buildTopBar(const server::AnswerLoad&) {
  DocumentEditSession& session = *session_;
  const bool loaded = session.detail().has_value();
  const bool editing = session.editing() && !session.googleDoc();
  auto* bar = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  bar->set_name("document-editor-bar");
  bar->set_margin_start(12);
  bar->set_margin_end(12);
  bar->set_margin_top(8);
  bar->set_margin_bottom(8);

  auto* back = ui::makeIconButton(ui::glyph::back, 18, translateText("Về thư viện"));
  back->set_name("document-editor-back");
  back->signal_clicked().connect([this] { backToLibrary(); });
  bar->pack_start(*back, false, false);

  if (editing) {
    bar->pack_start(*buildTitleField(), true, true);
  } else {
    const std::string title = loadedTitle();
    auto* heading = ui::makeText(title.empty() ? "…" : title, 16, 600, "qv-fg-text", true);
    heading->set_xalign(0);
    heading->set_name("document-editor-heading");
    setAccessible(*heading, title, AccessibleRole::heading);
    bar->pack_start(*heading, true, true);
  }

  const bool offersFiles = loaded && !session.googleDoc() && !html::isBlankHtml(session.savedContent());
  if (!editing) {
    if (offersFiles) {
      if (session.exporting()) {
        auto* ring = Gtk::make_managed<Gtk::Spinner>();
        ring->set_name("document-editor-exporting");
        ring->start();
        ring->set_size_request(18, 18);
        bar->pack_start(*ring, false, false);
      } else {
        auto* versions = ui::makeIconButton(ui::glyph::clock, 18, translateText("Phiên bản"));
        versions->set_name("document-editor-versions");
        versions->signal_clicked().connect([this] { showVersions(); });
        bar->pack_start(*versions, false, false);
        // "In" reads the same in every language.
        auto* print = ui::makeIconButton(ui::glyph::openFile, 18, "In");
        print->set_name("document-editor-print");
        print->signal_clicked().connect([this] { printDocument(); });
        bar->pack_start(*print, false, false);
        auto* exportButton = ui::makeIconButton(ui::glyph::download, 18, translateText("Xuất file"));
        exportButton->set_name("document-editor-export");
        exportButton->signal_clicked().connect([this, exportButton] {
          popEntryMenu(*exportButton,
                       {{"pdf", ui::glyph::fileGeneric, translateText("Xuất PDF")},
                        {"docx", ui::glyph::fileGeneric, translateText("Xuất Word (.docx)")}},
                       [this](const std::string& format) { exportDocument(format); });
        });
        bar->pack_start(*exportButton, false, false);
      }
    }
    if (session.googleDoc()) {
      auto* open = buildDocumentsTextButton(translateText("Mở Google Doc"), ui::glyph::richExternal, true);
      open->set_name("document-editor-google-doc");
      open->signal_clicked().connect([this] { openWebLink(true); });
      bar->pack_start(*open, false, false);
    } else if (!loaded || session.mayEdit()) {
      auto* edit = buildDocumentsTextButton(translateText("Chỉnh sửa"), ui::glyph::edit, true);
      edit->set_name("document-editor-edit");
      edit->set_sensitive(loaded && session.controller() != nullptr);
      edit->signal_clicked().connect([this] { startEditing(); });
      bar->pack_start(*edit, false, false);
    }
  } else {
    // The autosave's time once nothing is left unsaved.
    if (session.autoSavedAt() && !session.dirty()) {
      auto* saved = ui::makeText(translateText("Đã tự lưu {autoSavedAt}", {{"autoSavedAt", *session.autoSavedAt()}}), 12,
                                 400, "qv-fg-muted", true);
      saved->set_name("document-editor-autosaved");
      bar->pack_start(*saved, false, false);
    }
    auto* cancel = Gtk::make_managed<Gtk::Button>();
    cancel->add(*ui::makeText(translateText("Huỷ"), 13, 500, "qv-fg-muted"));
    cancel->set_relief(Gtk::RELIEF_NONE);
    cancel->set_name("document-editor-cancel");
    setAccessible(*cancel, translateText("Huỷ"), AccessibleRole::pushButton);
    cancel->set_sensitive(!session.saving());
    cancel->signal_clicked().connect([this] { cancelEditing(); });
    bar->pack_start(*cancel, false, false);
    // "Xong" reads the same in every language.
    const std::string label = session.dirty() ? translateText("Lưu phiên bản") : std::string("Xong");
    Gtk::Button* save = nullptr;
    if (session.saving()) {
      save = Gtk::make_managed<Gtk::Button>();
      auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 6);
      auto* ring = Gtk::make_managed<Gtk::Spinner>();
      ring->start();
      row->pack_start(*ring, false, false);
      row->pack_start(*ui::makeText(label, 13, 500, "qv-fg-on-accent"), false, false);
      save->add(*row);
      save->get_style_context()->add_class("qv-filled-button");
      setAccessible(*save, label, AccessibleRole::pushButton);
      save->set_sensitive(false);
    } else {
      save = buildDocumentsTextButton(label, ui::glyph::check, true);
      save->signal_clicked().connect([this] {
        if (session_) session_->saveVersion();
      });
    }
    save->set_name("document-editor-save");
    bar->pack_start(*save, false, false);
  }
  auto* more = buildActionMenuButton(
      [editing] {
        std::vector<MenuEntry> entries{{"web", ui::glyph::richGlobe, translateText("Mở trên web (phiên bản, duyệt)")},
                                       {"copy", ui::glyph::copy, translateText("Chép nội dung")}};
        if (!editing) entries.push_back({"reload", ui::glyph::syncMarker, translateText("Tải lại")});
        return entries;
      },
      [this](const std::string& key) { runMoreAction(key); });
  more->set_tooltip_text(translateText("Thêm"));
  more->set_name("document-editor-more");
  bar->pack_start(*more, false, false);
  return bar;
}

Gtk::Widget* DocumentEditorPage::buildMetaRow() {
  DocumentEditSession& session = *session_;
  const Json& detail = *session.detail();
  auto* row = Gtk::make_managed<ui::WrapRow>(8, 6);
  row->set_name("document-editor-meta");
  row->set_margin_start(16);
  row->set_margin_end(16);
  row->set_margin_top(8);
  row->set_margin_bottom(4);
  const ui::AppPalette& palette = ui::AppPalette::of(*this);
  const auto add = [row](Gtk::Widget* child) {
    child->set_valign(Gtk::ALIGN_CENTER);
    row->add(*child);
  };
  if (const std::string uid = textOf(detail, "uid"); !uid.empty()) add(ui::makeText(uid, 11.5, 400, "qv-fg-muted"));
  if (const std::string type = textOf(detail, "type_name"); !type.empty()) add(chip(type, palette.accent));
  if (const std::string status = textOf(detail, "status_name"); !status.empty()) add(chip(status, ui::status::neutral));
  std::string version = textOf(detail, "version_number");
  if (version.empty()) version = "1";
  Gtk::Widget* versionChip = chip(translateText("Phiên bản {p}", {{"p", version}}), ui::status::success);
  if (!session.editing()) {
    auto* region = Gtk::make_managed<ui::HoverRegion>(translateText("Phiên bản"), AccessibleRole::pushButton,
                                                      [this] { showVersions(); });
    region->set_name("document-editor-version-chip");
    region->add(*versionChip);
    versionChip = region;
  }
  add(versionChip);
  if (const std::string updated = textOf(detail, "last_content_update"); !updated.empty()) {
    const std::string by = textOf(detail, "last_edited_by");
    add(ui::makeText(translateText("Sửa lần cuối {p}{p2}", {{"p", updated}, {"p2", by.empty() ? "" : " · " + by}}), 12,
                     400, "qv-fg-muted"));
  }
  if (isTrue(detail, "is_locked")) {
    auto* lock = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 4);
    lock->pack_start(*ui::makeColouredIcon(ui::glyph::lock, 13, ui::status::waiting), false, false);
    const std::string by = textOf(detail, "locked_by");
    lock->pack_start(*ui::makeColouredText(translateText("Đã khoá{p}", {{"p", by.empty() ? "" : translateText(" bởi {p}", {{"p", by}})}}),
                                           12, 500, ui::status::waiting),
                     false, false);
    add(lock);
  }
  if (const std::vector<std::string> names = currentEditorNames(detail); !names.empty()) {
    auto* editors = ui::makeColouredText(translateText("Đang mở: {join}", {{"join", joined(names)}}), 12, 500, kEditorsColour);
    editors->set_name("document-editor-presence");
    add(editors);
  }
  if (session.saveError()) {
    auto* error = ui::makeColouredText(*session.saveError(), 12, 500, ui::status::alert);
    error->set_name("document-editor-error");
    error->set_line_wrap(true);
    add(error);
  }
  return row;
}

Gtk::Widget* DocumentEditorPage::buildBody(const server::AnswerLoad& load) {
  DocumentEditSession& session = *session_;
  if (!session.detail()) {
    if (load.error && !load.loading) {
      auto* failure = ui::makeText(*load.error, 13.5, 400, "qv-fg-muted");
      failure->set_line_wrap(true);
      failure->set_justify(Gtk::JUSTIFY_CENTER);
      failure->set_valign(Gtk::ALIGN_CENTER);
      failure->set_name("document-editor-failure");
      return failure;
    }
    return ui::buildCentredSpinner();
  }
  if (!session.controller()) return ui::buildCentredSpinner();
  if (session.editing() && !session.googleDoc()) return buildEditMode();
  return buildViewMode();
}

Gtk::Widget* DocumentEditorPage::buildViewMode() {
  DocumentEditSession& session = *session_;
  const Json& detail = *session.detail();
  // The scroller stays through redraws of the bars, so the reader keeps their place.
  auto& scroller = keyed<Gtk::ScrolledWindow>("view-scroller", [this] {
    auto* s = Gtk::make_managed<Gtk::ScrolledWindow>();
    s->set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
    s->set_name("document-editor-view");
    viewColumn_ = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 14);
    viewColumn_->set_margin_start(16);
    viewColumn_->set_margin_end(16);
    viewColumn_->set_margin_top(12);
    viewColumn_->set_margin_bottom(24);
    s->add(*viewColumn_);
    return s;
  });
  Gtk::Box* column = viewColumn_;
  std::vector<Gtk::Widget*> blocks;
  const auto add = [&blocks](Gtk::Widget* block) { blocks.push_back(block); };
  if (session.googleDoc()) {
    add(limited(*noticeBox(ui::glyph::info, translateText("Nội dung tài liệu này nằm trên Google Docs — bấm \"Mở Google Doc\" để xem / sửa.")), kPageCardMaxWidth));
  } else if (html::isBlankHtml(session.savedContent())) {
    add(limited(*noticeBox(ui::glyph::info, translateText(session.mayEdit() ? "Chưa có nội dung — bấm \"Chỉnh sửa\" để soạn." : "Tài liệu chưa có nội dung văn bản.")), kPageCardMaxWidth));
  } else {
    // The card is drawn once per saved content: a redraw of the bars leaves it as it is.
    // A narrow window keeps the paper's margins small, so a table on it keeps its room.
    const bool roomy = widthAtLeast(kRoomyPageWidth);
    auto& card = keyed<PageCard>("page-" + std::to_string(session.savedRevision()) + (roomy ? "" : "-narrow"),
                                 [this, &session, roomy] {
      return Gtk::make_managed<PageCard>(session.savedContent(), roomy, [this] { startEditing(); });
    });
    add(limited(card, kPageCardMaxWidth));
  }
  if (const std::string description = core::trimmedText(textOf(detail, "description_full")); !description.empty()) {
    auto* block = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 6);
    block->pack_start(*caption(translateText("MÔ TẢ")), false, false);
    auto* text = ui::makeText(description, 13.5, 400, "qv-fg-text");
    text->set_line_wrap(true);
    text->set_xalign(0);
    text->set_selectable(true);
    block->pack_start(*text, false, false);
    add(limited(*block, kPageCardMaxWidth));
  }
  const Json& filesValue = detail.value("files", Json());
  if (filesValue.is_array() && !filesValue.empty()) {
    auto* block = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 6);
    block->set_name("document-editor-files");
    block->pack_start(*caption(translateText("TỆP ĐÍNH KÈM ({length})", {{"length", std::to_string(filesValue.size())}})),
                      false, false);
    Scope& s = scope();
    for (const Json& file : filesValue) {
      if (!file.is_object()) continue;
      const std::string name = textOf(file, "name");
      auto* region = Gtk::make_managed<ui::HoverRegion>(name, AccessibleRole::pushButton, [this, &s, file] {
        openAttachedFile(*this, s, id_, file);
      });
      auto* row = Gtk::make_managed<ui::PaintedBox>(
          Gtk::ORIENTATION_HORIZONTAL, 10,
          [](const ui::AppPalette& p) { return ui::BoxDecoration{p.surface, p.border, 1, 8}; }, ui::Padding{12, 8, 12, 8});
      row->content().pack_start(*ui::makeIcon(ui::glyph::fileGeneric, 16, "qv-fg-muted"), false, false);
      auto* label = ui::makeText(name, 13, 500, "qv-fg-text", true);
      label->set_xalign(0);
      row->content().pack_start(*label, true, true);
      const Json& size = file.value("size", Json());
      row->content().pack_start(
          *ui::makeText(formatFileSize(size.is_number() ? size.get<std::int64_t>() : 0), 12, 400, "qv-fg-muted"), false,
          false);
      region->add(*row);
      block->pack_start(*region, false, false);
    }
    add(limited(*block, kPageCardMaxWidth));
  }
  // The page card was taken out above; what else the column held is built anew.
  destroyChildren(*column);
  for (Gtk::Widget* block : blocks) {
    if (block->get_parent()) continue;
    column->pack_start(*block, false, false);
  }
  column->show_all();
  return &scroller;
}

Gtk::Widget* DocumentEditorPage::buildEditMode() {
  DocumentEditSession& session = *session_;
  auto& editor = keyed<editor::RichEditor>("editor-" + std::to_string(session.generation()), [this, &session] {
    editor::RichEditorOptions options;
    options.controller = session.controller();
    options.theme = ui::RichEditorTheme::of(*this);
    options.features = editor::richFullFeatures();
    options.placeholder =
        translateText("Soạn nội dung tài liệu… hoặc bấm \"AI\" để ra lệnh cho AI viết / sửa");
    options.minLines = kEditorMinLines;
    options.expand = true;
    options.titleHint = [this] { return session_ ? core::trimmedText(session_->title()) : std::string(); };
    options.variables = session.placeholders();
    ai::EditorSideTabsOptions tabs;
    tabs.controller = session.controller();
    tabs.theme = options.theme;
    tabs.documentName = options.titleHint;
    tabs.services = ai::accountEditorAiServices(*this);
    tabs.writeWhole = ai::accountFieldWriter(*this, *session.controller(), nullptr, options.titleHint);
    ai::EditorSideTabs sideTabs = ai::buildEditorSideTabs(std::move(tabs));
    options.extraItems = std::move(sideTabs.items);
    options.toolPanel = sideTabs.panel;
    auto* made = Gtk::make_managed<editor::RichEditor>(std::move(options));
    made->set_name("document-editor-editor");
    return made;
  });
  // Nothing typed while a version is saved.
  editor.set_sensitive(!session.saving());
  editor_ = &editor;
  auto* limit = limited(editor, kEditorMaxWidth);
  limit->set_margin_start(16);
  limit->set_margin_end(16);
  limit->set_margin_top(10);
  limit->set_margin_bottom(12);
  limit->set_vexpand(true);
  return limit;
}

void DocumentEditorPage::startEditing() {
  if (!session_ || session_->editing() || !session_->mayEdit()) return;
  session_->startEditing();
}

void DocumentEditorPage::cancelEditing(std::function<void(bool)> done) {
  if (!session_ || !session_->editing() || session_->saving()) {
    if (done) done(false);
    return;
  }
  if (!session_->dirty()) {
    session_->discardChanges();
    if (done) done(true);
    return;
  }
  ui::showConfirmDialog(
      *this, translateText("Bỏ thay đổi?"),
      translateText("Nội dung đã sửa (kể cả bản tự lưu) sẽ quay về bản đã lưu gần nhất."),
      whileAlive(*this,
                 [this, done](bool confirmed) {
                   if (confirmed && session_ && session_->editing()) session_->discardChanges();
                   if (done) done(confirmed);
                 }),
      translateText("Bỏ thay đổi"), false, translateText("Tiếp tục sửa"));
}

void DocumentEditorPage::backToLibrary() {
  Scope& s = scope();
  if (session_ && session_->editing() && session_->dirty()) {
    cancelEditing([&s](bool discarded) {
      if (discarded) s.set(documentsSectionProvider, core::DocView::library);
    });
    return;
  }
  s.set(documentsSectionProvider, core::DocView::library);
}

void DocumentEditorPage::openWebLink(bool edit) {
  auto shown = whileAlive(*this, [this](const std::string& text) { ui::showSnack(*this, text); });
  openDocumentWebLink(scope(), id_, std::nullopt, edit, [shown](std::optional<std::string> error) mutable {
    if (error) shown(*error);
  });
}

void DocumentEditorPage::runMoreAction(const std::string& action) {
  if (!session_) return;
  if (action == "web") {
    openWebLink(session_->editing());
  } else if (action == "copy") {
    editor::RichEditorController* controller = session_->controller();
    Gtk::Clipboard::get()->set_text(html::htmlToPlainText(controller ? controller->toHtml() : ""));
    ui::showSnack(*this, translateText("Đã chép nội dung"));
  } else if (action == "reload" && !session_->editing()) {
    session_->reload();
  }
}

void DocumentEditorPage::showVersions() {
  if (!session_ || !session_->detail()) return;
  showDocumentVersions(*this, scope(), id_, loadedTitle(), session_->mayEdit(), whileAlive(*this, [this](bool applied) {
    if (!applied || !session_) return;
    session_->reload();
    ui::showSnack(*this, translateText("Đã áp dụng phiên bản — đây là phiên bản mới nhất"));
  }));
}

void DocumentEditorPage::exportDocument(const std::string& format) {
  if (!session_ || session_->exporting()) return;
  session_->setExporting(true);
  exportToDownloads(*this, scope(), id_, loadedTitle(), format, whileAlive(*this, [this] {
    if (session_) session_->setExporting(false);
  }));
}

void DocumentEditorPage::printDocument() {
  if (!session_ || session_->exporting()) return;
  session_->setExporting(true);
  documents::printDocument(*this, scope(), id_, whileAlive(*this, [this] {
    if (session_) session_->setExporting(false);
  }));
}

}  // namespace qv::documents
