/*
 * Builds the modal dialog that lists a document's saved versions, previews the chosen one and can
 * apply it. The dialog holds only widgets and the edit right; loading, selection, fetched content,
 * errors and the apply itself belong to DocumentVersionsPanel. A tap on a row or on the apply
 * button calls the panel, and the panel answers through the hooks, whose redraw rebuilds the list,
 * preview, status line and apply button from its state. The answer is true only when the panel
 * reports an applied version; the close button gives false.
 */
#include "app/documents/documents_ui_versions.h"

#include <gtkmm/scrolledwindow.h>
#include <gtkmm/separator.h>
#include <gtkmm/spinner.h>
#include <gtkmm/window.h>

#include <memory>
#include <utility>

#include "app/core/core_translate.h"
#include "app/documents/documents_ui_pieces.h"
#include "app/documents/documents_values.h"
#include "app/documents/documents_versions.h"
#include "app/ui_kit/ui_kit_dialogs.h"
#include "app/ui_kit/ui_kit_html_view.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_icons_documents.h"
#include "app/ui_kit/ui_kit_painted_box.h"
#include "app/ui_kit/ui_kit_rich_controls.h"
#include "app/ui_kit/ui_kit_rich_dialog_frame.h"
#include "app/ui_kit/ui_kit_spinner.h"
#include "app/ui_kit/ui_kit_text.h"
#include "engine/toolkit/toolkit_accessible.h"
#include "engine/toolkit/toolkit_keyed.h"

namespace qv::documents {

using core::translateText;

namespace {

// Colour of the status line while the panel holds an error; otherwise the line takes the palette's
// muted colour.
constexpr std::uint32_t kVersionsErrorRgb = 0xE5484D;
// Fixed instead of taken from the palette, because the page behind this text is painted white
// whatever the palette.
constexpr std::uint32_t kEmptyVersionRgb = 0x6B7280;
// The list stands beside the preview from this width of the dialog, else above it.
constexpr int kVersionsSideBySideFrom = 640;
constexpr int kVersionPageMaxWidth = 820;

// The lower bound is applied last, so it wins: a 300 px wide parent gives 300 - 40 = 260, raised
// to 360, wider than the parent itself.
int clampedSize(int value, int low, int high) { return std::max(low, std::min(high, value)); }

class DocumentVersionsDialog : public ui::AnswerDialog<bool> {
 public:
  DocumentVersionsDialog(Gtk::Window* parent, Scope& scope, const std::string& documentId, const std::string& title,
                         bool canEdit, Done done)
      : AnswerDialog(std::move(done), false), canEdit_(canEdit) {
    ui::prepareModalWindow(*this, parent);
    const std::string heading = translateText("Phiên bản tài liệu");
    setAccessible(*this, heading, AccessibleRole::dialog);
    // GTK reports a width or height of 1 for a window that has not been laid out yet, so such a
    // parent counts as having no size, like no parent at all. The fallback of 1320 x 860 leads to
    // a dialog of 1180 x 820.
    const int screenWidth = parent && parent->get_width() > 1 ? parent->get_width() : 1320;
    const int screenHeight = parent && parent->get_height() > 1 ? parent->get_height() : 860;
    width_ = clampedSize(screenWidth - 40, 360, 1180);
    const int height = clampedSize(screenHeight - 40, 420, 860);

    ui::RichDialogFrameOptions frame;
    frame.icon = ui::glyph::documentVersions;
    frame.title = heading;
    frame.subtitle = title;
    frame.maxWidth = width_;
    frame.maxHeight = height;
    // The list and the preview each bring their own scroller, so the frame must not scroll around
    // them. Without padding the separator and the preview's background reach the frame's edges.
    frame.scrollable = false;
    frame.padLeft = frame.padRight = frame.padTop = frame.padBottom = 0;
    status_ = ui::makeText("", 12.5, 400, "qv-fg-muted");
    status_->set_name("document-versions-status");
    status_->set_line_wrap(true);
    status_->set_lines(2);
    status_->set_ellipsize(Pango::ELLIPSIZE_END);
    status_->set_xalign(0);
    frame.footerNote = status_;
    frame.footerStackBelow = 520;
    // The frame receives its actions once, so this box stays for the dialog's whole life and
    // rebuild() changes only what is inside it.
    applyHolder_ = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 6);
    frame.actions = {Gtk::make_managed<ui::RichDialogButton>(translateText("Đóng"), ui::RichBtnKind::text,
                                                             [this] { finish(false); }),
                     applyHolder_};
    body_ = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
    body_->set_size_request(width_ - 2, height - 150);
    add(*Gtk::make_managed<ui::RichDialogFrame>(*body_, frame, [this] { finish(false); }));

