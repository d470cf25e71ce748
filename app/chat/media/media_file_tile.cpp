/*
 * Builds the tile of a file attachment: a painted row with a type badge, the name, a state line
 * and, at the end, a spinner, a folder button or a download icon. The widgets are chosen from the
 * attachment's state at the time of the build, so a new state shows with the next build. A left
 * click on the tile goes to activate, which opens a downloaded file or asks the media store for
 * the original. The folder button has its own handler and opens the containing folder instead.
 */
#include "app/chat/media/media_file_tile.h"

#include <gdkmm/cursor.h>
#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/drawingarea.h>
#include <gtkmm/eventbox.h>
#include <gtkmm/label.h>
#include <gtkmm/spinner.h>

#include <filesystem>

#include "app/chat/media/media_rules.h"
#include "app/chat/media/media_store.h"
#include "app/core/core_desktop_open.h"
#include "app/core/core_translate.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_paint.h"
#include "app/ui_kit/ui_kit_painted_box.h"
#include "app/ui_kit/ui_kit_text.h"

namespace qv::chat {

using core::translateText;
namespace {

// The coloured badge with the type text at its bottom; gradient from a lighter top-left.
class BadgeCanvas : public Gtk::DrawingArea {
 public:
  struct Look {
    int width, height;
    double textPx, textInset;
    bool gradient;
  };
  BadgeCanvas(FileBadge badge, Look look) : badge_(std::move(badge)), look_(look) {
    // Drawing uses the sizes in look_, not the allocation, so the badge asks for exactly that size
    // and is centred rather than stretched in a taller row.
    set_size_request(look.width, look.height);
    set_valign(Gtk::ALIGN_CENTER);
  }

 protected:
  bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override {
    const double w = look_.width;
    const double h = look_.height;
    ui::roundedRect(cr, 0, 0, w, h, 8);
    if (look_.gradient) {
      auto gradient = Cairo::LinearGradient::create(0, 0, w, h);
      const ui::AppColor top = badge_.colour.mix(ui::status::white, 0.15);
      gradient->add_color_stop_rgba(0, top.r, top.g, top.b, top.a);
      gradient->add_color_stop_rgba(1, badge_.colour.r, badge_.colour.g, badge_.colour.b, badge_.colour.a);
      cr->set_source(gradient);
    } else {
      ui::setSource(cr, badge_.colour);
    }
    cr->fill();
    // The text's middle lies its inset plus half its size above the bottom: the 42 high badge with
    // inset 6 and size 10 puts it at 31.
    ui::drawCentredText(*this, cr, badge_.text, w / 2, h - look_.textInset - look_.textPx / 2, look_.textPx, 500,
                        ui::status::white);
    return true;
  }

