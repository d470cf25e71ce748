/*
 * Lets the user look over files, drop some and add a caption before they are sent. The dialog
 * hosts a body that rebuilds its whole column from items_ after each removal, carrying the one
 * caption field over so that typed text survives. Send, cancel and close all move done_ out before
 * calling it, so the body answers once. Pictures and file sizes arrive later, through callbacks
 * that first check that their widgets still exist.
 */
#include "app/chat/media/media_send_preview.h"

#include <gdk/gdkkeysyms.h>
#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/flowbox.h>
#include <gtkmm/label.h>
#include <gtkmm/scrolledwindow.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <system_error>

#include "app/chat/media/media_file_tile.h"
#include "app/chat/media/media_picture_load.h"
#include "app/core/core_background_task.h"
#include "app/core/core_desktop_mime.h"
#include "app/core/core_desktop_numbers.h"
#include "app/core/core_text_trim.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_note_field.h"
#include "app/ui_kit/ui_kit_paint.h"
#include "app/ui_kit/ui_kit_painted_box.h"
#include "app/ui_kit/ui_kit_text.h"
#include "engine/toolkit/toolkit_accessible.h"
#include "engine/toolkit/toolkit_lifetime.h"

namespace qv::chat {

using ui::translateText;

namespace {

constexpr int kMaxWidth = 560;
constexpr int kMaxHeight = 640;
constexpr int kEdge = 40;  // from the window's edges
constexpr int kPadding = 22;
// Three tiles and their gaps take 3 x 166 + 2 x 8 = 514, which fits the 560 - 2 x 22 = 516 inside
// the padding.
constexpr int kGridSize = 166;
constexpr double kRadius = 12;

bool isPicture(const std::string& path) { return core::mimeTypeForPath(path).rfind("image/", 0) == 0; }

std::string fileName(const std::string& path) { return std::filesystem::path(path).filename().string(); }

// The size on disk now, or none for a file that has gone. Worker thread.
std::optional<std::int64_t> fileSize_worker(const std::string& path) {
  // With an error_code, file_size reports a missing file here instead of throwing on the worker.
  std::error_code error;
  const auto bytes = std::filesystem::file_size(path, error);
  if (error) return std::nullopt;
  return static_cast<std::int64_t>(bytes);
}

}  // namespace

// Three pictures give "Gửi 3 ảnh", and two pictures with a document give "Gửi 3 mục". An empty
// list, as after the last removal, meets the first test because 0 equals 0, and reads "Gửi 0 ảnh".
std::string sendAttachmentsTitle(const std::vector<std::string>& paths) {
  const auto pictures = static_cast<std::size_t>(std::count_if(paths.begin(), paths.end(), isPicture));
  const std::string n = std::to_string(paths.size());
  if (pictures == paths.size()) return "Gửi " + n + " ảnh";
  if (pictures == 0) return "Gửi " + n + " tệp";
  return translateText("Gửi {count} mục", {{"count", n}});
}

// Shows one of three states: the soft fill alone while loading, the picture cropped to fill the
// tile, or the broken-picture icon after a failed load.
class SendPreviewImageTile::Canvas : public Gtk::DrawingArea {
 public:
  explicit Canvas(SendPreviewImageTile& tile) : tile_(tile) {}

 protected:
  bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override {
    const double w = get_allocated_width();
    const double h = get_allocated_height();
    const ui::AppPalette& palette = ui::AppPalette::of(*this);
    ui::roundedRect(cr, 0, 0, w, h, kRadius);
    cr->clip();
    ui::setSource(cr, palette.softFill);
    cr->paint();
    if (tile_.picture_) {
      ui::paintFitted(cr, tile_.picture_, w, h, true);
    } else if (tile_.failed_) {
      ui::drawCentredIcon(*this, cr, ui::glyph::imageBroken, w / 2, h / 2, 28, palette.muted);
    }
    return true;
  }

