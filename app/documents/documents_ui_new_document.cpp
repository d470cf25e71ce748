/*
 * Runs the dialog that creates a document, blank or from an imported file. Its state lives in a
 * shared NewDocumentDraft; the controls write the draft and, where the layout depends on the
 * value, call rebuild(), which makes the body again from it and ends in updateFooter(). submit()
 * hands the draft to submitNewDocument with hooks that redraw or close the dialog. A request or
 * the file picker can finish after the dialog is gone, so their callbacks test alive_ and
 * finished() before touching it. The answer is the new document's id, or nullopt when nothing was
 * made.
 */
#include "app/documents/documents_ui_new_document.h"

#include <gtkmm/spinner.h>
#include <gtkmm/window.h>

#include <algorithm>
#include <regex>
#include <utility>

#include "app/core/core_translate.h"
#include "app/documents/documents_ui_pieces.h"
#include "app/documents/documents_values.h"
#include "app/ui_kit/ui_kit_flex_row.h"
#include "app/ui_kit/ui_kit_form.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_icons_ai.h"
#include "app/ui_kit/ui_kit_icons_documents.h"
#include "app/ui_kit/ui_kit_icons_tasks.h"
#include "app/ui_kit/ui_kit_paint.h"
#include "app/ui_kit/ui_kit_painted_box.h"
#include "app/ui_kit/ui_kit_painter_marks.h"
#include "app/ui_kit/ui_kit_rich_controls.h"
#include "app/ui_kit/ui_kit_rich_dialog_frame.h"
#include "app/ui_kit/ui_kit_text.h"
#include "engine/toolkit/toolkit_accessible.h"
#include "engine/toolkit/toolkit_keyed.h"

namespace qv::documents {

using core::translateText;

namespace {

constexpr std::uint32_t kNewDocGreenRgb = 0x16A34A;
constexpr std::uint32_t kDarkNewDocGreenRgb = 0x166534;
constexpr std::uint32_t kNewDocErrorRgb = 0xE5484D;
// Name and type side by side from this window width.
constexpr int kNewDocSideBySideFrom = 560;

// Goes by the end of the name, ignoring case: "Report.PDF", "a.doc" and "a.docx" pass, "a.pdf.zip"
// does not. The content isn't looked at. The regex is static, so it is compiled once.
bool importableName(const std::string& path) {
  static const std::regex kImportable(R"(\.(pdf|docx?)$)", std::regex::icase);
  return std::regex_search(path, kImportable);
}

std::string lastSegment(const std::string& path) {
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The file zone's box: the surface, or green at 5 % while a drag is over it, in a dashed outline
// that turns green while dragging or once a file is chosen.
class FileZoneBox : public Gtk::Box {
 public:
  // Both flags are fixed for the life of the box: a change of drag or file shows because rebuild()
  // makes a new zone.
  FileZoneBox(bool dragging, bool chosen) : Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 12), dragging_(dragging), chosen_(chosen) {
    set_app_paintable(true);
    set_name("new-document-file-zone");
  }

 protected:
  bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override {
    const ui::AppPalette& palette = ui::AppPalette::of(*this);
    const double w = get_allocated_width(), h = get_allocated_height();
    // Fill first, then dashes, then the base class: Gtk::Box::on_draw paints the children, which
    // the fill would cover if it came later.
    ui::roundedRect(cr, 0.5, 0.5, w - 1, h - 1, 10);
    ui::setSource(cr, dragging_ ? rgbColour(kNewDocGreenRgb).withOpacity(0.05) : palette.surface);
    cr->fill();
    ui::DashedBorderPainter(ui::DashedBorderStyle::fileBox(palette, dragging_ || chosen_)).paint(cr, w, h);
    return Gtk::Box::on_draw(cr);
  }

 private:
  bool dragging_;
  bool chosen_;
};

Gtk::Widget* newDocCaption(const std::string& text, bool required = false) {
  auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 0);
  row->pack_start(*ui::makeText(text, 12.5, 500, "qv-fg-text"), false, false);
  if (required) row->pack_start(*ui::makeColouredText(" *", 12.5, 500, rgbColour(kNewDocErrorRgb)), false, false);
  row->set_margin_bottom(6);
  return row;
}

Gtk::Widget* newDocTag(const std::string& text) {
  auto* tag = Gtk::make_managed<ui::PaintedBox>(
      Gtk::ORIENTATION_HORIZONTAL, 0,
      [](const ui::AppPalette& p) { return ui::BoxDecoration{p.accent.withOpacity(0.06), p.border, 1, 4}; },
      ui::Padding{6, 1, 6, 1});
  tag->content().pack_start(*ui::makeText(text, 10.5, 500, "qv-fg-muted"), false, false);
  tag->set_valign(Gtk::ALIGN_CENTER);
  return tag;
}

}  // namespace