    DocumentVersionsHooks hooks;
    // The hooks capture a raw this and may be called by an answer that arrives late. Each one
    // therefore tests this weak pointer, and that no answer was given yet, before it touches the
    // dialog.
    std::weak_ptr<bool> alive = alive_;
    hooks.shown = [this, alive] { return !alive.expired() && !finished(); };
    hooks.redraw = [this, alive] {
      if (!alive.expired() && !finished()) rebuild();
    };
    // The user's choice goes straight to the panel through answer; the dialog keeps no state of
    // the question. Once the dialog has finished, no question is opened.
    hooks.confirmApply = [this, alive](int n, std::function<void(bool)> answer) {
      if (alive.expired() || finished()) return;
      ui::showConfirmDialog(*body_, "Áp dụng phiên bản " + std::to_string(n) + "?",
                            "Nội dung tài liệu sẽ trở về phiên bản này, và phiên bản này được đưa lên làm phiên bản "
                            "mới nhất (không tạo bản trùng). Nội dung hiện tại chưa lưu thành phiên bản sẽ được tự "
                            "lưu lại trước.",
                            std::move(answer), translateText("Áp dụng"), false);
    };
    hooks.applied = [this, alive] {
      if (!alive.expired() && !finished()) finish(true);
    };
    // The order matters from here: rebuild() reads the panel and fills body_, status_ and
    // applyHolder_, so all of them must exist first. Loading starts last, so that a redraw it
    // causes finds a complete dialog.
    panel_ = std::make_shared<DocumentVersionsPanel>(scope, documentId, std::move(hooks));
    rebuild();
    show_all();
    panel_->loadVersions();
  }
  // Covers a dialog destroyed before any finish() call, so that the caller's done is not left
  // waiting.
  ~DocumentVersionsDialog() override {
    *alive_ = false;
    answerIfUnfinished();
  }
  DocumentVersionsPanel& panel() { return *panel_; }

 private:
  // Builds one row of the list from the version's Json and the panel's state. Selected and current
  // are separate marks: the selected row is tinted, while the current version has a filled badge
  // and a label, and one row can carry both.
  Gtk::Widget* buildRow(const Json& version) {
    const int number = versionNumberOf(version);
    const bool selected = panel_->selectedVersion() == number;
    const bool current = panel_->currentVersion() == number;
    // The tap keeps the number and not the version itself, which is a reference into the panel's
    // list and could be gone by the time of the tap.
    auto* region = Gtk::make_managed<ui::HoverRegion>("v" + std::to_string(number), AccessibleRole::listItem,
                                                      [this, number] { panel_->showVersion(number); });
    region->set_name("document-version-" + std::to_string(number));
    if (selected) region->get_style_context()->add_class("qv-selected");
    auto* card = Gtk::make_managed<ui::PaintedBox>(
        Gtk::ORIENTATION_HORIZONTAL, 10,
        [selected](const ui::AppPalette& p) {
          return ui::BoxDecoration{selected ? p.accent.withOpacity(0.12) : ui::status::clear, ui::status::clear, 0, 8};
        },
        ui::Padding{10, 8, 10, 8});
    auto* badge = Gtk::make_managed<ui::PaintedBox>(
        Gtk::ORIENTATION_HORIZONTAL, 0,
        [current](const ui::AppPalette& p) {
          return ui::BoxDecoration{current ? p.accent : p.accent.withOpacity(0.10), ui::status::clear, 0, 6};
        },
        ui::Padding{7, 3, 7, 3});
    auto* badgeText = ui::makeText("v" + std::to_string(number), 12, 600, current ? "qv-fg-on-accent" : "qv-fg-muted");
    badge->content().pack_start(*badgeText, true, true);
    badge->set_valign(Gtk::ALIGN_START);
    // One width for v1 and v12 alike, so the dates line up.
    badge->set_size_request(34, -1);
    card->content().pack_start(*badge, false, false);
    auto* words = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
    auto* top = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 6);
    auto* when = ui::makeText(textOf(version, "created_at"), 12.5, 500, selected ? "qv-fg-accent" : "qv-fg-text", true);
    when->set_xalign(0);
    top->pack_start(*when, false, true);
    if (current) top->pack_start(*ui::makeText(translateText("Hiện tại"), 11.5, 600, "qv-fg-accent"), false, false);
    words->pack_start(*top, false, false);
    // The summary follows the author after a dot, as in "An · Sửa mục 2"; a summary of blanks only
    // adds nothing, so no dot is left hanging.
    std::string line = textOf(version, "created_by");
    const std::string summary = trimmedText(textOf(version, "change_summary"));
    if (!summary.empty()) line += " · " + summary;
    auto* by = ui::makeText(line, 11.5, 400, "qv-fg-muted");
    by->set_line_wrap(true);
    by->set_lines(2);
    by->set_ellipsize(Pango::ELLIPSIZE_END);
    by->set_xalign(0);
    words->pack_start(*by, false, false);
    words->set_size_request(0, -1);
    card->content().pack_start(*words, true, true);
    region->add(*card);
    return region;
  }