 private:
  SendPreviewImageTile& tile_;
};

SendPreviewImageTile::SendPreviewImageTile(std::string path, int size, std::function<void()> onRemove)
    : path_(std::move(path)), size_(size) {
  canvas_ = Gtk::make_managed<Canvas>(*this);
  canvas_->set_size_request(size_, size_);
  add(*canvas_);
  auto* remove = Gtk::make_managed<Gtk::Button>();
  remove->get_style_context()->add_class("qv-round-overlay-button");
  remove->add(*ui::makeIcon(ui::glyph::close, 14, "qv-fg-white"));
  remove->set_tooltip_text(translateText("Bỏ"));
  setAccessible(*remove, translateText("Bỏ"), AccessibleRole::pushButton);
  remove->set_halign(Gtk::ALIGN_END);
  remove->set_valign(Gtk::ALIGN_START);
  remove->set_margin_top(6);
  remove->set_margin_end(6);
  remove->signal_clicked().connect(std::move(onRemove));
  add_overlay(*remove);
  // In device pixels: 166 at scale factor 2 is decoded at 332.
  const int decodeWidth = size_ * std::max(1, get_scale_factor());
  ui::loadPictureAtWidth("sendpreview:" + path_ + "@" + std::to_string(decodeWidth), path_, decodeWidth,
                     [this, alive = WidgetGuard(*this)](const ImageCache::Image& image, bool) {
                       // A removal rebuilds the column and destroys this tile, possibly while its
                       // load still runs.
                       if (!alive.alive()) return;
                       picture_ = image;
                       failed_ = !image;
                       // Only a lone picture takes its own proportions; grid tiles stay square.
                       // Multiplying first keeps the integer division from losing the ratio: for a
                       // 400 x 200 picture, 200 / 400 alone would be 0, while the line gives half
                       // the width.
                       if (image && size_ == kSingleSize && image->get_width() > 0) {
                         canvas_->set_size_request(size_, size_ * image->get_height() / image->get_width());
                       }
                       canvas_->queue_draw();
                     });
}

SendAttachmentsBody::SendAttachmentsBody(std::vector<std::string> files, std::optional<std::string> title, Done done,
                                         int windowHeight)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 0),
      items_(std::move(files)),
      title_(std::move(title)),
      done_(std::move(done)),
      windowHeight_(windowHeight) {
  caption_ = Gtk::make_managed<ui::NoteField>(translateText("Thêm chú thích…"), 1, 4);
  caption_->reference();  // kept over rebuilds
  // Each rebuild puts the field into a new column and maps it again, so the focus also comes back
  // to it after a removal.
  caption_->view().signal_map().connect([this] { caption_->view().grab_focus(); });
  rebuild();
}

// Gives back the reference taken in the constructor, after taking the field out of the column it
// sits in.
SendAttachmentsBody::~SendAttachmentsBody() {
  if (caption_->get_parent()) static_cast<Gtk::Container*>(caption_->get_parent())->remove(*caption_);
  caption_->unreference();
}

void SendAttachmentsBody::remove(const std::string& path) {
  // Takes out all entries equal to path, so a file listed twice goes with one click.
  items_.erase(std::remove(items_.begin(), items_.end(), path), items_.end());
  rebuild();
}

void SendAttachmentsBody::send() {
  // The empty check is needed for Enter, which calls send() directly and so gets past the disabled
  // button.
  if (items_.empty() || !done_) return;
  // Moved out before the call so that a second Enter or click finds no callback left. The local
  // copy, and a result that holds its own copy of items_, also let the callback close the dialog
  // and destroy this body.
  Done done = std::move(done_);
  done(SendAttachmentsResult{core::trimmedText(caption_ ? caption_->text() : std::string()), items_});
}

Gtk::Widget* SendAttachmentsBody::header() {
  auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 10);
  auto* texts = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
  auto* title = ui::makeText(sendAttachmentsTitle(items_), 18, 500, "qv-fg-text", true);
  title->set_xalign(0);
  setAccessibleRole(*title, AccessibleRole::heading);
  texts->pack_start(*title, false, false);
  if (title_) {
    auto* to = ui::makeText(translateText("tới {title}", {{"title", *title_}}), 13, 400, "qv-fg-muted", true);
    to->set_xalign(0);
    texts->pack_start(*to, false, false);
  }
  row->pack_start(*texts, true, true);
  auto* close = ui::makeIconButton(ui::glyph::close, 18, translateText("Đóng"));
  close->set_relief(Gtk::RELIEF_NONE);
  close->set_valign(Gtk::ALIGN_START);
  close->signal_clicked().connect([this] {
    // Closing answers none, which a caller can tell from a send with an empty caption: that one
    // still brings a result.
    if (Done done = std::move(done_)) done(std::nullopt);
  });
  row->pack_end(*close, false, false);
  return row;
}