// parent may be null: the body then asks for 600 px and no height limit is set here. rebuild()
// runs near the end because it fills the body and, through updateFooter(), the create holder; both
// must exist and sit in the frame by then.
NewDocumentDialog::NewDocumentDialog(Gtk::Window* parent, Scope& scope, const std::vector<Json>& types, Done done)
    : AnswerDialog(std::move(done), std::nullopt), scope_(scope), draft_(std::make_shared<NewDocumentDraft>()) {
  ui::prepareModalWindow(*this, parent);
  const std::string heading = translateText("Tạo tài liệu mới");
  setAccessible(*this, heading, AccessibleRole::dialog);
  for (const Json& type : types) types_.emplace_back(textOf(type, "value"), textOf(type, "label"));
  // The dialog starts at "other" whatever the module's types: it is offered, so that what the
  // drop-down shows is what is sent.
  const bool offersOther = std::any_of(types_.begin(), types_.end(), [](const auto& t) { return t.first == "other"; });
  if (!offersOther) types_.emplace_back("other", translateText("Khác"));

  ui::RichDialogFrameOptions frame;
  frame.icon = ui::glyph::quickAdd;
  frame.title = heading;
  frame.subtitle = translateText("Đặt tên, chọn loại và cách khởi tạo nội dung.");
  frame.accent = rgbColour(kNewDocGreenRgb);
  frame.maxWidth = 640;
  // A parent 700 px high gives a limit of 640; one of 300 px gives 320, the floor. A height of 1
  // is what a window not yet laid out reports, and it sets no limit.
  if (parent && parent->get_height() > 1) frame.maxHeight = std::max(320, parent->get_height() - 60);
  // An empty slot in the frame's action row. updateFooter() swaps the button inside it, so the
  // frame itself needn't be made again.
  createHolder_ = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 6);
  frame.actions = {Gtk::make_managed<ui::RichDialogButton>(translateText("Huỷ"), ui::RichBtnKind::text,
                                                           [this] { finish(std::nullopt); }),
                   createHolder_};

  body_ = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  // The frame adds 40 px of padding; 20 px more keep the window's edge in sight on narrow windows.
  body_->set_size_request(std::min(600, parent && parent->get_width() > 1 ? parent->get_width() - 80 : 600), -1);
  title_.set_placeholder_text(translateText("VD: Hợp đồng dịch vụ 2026"));
  setAccessible(title_, translateText("Tên tài liệu"), AccessibleRole::textEntry);
  title_.signal_changed().connect([this] { draft_->title = title_.get_text(); });
  title_.signal_activate().connect([this] { submit(); });
  add(*Gtk::make_managed<ui::RichDialogFrame>(*body_, frame, [this] { finish(std::nullopt); }));
  // Drops are taken over the whole dialog, also while a request runs.
  drop_ = std::make_unique<FileDropTarget>(*body_, [this](std::vector<std::string> paths) { takeDrop(paths); });
  draggingChanged_ = drop_->dragging().listen([this](const bool&) { rebuild(); });
  rebuild();
  show_all();
}

NewDocumentDialog::~NewDocumentDialog() {
  *alive_ = false;
  // Dropped or closed from outside: the caller still hears that nothing was made.
  answerIfUnfinished();
}