 private:
  FileBadge badge_;
  Look look_;
};

}  // namespace

Gtk::Widget* buildFileBadgeTile(const std::optional<std::string>& name) {
  // The compact variant: smaller, with smaller text and a flat fill.
  return Gtk::make_managed<BadgeCanvas>(fileTypeBadge(name), BadgeCanvas::Look{44, 38, 9.5, 5, false});
}

void openInDesktop(const std::string& path, std::function<void(const std::string& error)> done) {
  // The parent is opened, not the file: for /a/b/report.pdf that is /a/b.
  core::openPathExternally(std::filesystem::path(path).parent_path().string(), [done](const std::string& error) {
    // Calling an empty std::function throws, so a caller without interest in the result is checked
    // for.
    if (done) done(error);
  });
}

FileTile::FileTile(store::AttachmentRow attachment, bool mine) : attachment_(std::move(attachment)), mine_(mine) {}

void FileTile::activate() {
  if (isDownloaded(attachment_)) {
    // Relies on isDownloaded being true just for a row with a localPath, as the folder button in
    // build does.
    core::openFileExternally(*attachment_.localPath, [](const std::string&) {}, attachment_.id);
    return;
  }
  // An attachment that is still loading also lands here, so another click repeats the request to
  // the store.
  scope().read(mediaStoreProvider)->requestDownload(attachment_.id, store::MediaVariant::original);
}

Gtk::Widget* FileTile::build() {
  const store::AttachmentRow& a = attachment_;
  const bool mine = mine_;
  const ui::AppPalette& p = ui::AppPalette::of(*this);
  const bool downloaded = isDownloaded(a);
  auto* events = Gtk::make_managed<Gtk::EventBox>();
  // The event box paints nothing itself, and its input window lies below its children, so the
  // folder button gets its clicks first.
  events->set_visible_window(false);
  auto* row = Gtk::make_managed<ui::PaintedBox>(
      Gtk::ORIENTATION_HORIZONTAL, 10,
      [mine](const ui::AppPalette& palette) {
        const ui::AppColor fill = mine ? ui::status::white.withOpacity(0.14) : palette.accent.withOpacity(0.1);
        return ui::BoxDecoration{fill, ui::status::clear, 0, 12};
      },
      ui::Padding{8, 8, 10, 8});
  row->set_size_request(300, -1);
  row->content().pack_start(*Gtk::make_managed<BadgeCanvas>(fileTypeBadge(a.name), BadgeCanvas::Look{48, 42, 10, 6, true}),
                            false, false);

  auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
  column->set_valign(Gtk::ALIGN_CENTER);
  const ui::AppColor text = mine ? ui::status::white : p.text;
  // A missing and an empty name both fall back to the generic word.
  auto* name = ui::makeColouredText(a.name && !a.name->empty() ? *a.name : translateText("Tệp"), 13.5, 500, text);
  name->set_xalign(0);
  name->set_line_wrap(true);
  // The limit of two lines takes effect just together with wrapping and ellipsizing.
  name->set_lines(2);
  name->set_ellipsize(Pango::ELLIPSIZE_END);
  // Keeps a long name from widening the row: the label asks for almost no width and fills what the
  // expanding column gets.
  name->set_max_width_chars(1);
  column->pack_start(*name, false, false);
  auto* stateRow = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 4);
  if (downloaded) {
    stateRow->pack_start(*ui::makeColouredIcon(ui::glyph::check, 13, mine ? ui::status::white : ui::fixed::fileGreen),
                         false, false);
  }
  auto* state = ui::makeColouredText(fileStateLine(a), 12, 400, mine ? ui::status::white.withOpacity(0.7) : p.muted);
  state->set_ellipsize(Pango::ELLIPSIZE_END);
  state->set_xalign(0);
  stateRow->pack_start(*state, true, true);
  column->pack_start(*stateRow, false, false);
  row->content().pack_start(*column, true, true);

  // Loading is tested first, so the spinner wins over the folder button if both states hold.
  if (isLoading(a)) {
    auto* spinner = Gtk::make_managed<Gtk::Spinner>();
    spinner->set_size_request(18, 18);
    spinner->set_valign(Gtk::ALIGN_CENTER);
    spinner->start();
    row->content().pack_start(*spinner, false, false);
  } else if (downloaded) {
    auto* folder = ui::makeIconButton(ui::glyph::folderOpen, 18, translateText("Hiện trong thư mục"));
    folder->set_valign(Gtk::ALIGN_CENTER);
    // On the own bubble's accent the muted grey would hardly show.
    if (auto* glyph = dynamic_cast<Gtk::Label*>(folder->get_child()); glyph && mine) {
      ui::setTextColour(*glyph, ui::status::white.withOpacity(0.9));
    }
    // The handler gets its own copy of the path, so it does not depend on the tile's attachment.
    const std::string path = *a.localPath;
    folder->signal_clicked().connect([path] { openInDesktop(path); });
    row->content().pack_start(*folder, false, false);
  } else {
    // A plain icon without a handler: a click on it reaches the event box and starts the download
    // through activate.
    auto* download = ui::makeColouredIcon(ui::glyph::download, 20, mine ? ui::status::white : p.muted);
    download->set_valign(Gtk::ALIGN_CENTER);
    row->content().pack_start(*download, false, false);
  }
  events->add(*row);
  // The window exists only once the widget is realized, so the cursor cannot be set during the
  // build.
  events->signal_realize().connect([events] {
    if (auto window = events->get_window()) window->set_cursor(Gdk::Cursor::create(events->get_display(), "pointer"));
  });
  events->signal_button_release_event().connect([this](GdkEventButton* event) {
    // Other buttons are left unhandled, so widgets further up can still react to them.
    if (event->button != 1) return false;
    activate();
    return true;
  });
  events->show_all();
  return events;
}

}  // namespace qv::chat