Gtk::Widget* SendAttachmentsBody::fileRow(const std::string& path) {
  auto* row = Gtk::make_managed<ui::PaintedBox>(Gtk::ORIENTATION_HORIZONTAL, 10,
                                                [](const ui::AppPalette& palette) {
                                                  ui::BoxDecoration look;
                                                  look.fill = palette.accent.withOpacity(0.08);
                                                  look.border = look.fill;
                                                  look.radius = kRadius;
                                                  return look;
                                                },
                                                ui::Padding{10, 8, 6, 8});
  const std::string name = fileName(path);
  row->content().pack_start(*buildFileBadgeTile(name), false, false);
  auto* texts = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
  texts->set_valign(Gtk::ALIGN_CENTER);
  auto* label = ui::makeText(name, 13.5, 500, "qv-fg-text", true);
  label->set_xalign(0);
  texts->pack_start(*label, false, false);
  // The size read at this build, on a worker; the last one read stands in meanwhile.
  auto known = sizes_.find(path);
  auto* size = ui::makeText(known == sizes_.end() ? std::string() : known->second, 12, 400, "qv-fg-muted", true);
  size->set_xalign(0);
  // The label pointer is good for this build only. rebuild() replaces build_ and the body's end
  // releases it, so in both cases the weak_ptr expires before the pointer could be used.
  std::weak_ptr<int> build = build_;
  core::runInBackground<std::optional<std::int64_t>>(
      [path] { return fileSize_worker(path); },
      [this, build, size, path](std::optional<std::int64_t>& bytes) {
        if (build.expired()) return;  // rebuilt or closed: the label is gone
        const std::string text = bytes ? core::formatByteSize(*bytes) : translateText("Không còn trên máy");
        // Kept by path for the next rebuild, so removing one file does not blank the sizes of the
        // others. A file that has gone only gets a different text here and stays in items_.
        sizes_[path] = text;
        size->set_text(text);
      });
  texts->pack_start(*size, false, false);
  row->content().pack_start(*texts, true, true);
  auto* drop = ui::makeIconButton(ui::glyph::close, 18, translateText("Bỏ"));
  drop->set_relief(Gtk::RELIEF_NONE);
  drop->set_valign(Gtk::ALIGN_CENTER);
  // The lambda owns its copy of path, because remove() shifts the strings in items_ and the list
  // that rebuild() took the name from is local.
  drop->signal_clicked().connect([this, path] { remove(path); });
  row->content().pack_end(*drop, false, false);
  return row;
}

void SendAttachmentsBody::rebuild() {
  // A new token comes first, so size results still on their way for the old labels find theirs
  // expired.
  build_ = std::make_shared<int>(0);
  // Must come before the destroy below: destroying a container destroys its children too, and the
  // extra reference would keep only a dead field.
  if (caption_->get_parent()) static_cast<Gtk::Container*>(caption_->get_parent())->remove(*caption_);
  if (column_) gtk_widget_destroy(GTK_WIDGET(column_->gobj()));
  std::vector<std::string> pictures;
  std::vector<std::string> files;
  // Each group keeps the chosen order, and items_ itself is not reordered, so the files are sent
  // in the order they came in whatever the preview shows.
  for (const std::string& path : items_) (isPicture(path) ? pictures : files).push_back(path);

  auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 14);
  column->set_margin_start(kPadding);
  column->set_margin_end(kPadding);
  column->set_margin_top(18);
  column->set_margin_bottom(18);
  column->pack_start(*header(), false, false);

  auto* content = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  if (!pictures.empty()) {
    auto* flow = Gtk::make_managed<Gtk::FlowBox>();
    flow->set_selection_mode(Gtk::SELECTION_NONE);
    flow->set_homogeneous(false);
    flow->set_row_spacing(8);
    flow->set_column_spacing(8);
    flow->set_max_children_per_line(3);
    // Chosen anew at each rebuild: when two pictures become one, the one left is shown at the
    // single size.
    const int size = pictures.size() == 1 ? SendPreviewImageTile::kSingleSize : kGridSize;
    for (const std::string& path : pictures) {
      flow->add(*Gtk::make_managed<SendPreviewImageTile>(path, size, [this, path] { remove(path); }));
    }
    content->pack_start(*flow, false, false);
  }
  if (!pictures.empty() && !files.empty()) content->pack_start(*Gtk::make_managed<Gtk::Box>(), false, false, 5);
  for (const std::string& path : files) {
    Gtk::Widget* row = fileRow(path);
    row->set_margin_bottom(6);
    content->pack_start(*row, false, false);
  }
  auto* scroller = Gtk::make_managed<Gtk::ScrolledWindow>();
  // The list takes its natural height up to the limit below and scrolls only beyond it. A window
  // 720 high gives min(640, 640) - 250 = 390; one 450 high gives 370 - 250 = 120, raised to 160.
  scroller->set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  scroller->set_propagate_natural_height(true);
  // What the title, caption and buttons leave of the dialog's height.
  scroller->set_max_content_height(std::max(160, std::min(kMaxHeight, windowHeight_ - 2 * kEdge) - 250));
  scroller->add(*content);
  column->pack_start(*scroller, true, true);

  column->pack_start(*caption_, false, false);

  auto* label = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 6);
  label->pack_start(*ui::makeIcon(ui::glyph::send, 15, "qv-fg-white"), false, false);
  label->pack_start(*ui::makeText(translateText("Gửi"), 13.5, 600, "qv-fg-white"), false, false);
  label->set_halign(Gtk::ALIGN_CENTER);
  ui::DialogButtonRow buttons = ui::buildDialogButtonRow(
      translateText("Gửi"),
      [this] {
        if (Done done = std::move(done_)) done(std::nullopt);
      },
      [this] { send(); }, ui::ConfirmStyle::suggested, label);
  buttons.confirm->set_size_request(120, 42);
  // Removing the last file leaves the dialog open with sending disabled; cancel and close still
  // answer.
  buttons.confirm->set_sensitive(!items_.empty());
  column->pack_start(*buttons.row, false, false);
  column_ = column;
  pack_start(*column, true, true);
  // The dialog's own show_all() runs once, so widgets made by a later rebuild have to be shown
  // here.
  column->show_all();
}