// takePickedImportFile works on the draft and may change its title, so the field is brought in
// line afterwards. It is set only when the text differs: set_text() fires the changed handler,
// which writes the draft again.
void NewDocumentDialog::useFile(const std::string& path) {
  takePickedImportFile(*draft_, path);
  if (title_.get_text() != draft_->title) title_.set_text(draft_->title);
  rebuild();
}

void NewDocumentDialog::takeDrop(const std::vector<std::string>& paths) {
  for (const std::string& path : paths) {
    if (importableName(path)) return useFile(path);
  }
  draft_->error = translateText("Chỉ nhận file .pdf, .doc, .docx");
  rebuild();
}

void NewDocumentDialog::setImportMode(bool import) {
  draft_->importMode = import;
  rebuild();
}

void NewDocumentDialog::setAiCleanup(bool on) {
  draft_->aiCleanup = on;
  rebuild();
}

void NewDocumentDialog::submit() {
  // The disabled button isn't enough to hold back a second request, since Enter in the title field
  // also comes here.
  if (draft_->busy || finished()) return;
  draft_->title = title_.get_text();
  NewDocumentDialogHooks hooks;
  // The hooks hold a raw this and a weak reference to alive_. Each tests expired() first, because
  // finished() already reads the dialog; with the two swapped, a late call would read a destroyed
  // object. The draft is passed as a shared pointer, so the request can go on using it without the
  // dialog.
  std::weak_ptr<bool> alive = alive_;
  hooks.shown = [this, alive] { return !alive.expired() && !finished(); };
  hooks.redraw = [this, alive] {
    if (!alive.expired() && !finished()) rebuild();
  };
  hooks.close = [this, alive](std::optional<std::string> id) {
    if (!alive.expired() && !finished()) finish(std::move(id));
  };
  submitNewDocument(scope_, draft_, std::move(hooks));
}

Gtk::Widget* NewDocumentDialog::buildFileZone() {
  const bool chosen = draft_->pickedFile.has_value();
  auto* zone = Gtk::make_managed<FileZoneBox>(dragging(), chosen);
  zone->set_margin_top(4);
  auto* inner = zone;
  auto* tile = Gtk::make_managed<ui::PaintedBox>(
      Gtk::ORIENTATION_HORIZONTAL, 0,
      [](const ui::AppPalette&) { return ui::BoxDecoration{rgbColour(kNewDocGreenRgb).withOpacity(0.10), ui::status::clear, 0, 9}; },
      ui::Padding{9, 9, 9, 9});
  tile->content().pack_start(*ui::makeColouredIcon(chosen ? ui::glyph::fileGeneric : ui::glyph::upload, 20,
                                                   rgbColour(kNewDocGreenRgb)),
                             false, false);
  tile->set_valign(Gtk::ALIGN_CENTER);
  tile->set_margin_start(14);
  tile->set_margin_top(14);
  tile->set_margin_bottom(14);
  inner->pack_start(*tile, false, false);
  auto* words = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 3);
  words->set_valign(Gtk::ALIGN_CENTER);
  auto* main = ui::makeText(chosen ? lastSegment(*draft_->pickedFile) : translateText("Kéo thả file vào đây hoặc bấm để chọn"),
                            13, 500, "qv-fg-text", true);
  main->set_xalign(0);
  words->pack_start(*main, false, false);
  auto* sub = ui::makeText(translateText(chosen ? "Bấm để chọn file khác" : "Nội dung chữ sẽ được đưa vào trình soạn thảo"),
                           11.5, 400, "qv-fg-muted", true);
  sub->set_xalign(0);
  words->pack_start(*sub, false, false);
  words->set_size_request(0, -1);
  inner->pack_start(*words, true, true);
  if (chosen) {
    auto* clear = ui::makeIconButton(ui::glyph::close, 14, translateText("Bỏ file"));
    clear->set_name("new-document-clear-file");
    clear->set_valign(Gtk::ALIGN_CENTER);
    clear->set_margin_end(10);
    clear->signal_clicked().connect([this] {
      draft_->pickedFile.reset();
      rebuild();
    });
    inner->pack_start(*clear, false, false);
  } else {
    auto* tags = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 4);
    for (const char* tag : {"PDF", "DOC", "DOCX"}) tags->pack_start(*newDocTag(tag), false, false);
    tags->set_margin_end(14);
    tags->set_valign(Gtk::ALIGN_CENTER);
    inner->pack_start(*tags, false, false);
  }
  // The zone's main text doubles as its accessible label, so the name of a chosen file is exposed
  // too. A tap does nothing while a request runs, as the picker would change the draft in use.
  auto* region = Gtk::make_managed<ui::HoverRegion>(main->get_text(), AccessibleRole::pushButton, [this] {
    if (draft_->busy) return;
    std::weak_ptr<bool> alive = alive_;
    pickImportFile(draft_, [this, alive] {
      // The picker may answer after the dialog was closed; then nothing is touched. Otherwise the
      // pick may have changed the draft's title, which the field takes over as in useFile().
      if (alive.expired() || finished()) return;
      if (title_.get_text() != draft_->title) title_.set_text(draft_->title);
      rebuild();
    });
  });
  region->set_name("new-document-pick");
  region->add(*zone);
  return region;
}