  // Loading comes first, so an empty list is not reported as "no versions" before the answer is
  // in. With no versions to show, the panel's error takes the place of the usual hint; with
  // versions present, the error appears only in the status line.
  Gtk::Widget* buildList() {
    if (panel_->loading()) return ui::buildCentredSpinner(24);
    if (panel_->versions().empty()) {
      auto* empty = ui::makeText(panel_->error().value_or(
                                     translateText("Chưa có phiên bản nào — bấm \"Lưu phiên bản\" khi sửa.")),
                                 12.5, 400, "qv-fg-muted");
      empty->set_name("document-versions-empty");
      empty->set_line_wrap(true);
      empty->set_justify(Gtk::JUSTIFY_CENTER);
      empty->set_valign(Gtk::ALIGN_CENTER);
      empty->set_margin_start(16);
      empty->set_margin_end(16);
      return empty;
    }
    auto* rows = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
    rows->set_margin_start(8);
    rows->set_margin_end(8);
    rows->set_margin_top(8);
    rows->set_margin_bottom(8);
    for (const Json& version : panel_->versions()) rows->pack_start(*buildRow(version), false, false);
    auto* scroller = Gtk::make_managed<Gtk::ScrolledWindow>();
    // Without horizontal scrolling the rows are held to the column's width, which makes their
    // texts wrap and ellipsize.
    scroller->set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
    scroller->add(*rows);
    return scroller;
  }

  // Has three outcomes: a blank box when nothing is chosen, a spinner while the panel has no
  // content for the chosen version, else the page. It never returns null, since rebuild() adds a
  // style class to the result.
  Gtk::Widget* buildPreview() {
    const std::optional<int> selected = panel_->selectedVersion();
    if (!selected) return Gtk::make_managed<Gtk::Box>();
    const std::string* content = panel_->contentOf(*selected);
    if (!content) return ui::buildCentredSpinner(24);
    auto* empty = ui::makeColouredText(translateText("(Phiên bản trống)"), 13, 400, rgbColour(kEmptyVersionRgb));
    empty->set_xalign(0);
    auto* view = Gtk::make_managed<ui::RichHtmlView>(*content, empty, true);
    view->set_name("document-version-preview");
    auto* page = Gtk::make_managed<ui::PaintedBox>(
        Gtk::ORIENTATION_VERTICAL, 0,
        [](const ui::AppPalette&) {
          return ui::BoxDecoration{ui::status::white, ui::status::clear, 0, 10, {ui::status::black.withOpacity(0.10), 2, 8}};
        },
        ui::Padding{28, 24, 28, 24});
    page->content().pack_start(*view, false, false);
    page->set_size_request(-1, -1);
    page->set_halign(Gtk::ALIGN_CENTER);
    page->set_valign(Gtk::ALIGN_START);
    page->set_margin_top(16);
    page->set_margin_bottom(16);
    page->set_margin_start(16);
    page->set_margin_end(16);
    // Beside the list, the page loses the list's 300 px, the separator's 1 and its own two margins
    // of 16. A dialog of 1180 leaves 847, cut to the maximum of 820; one of 700 leaves 367; a
    // stacked one of 360 leaves 328.
    const int room = sideBySide() ? width_ - 300 - 1 - 32 : width_ - 32;
    page->set_size_request(std::min(kVersionPageMaxWidth, std::max(200, room)), -1);
    auto* scroller = Gtk::make_managed<Gtk::ScrolledWindow>();
    scroller->set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
    scroller->add(*page);
    return scroller;
  }