SendAttachmentsDialog::SendAttachmentsDialog(Gtk::Window* parent, std::vector<std::string> files,
                                             std::optional<std::string> title, Done done)
    : AnswerDialog(std::move(done), std::nullopt) {
  ui::prepareModalWindow(*this, parent);
  // A parent 500 wide gives 420, one 1000 wide is held to 560, and one 350 wide still gets 320.
  // Without a parent the fallback comes out at exactly 560.
  const int parentWidth = parent ? parent->get_allocated_width() : kMaxWidth + 2 * kEdge;
  set_default_size(std::min(kMaxWidth, std::max(320, parentWidth - 2 * kEdge)), -1);
  // Reads files for the title before they are moved into the body below.
  setAccessible(*this, sendAttachmentsTitle(files), AccessibleRole::dialog);
  body_ = Gtk::make_managed<SendAttachmentsBody>(
      std::move(files), std::move(title),
      [this](std::optional<SendAttachmentsResult> result) { finish(std::move(result)); },
      parent ? parent->get_allocated_height() : 720);
  add(*body_);
  show_all();
}

SendAttachmentsDialog::~SendAttachmentsDialog() { answerIfUnfinished(); }

bool SendAttachmentsDialog::on_key_press_event(GdkEventKey* event) {
  const bool enter = event->keyval == GDK_KEY_Return || event->keyval == GDK_KEY_KP_Enter;
  // Caps Lock and Num Lock are masked out, so they do not keep Enter from sending. Enter with
  // Shift, Control, Alt or Super is not taken as a send and goes on to AnswerDialog.
  const guint modifiers = event->state & (GDK_SHIFT_MASK | GDK_CONTROL_MASK | GDK_MOD1_MASK | GDK_SUPER_MASK);
  // While the caption's input method composes, its Enter, Escape and arrows are its own.
  if (body_->captionField() && body_->captionField()->composing()) return Gtk::Window::on_key_press_event(event);
  if (enter && modifiers == 0) {
    body_->send();
    return true;
  }
  return AnswerDialog::on_key_press_event(event);
}

SendAttachmentsDialog* showSendAttachmentsDialog(Gtk::Widget& context, std::vector<std::string> files,
                                                 std::optional<std::string> title, SendAttachmentsDialog::Done done) {
  // For a widget that is not in a window the cast gives null, and the dialog falls back to its own
  // width and a height of 720.
  auto* parent = dynamic_cast<Gtk::Window*>(context.get_toplevel());
  return new SendAttachmentsDialog(parent, std::move(files), std::move(title), std::move(done));
}

}  // namespace qv::chat