void NewDocumentDialog::rebuild() {
  if (!body_) return;
  // The title field stays, with its text and focus: only the rest is made again.
  if (title_.get_parent()) title_.get_parent()->remove(title_);
  // title_ is a member and has to be out of its parent before this: destroyChildren() would
  // otherwise take it along with the name cell.
  destroyChildren(*body_);
  auto* window = get_transient_for();
  // The width is the parent window's, not the dialog's. At 560 px name and type share a row with
  // flex 3 and 2, at 559 they are stacked; without a parent they share the row.
  const bool sideBySide = !window || window->get_width() >= kNewDocSideBySideFrom;

  auto* nameCell = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  nameCell->pack_start(*newDocCaption(translateText("Tên tài liệu"), true), false, false);
  nameCell->pack_start(title_, false, false);
  auto* typeCell = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  typeCell->pack_start(*newDocCaption(translateText("Loại tài liệu")), false, false);
  // Choosing a type needs no rebuild, as nothing else in the dialog's layout depends on it.
  auto* type = Gtk::make_managed<ui::FilterDropdown>(draft_->documentType, types_,
                                                     [this](const std::string& value) { draft_->documentType = value; });
  type->set_name("new-document-type");
  typeCell->pack_start(*type, false, false);
  if (sideBySide) {
    auto* row = Gtk::make_managed<ui::FlexRow>(12);
    row->append(*nameCell, 3);
    row->append(*typeCell, 2);
    body_->pack_start(*row, false, false);
  } else {
    body_->pack_start(*nameCell, false, false);
    typeCell->set_margin_top(12);
    body_->pack_start(*typeCell, false, false);
  }

  auto* modeCaption = newDocCaption(translateText("Cách khởi tạo"));
  modeCaption->set_margin_top(16);
  body_->pack_start(*modeCaption, false, false);
  const std::string mode = draft_->importMode ? "import" : "blank";
  const ui::AppColor green = rgbColour(kNewDocGreenRgb);
  body_->pack_start(
      *ui::buildFormOptionCards(
          mode,
          {{"blank", ui::glyph::edit, translateText("Tài liệu trống"),
            translateText("Soạn trực tiếp trong trình soạn thảo của hệ thống."), green},
           {"import", ui::glyph::upload, translateText("Import từ file"),
            translateText("Đọc nội dung từ PDF, DOC, DOCX và lưu kèm file gốc."), green}},
          [this](const std::string& value) { setImportMode(value == "import"); }, cardsShown_),
      false, false);
  // Stored after the cards are built: the call above was given the choice of the last build beside
  // the new one. Switching from blank to import passes mode "import" with cardsShown_ still
  // "blank".
  cardsShown_ = mode;

  if (draft_->importMode) {
    body_->pack_start(*buildFileZone(), false, false, 6);
    auto* cleanupCaption = newDocCaption(translateText("Xử lý nội dung sau khi đọc file"));
    cleanupCaption->set_margin_top(10);
    body_->pack_start(*cleanupCaption, false, false);
    const std::string cleanup = draft_->aiCleanup ? "ai" : "original";
    body_->pack_start(
        *ui::buildFormOptionCards(
            cleanup,
            {{"ai", ui::glyph::richAi, translateText("Chuẩn hoá bằng AI"),
              translateText("Sửa chính tả, làm sạch định dạng HTML trước khi đưa vào editor."), green,
              translateText("Khuyên dùng")},
             {"original", ui::glyph::preview, translateText("Giữ nguyên bản gốc"),
              translateText("Đưa nguyên văn nội dung trích được, nhanh hơn."), green}},
            [this](const std::string& value) { setAiCleanup(value == "ai"); }, cleanupShown_),
        false, false);
    cleanupShown_ = cleanup;
    auto* info = ui::makeText(translateText("File gốc được lưu kèm tài liệu để tham khảo. PDF dạng ảnh scan có thể không "
                                            "trích được chữ; AI có thể mất thêm vài giây với file dài."),
                              11.5, 400, "qv-fg-muted");
    info->set_line_wrap(true);
    info->set_xalign(0);
    info->set_margin_top(10);
    body_->pack_start(*info, false, false);
  } else {
    // Leaving import mode takes the cleanup cards away, so their last shown choice is dropped;
    // when they return, no earlier choice is passed for them.
    cleanupShown_.reset();
  }
  if (draft_->error) {
    auto* error = ui::makeColouredText(*draft_->error, 12.5, 400, rgbColour(kNewDocErrorRgb));
    error->set_name("new-document-error");
    error->set_line_wrap(true);
    error->set_xalign(0);
    error->set_margin_top(12);
    body_->pack_start(*error, false, false);
  }
  updateFooter();
  body_->show_all();
}