  // Depends on the width computed in the constructor, so the arrangement stays the same for the
  // dialog's whole life.
  bool sideBySide() const { return width_ >= kVersionsSideBySideFrom; }

  // Destroys and recreates everything in body_ and applyHolder_, so no pointer to a widget inside
  // them may be kept from one call to the next. Only the two boxes and the status label persist.
  void rebuild() {
    destroyChildren(*body_);
    auto* split = Gtk::make_managed<Gtk::Box>(sideBySide() ? Gtk::ORIENTATION_HORIZONTAL : Gtk::ORIENTATION_VERTICAL, 0);
    Gtk::Widget* list = buildList();
    if (sideBySide()) {
      // buildPreview() subtracts this same 300 when it sizes the page, so the two must change
      // together.
      list->set_size_request(300, -1);
    } else {
      // Stacked, the list gets a fixed height and the preview takes whatever remains.
      list->set_size_request(-1, 210);
    }
    split->pack_start(*list, false, false);
    split->pack_start(*Gtk::make_managed<Gtk::Separator>(sideBySide() ? Gtk::ORIENTATION_VERTICAL
                                                                        : Gtk::ORIENTATION_HORIZONTAL),
                      false, false);
    auto* preview = buildPreview();
    preview->get_style_context()->add_class("qv-bg-page");
    split->pack_start(*preview, true, true);
    body_->pack_start(*split, true, true);
    body_->show_all();

    status_->set_text(panel_->statusText());
    ui::setTextColour(*status_, panel_->error() ? rgbColour(kVersionsErrorRgb) : ui::AppPalette::of(*this).muted);
    destroyChildren(*applyHolder_);
    // Without the edit right the holder stays empty, and applySelected() cannot be reached from
    // the dialog.
    if (canEdit_) {
      if (panel_->applying()) {
        auto* spinner = Gtk::make_managed<Gtk::Spinner>();
        spinner->set_size_request(14, 14);
        spinner->start();
        applyHolder_->pack_start(*spinner, false, false);
      }
      // Stays empty unless the panel allows an apply, so the button is still shown but has nothing
      // to call.
      std::function<void()> press;
      if (panel_->canApply()) press = [this] { panel_->applySelected(); };
      // While an apply runs, the button drops its glyph, as the spinner beside it already marks
      // the activity.
      auto* apply = Gtk::make_managed<ui::RichDialogButton>(
          translateText("Áp dụng phiên bản này"), ui::RichBtnKind::primary, std::move(press),
          panel_->applying() ? std::nullopt : std::optional<char32_t>(ui::glyph::documentVersions));
      apply->set_name("document-version-apply");
      applyHolder_->pack_start(*apply, false, false);
    }
    // GTK 3 widgets start hidden, so whatever was just packed needs this to appear.
    applyHolder_->show_all();
  }

  bool canEdit_;
  int width_ = 0;
  // The dialog is the only strong owner, which is why the hooks' weak pointers expire together
  // with it.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  std::shared_ptr<DocumentVersionsPanel> panel_;
  Gtk::Box* body_ = nullptr;
  Gtk::Label* status_ = nullptr;
  Gtk::Box* applyHolder_ = nullptr;
};

}  // namespace

void showDocumentVersions(Gtk::Widget& context, Scope& scope, const std::string& documentId, const std::string& title,
                          bool canEdit, std::function<void(bool applied)> done) {
  // Null when context is not inside a window; the constructor then uses its fallback size.
  auto* parent = dynamic_cast<Gtk::Window*>(context.get_toplevel());
  // No pointer to the dialog is kept here: it outlives this call, and the outcome comes back only
  // through done.
  auto* dialog = new DocumentVersionsDialog(parent, scope, documentId, title, canEdit, std::move(done));
  dialog->present();
}

}  // namespace qv::documents