void NewDocumentDialog::updateFooter() {
  if (!createHolder_) return;
  const bool busy = draft_->busy;
  // The long label is for a busy import with AI cleanup. A busy blank document, or an import kept
  // as it is, has the usual label with just the spinner beside it.
  const std::string label = busy && draft_->importMode && draft_->aiCleanup ? translateText("Đang đọc & chuẩn hoá…")
                                                                            : translateText("Tạo tài liệu");
  destroyChildren(*createHolder_);
  if (busy) {
    auto* spinner = Gtk::make_managed<Gtk::Spinner>();
    spinner->set_size_request(14, 14);
    spinner->start();
    createHolder_->pack_start(*spinner, false, false);
  }
  // Without an action the button is disabled: one request at a time.
  std::function<void()> press;
  if (!busy) press = [this] { submit(); };
  // create_ is replaced on each call; the previous button is destroyed with the holder's children,
  // so the pointer isn't to be kept across a rebuild. The icon gives way to the spinner while
  // busy.
  create_ = Gtk::make_managed<ui::RichDialogButton>(label, ui::RichBtnKind::primary, std::move(press),
                                                    busy ? std::nullopt : std::optional<char32_t>(ui::glyph::quickAdd),
                                                    rgbColour(kDarkNewDocGreenRgb));
  create_->set_name("new-document-create");
  createHolder_->pack_start(*create_, false, false);
  createHolder_->show_all();
}

void showNewDocumentDialog(Gtk::Widget& context, Scope& scope, const std::vector<Json>& types,
                           std::function<void(std::optional<std::string> documentId)> done) {
  // get_toplevel() returns the topmost widget even when it isn't a window; the cast then gives
  // null, which the constructor accepts. The title field takes the focus after present(), so
  // typing can start at once.
  auto* parent = dynamic_cast<Gtk::Window*>(context.get_toplevel());
  auto* dialog = new NewDocumentDialog(parent, scope, types, std::move(done));
  dialog->present();
  dialog->titleField().grab_focus();
}

}  // namespace qv::documents
