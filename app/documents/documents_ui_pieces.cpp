/*
 * Turns folder and file records held as JSON into GTK cards, tiles, rows, badges and action menus,
 * along with upload zones, a drop overlay, grids and breadcrumbs. Most pieces are read once from
 * the record while they are built, so a changed record needs a new widget; the action menus
 * instead work out their entries from the stored record when asked. Choices travel back as action
 * ids through the callback given at construction, and nothing here changes a record. Thumbnails
 * work in two stages: a tile painted from the extension first, then a picture fetched and decoded
 * in the background.
 */
#include "app/documents/documents_ui_pieces.h"

#include <gdkmm/general.h>
#include <gdkmm/pixbuf.h>
#include <glibmm/main.h>
#include <gtkmm/button.h>
#include <gtkmm/eventbox.h>
#include <gtkmm/grid.h>
#include <gtkmm/label.h>
#include <gtkmm/menu.h>
#include <gtkmm/overlay.h>
#include <gtkmm/separatormenuitem.h>

#include <cmath>
#include <memory>
#include <utility>

#include "app/core/core_background_task.h"
#include "app/core/core_translate.h"
#include "app/documents/documents_files.h"
#include "app/documents/documents_values.h"
#include "app/ui_kit/ui_kit_blocks.h"
#include "app/ui_kit/ui_kit_choice_card.h"
#include "app/ui_kit/ui_kit_dialogs.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_icons_ai.h"
#include "app/ui_kit/ui_kit_icons_documents.h"
#include "app/ui_kit/ui_kit_paint.h"
#include "app/ui_kit/ui_kit_painted_box.h"
#include "app/ui_kit/ui_kit_text.h"
#include "engine/toolkit/toolkit_accessible.h"
#include "engine/toolkit/toolkit_lifetime.h"
#include "platform/json/platform_json_fields.h"

namespace qv::documents {

using core::translateText;

// Splits a 0xRRGGBB number into channels from 0 to 1, fully opaque; bits above the low 24 are
// dropped. 0xF59E0B gives 245/255, 158/255 and 11/255, about 0.96, 0.62 and 0.04.
ui::AppColor rgbColour(std::uint32_t rgb) {
  return {((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0, 1};
}

namespace {
// The lock badge of a locked folder and the folder chip of the drop overlay.
constexpr std::uint32_t kLockBadgeRgb = 0xF59E0B;
constexpr std::uint32_t kOverlayFolderRgb = 0xF2B33D;
constexpr std::uint32_t kConfidentialRgb = 0xE5484D;
constexpr std::uint32_t kSignedRgb = 0x16A34A;


// Reads a number leniently, so a partial record still gives a card: a value that is not an object,
// a missing key, a null or a string all count as 0. Fractions are cut towards zero, so 3.7 becomes
// 3. The object test comes first because value() throws on other JSON types.
std::int64_t count(const Json& map, const char* key) {
  if (!map.is_object()) return 0;
  const Json& value = map.value(key, Json());
  return value.is_number() ? static_cast<std::int64_t>(value.get<double>()) : 0;
}

// The colour and radius are captured by value because the painter lambda runs on later draws, long
// after the caller's arguments are gone. The palette is ignored, so the tint stays the same colour
// in every theme.
ui::PaintedBox* tinted(const ui::AppColor& colour, double radius, ui::Padding padding) {
  return Gtk::make_managed<ui::PaintedBox>(
      Gtk::ORIENTATION_HORIZONTAL, 4,
      [colour, radius](const ui::AppPalette&) { return ui::BoxDecoration{colour.withOpacity(0.10), ui::status::clear, 0, radius}; },
      padding);
}

// One colour serves for the icon, the words and, at a tenth of its strength, the ground behind
// them, so a new kind of badge needs only one RGB number.
Gtk::Widget* miniBadge(const std::string& label, char32_t glyph, std::uint32_t rgb) {
  const ui::AppColor colour = rgbColour(rgb);
  auto* badge = tinted(colour, 5, ui::Padding{5, 2, 6, 2});
  badge->content().pack_start(*ui::makeColouredIcon(glyph, 10, colour), false, false);
  badge->content().pack_start(*ui::makeColouredText(label, 10.5, 500, colour), false, false);
  badge->set_valign(Gtk::ALIGN_CENTER);
  return badge;
}

}  // namespace

// Builds the menu from two flags. Without can_manage only "open" and "web" are offered. A manager
// of an unlocked folder gets open, edit, lock, delete and web; once it is locked, edit and delete
// disappear and the list is open, lock and web.
std::vector<MenuEntry> folderActionMenuEntries(const Json& folder) {
  const bool manage = isTrue(folder, "can_manage");
  const bool locked = isTrue(folder, "is_locked");
  std::vector<MenuEntry> entries{{"open", ui::glyph::eye, translateText("Mở")}};
  if (manage && !locked) entries.push_back({"edit", ui::glyph::edit, translateText("Đổi tên / màu")});
  // Unlocking and locking share the id "lock", and the two conditions exclude each other, so the
  // menu holds at most one of them. Whoever handles the id has to look at the folder's state to
  // know which way to switch.
  if (manage && locked) entries.push_back({"lock", ui::glyph::lockOpen, translateText("Mở khoá")});
  if (manage && !locked) entries.push_back({"lock", ui::glyph::lock, translateText("Khoá thư mục")});
  if (manage && !locked) entries.push_back({"delete", ui::glyph::trash, translateText("Xoá"), true, true});
  entries.push_back({"web", ui::glyph::richGlobe, translateText("Mở trên web")});
  return entries;
}

// Opening and saving are offered for each file; signing, changing visibility and deleting each
// depend on their own flag, independently of one another. A file that has only can_delete set
// gives open, save and delete.
std::vector<MenuEntry> fileActionMenuEntries(const Json& file) {
  std::vector<MenuEntry> entries{{"open", ui::glyph::eye, translateText("Mở")}};
  if (isTrue(file, "signable")) entries.push_back({"sign", ui::glyph::signature, translateText("Ký số")});
  entries.push_back({"save", ui::glyph::download, translateText("Tải về")});
  if (isTrue(file, "can_edit")) {
    // Icon and label name the state the file would change to, not the one it is in: a confidential
    // file offers "Công khai" with an open lock. The id is "visibility" both ways, so the handler
    // must work out the direction from the file.
    const bool confidential = textOf(file, "visibility") == "confidential";
    entries.push_back({"visibility", confidential ? ui::glyph::lockOpen : ui::glyph::lock,
                       translateText(confidential ? "Công khai" : "Bí mật")});
  }
  if (isTrue(file, "can_delete")) entries.push_back({"delete", ui::glyph::trash, translateText("Xoá"), true, true});
  return entries;
}

// ---- FileThumbnail

namespace {

// The kind's tile or the picture, painted.
// Painted into its parent's window: a window of its own for each of a list's rows would cost
// their first frame, and presses go on to the tile or row it stands in.
class ThumbnailArea : public Gtk::Widget {
 public:
  // size 0: as wide as it is given, 4:3 (the preview of a file tile).
  ThumbnailArea(std::string extension, int size, Glib::RefPtr<Gdk::Pixbuf> picture)
      : extension_(std::move(extension)), size_(size), picture_(std::move(picture)) {
    set_has_window(false);
    if (size > 0) {
      // A fixed tile is centred so that a taller or wider parent does not stretch it; the flexible
      // one asks for spare width instead and derives its height from what it gets.
      set_size_request(size, size);
      set_halign(Gtk::ALIGN_CENTER);
      set_valign(Gtk::ALIGN_CENTER);
    } else {
      set_hexpand(true);
    }
  }

 protected:
  // GTK calls the height-for-width method below in a useful way only when this mode is announced.
  // Without it the flexible preview would be laid out from its plain preferred height and lose its
  // 4:3 shape.
  Gtk::SizeRequestMode get_request_mode_vfunc() const override {
    return size_ > 0 ? Gtk::Widget::get_request_mode_vfunc() : Gtk::SIZE_REQUEST_HEIGHT_FOR_WIDTH;
  }
  void get_preferred_width_vfunc(int& minimum, int& natural) const override {
    if (size_ > 0) return Gtk::Widget::get_preferred_width_vfunc(minimum, natural);
    minimum = 60;
    natural = 160;
  }
  void get_preferred_height_for_width_vfunc(int width, int& minimum, int& natural) const override {
    if (size_ > 0) return Gtk::Widget::get_preferred_height_for_width_vfunc(width, minimum, natural);
    // Integer arithmetic, rounded down: a width of 160 gives 120, and 61 gives 45. Minimum and
    // natural are equal, so the layout has no room to squash the shape.
    minimum = natural = width * 3 / 4;
  }
  void get_preferred_height_vfunc(int& minimum, int& natural) const override {
    if (size_ > 0) return Gtk::Widget::get_preferred_height_vfunc(minimum, natural);
    // Used when GTK asks for a height before it has a width; 120 is what the natural width of 160
    // gives at 4:3.
    minimum = natural = 120;
  }

  // GTK has already moved the context to the widget's corner, so drawing starts at 0, 0 even
  // without a window of its own. The rounded path made first serves either as the clip for the
  // picture or as the shape filled with the tint.
  bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override {
    const double w = get_allocated_width(), h = get_allocated_height();
    // The glyph and the extension are sized by the square the tile would be.
    const double side = size_ > 0 ? size_ : std::min(w, h);
    const FileKindLook look = fileKindOf(extension_);
    const ui::AppColor colour = rgbColour(look.rgb);
    ui::roundedRect(cr, 0, 0, w, h, 8);
    if (picture_) {
      cr->save();
      cr->clip();
      // Taking the larger ratio makes the picture cover the whole area and crops the excess
      // evenly. A 480x240 picture in 160x120 has ratios 0.33 and 0.5: at 0.5 it is 240 wide, so it
      // starts at -40 and loses 40 pixels on each side.
      const double scale = std::max(w / picture_->get_width(), h / picture_->get_height());
      // The move has to come before the scaling, because its offsets are in widget pixels; after
      // scale() they would be multiplied by the factor too.
      cr->translate((w - picture_->get_width() * scale) / 2, (h - picture_->get_height() * scale) / 2);
      cr->scale(scale, scale);
      Gdk::Cairo::set_source_pixbuf(cr, picture_, 0, 0);
      cr->paint();
      // Undoes the clip, the move and the scaling together, so whatever is drawn with this context
      // next is unaffected.
      cr->restore();
      return true;
    }
    ui::setSource(cr, colour.withOpacity(0.10));
    cr->fill();
    ui::drawCentredIcon(*this, cr, look.glyph, w / 2, h / 2, 0.4 * side, colour);
    // Below 60 pixels there is no room for the words, so the 38 pixel tile of a list row shows the
    // glyph alone. showsExtension() repeats this limit and must change along with it.
    if (side >= 60 && !extension_.empty()) {
      std::string upper = extension_;
      // The cast to unsigned char is required: toupper() is undefined for negative values, which
      // bytes of non-ASCII text become where char is signed.
      for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      // 10 pt is 13.3 px; its centre sits half a line above the bottom edge's mark.
      const double sizePx = 10 * 4.0 / 3.0;
      // The distance from the bottom grows with the tile. With a side and height of 120 the text
      // centre lies at 120 - 14.4 - 6.7, about 99.
      ui::drawCentredText(*this, cr, upper, w / 2, h - 0.12 * side - sizePx / 2, sizePx, 500, colour);
    }
    return true;
  }

 private:
  std::string extension_;
  int size_;
  Glib::RefPtr<Gdk::Pixbuf> picture_;
};

}  // namespace

// A size of 0 means no fixed size: the widget takes the width it is given, and the painted area
// inside sets the height. The same 0 is handed on to that area in build().
FileThumbnail::FileThumbnail(Json file, int size) : file_(std::move(file)), size_(size) {
  if (size > 0) set_size_request(size, size);
  set_hexpand(size == 0);
}

// Answers whether the painted tile carries the extension as text, by the same rules as
// ThumbnailArea's drawing: no picture loaded, a shorter side of at least 60 and a non-empty
// extension. For the flexible size the result depends on the current allocation, so it can change
// after a resize.
bool FileThumbnail::showsExtension() const {
  const int side = size_ > 0 ? size_ : std::min(get_allocated_width(), get_allocated_height());
  return !picture_ && side >= 60 && !textOf(file_, "ext").empty();
}

void FileThumbnail::firstShown() {
  // A record without a thumbnail never starts the loading chain and keeps its painted tile for
  // good.
  if (textOf(file_, "thumb").empty()) return;
  // Asked once the frame that shows the row is drawn: the kind's tile stands in meanwhile, and
  // a long list's first rows never wait on their pictures.
  Glib::signal_idle().connect_once(whileAlive(*this, [this] { loadPicture(); }), Glib::PRIORITY_LOW);
}

// Runs in three steps: ask for the picture's file, decode it in the background, then store the
// result and rebuild. Each callback that touches this widget is wrapped in whileAlive, since a row
// may be destroyed while a step is pending. Without a scope, a path or a decodable picture the
// chain just ends.
void FileThumbnail::loadPicture() {
  Scope* scope = findScope();
  if (!scope) return;
  loadFileThumbnail(*scope, file_, whileAlive(*this, [this](std::optional<std::string> path) {
    // The decoding lambda captures the path and a plain size instead of the widget, because it
    // runs on another thread where GTK objects must not be touched. It decodes to a box twice the
    // shown size with the proportions kept: 38 gives at most 76x76, and the flexible preview,
    // counted as 240, at most 480x480.
    if (!path) return;
    // Decoded off the interface thread; a file that is no picture keeps the kind's tile.
    core::runInBackground<Glib::RefPtr<Gdk::Pixbuf>>(
        [path = *path, size = size_ > 0 ? size_ : 240] { return Gdk::Pixbuf::create_from_file(path, size * 2, size * 2, true); },
        whileAlive(*this, [this, path = *path](Glib::RefPtr<Gdk::Pixbuf>& pixbuf) {
          if (!pixbuf) return;
          // Both fields are set before markDirty(), since build() hands over the pixbuf only when
          // picture_ is set. Setting just one of them would leave the tile without its picture.
          picture_ = path;
          pixbuf_ = pixbuf;
          markDirty();
        }),
        [](const std::string&) {});
  }));
}

Gtk::Widget* FileThumbnail::build() {
  return Gtk::make_managed<ThumbnailArea>(textOf(file_, "ext"), size_, picture_ ? pixbuf_ : Glib::RefPtr<Gdk::Pixbuf>());
}

// Returns a row even when neither badge applies, so callers can pack or overlay the result without
// a null check. A file that is both confidential and signed shows both, confidential first.
Gtk::Widget* buildFileBadges(const Json& file) {
  auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 4);
  if (textOf(file, "visibility") == "confidential") row->pack_start(*miniBadge(translateText("Bí mật"), ui::glyph::lock, kConfidentialRgb), false, false);
  if (isTrue(file, "is_signed")) row->pack_start(*miniBadge(translateText("Đã ký số"), ui::glyph::signature, kSignedRgb), false, false);
  row->set_valign(Gtk::ALIGN_CENTER);
  return row;
}

// ---- FolderCard

FolderCard::FolderCard(Json folder, std::function<void()> onOpen, ActionCallback onAction)
    : ui::HoverRegion(textOf(folder, "name"), AccessibleRole::pushButton, std::move(onOpen)), folder_(std::move(folder)) {
  // Reads from folder_, not from the parameter, which the initialiser list has already moved from.
  // The base class is initialised before the member, which is why the name could still be taken
  // from the parameter there.
  const ui::AppColor colour = rgbColour(folderColor(folder_.value("color", Json())));
  auto* card = Gtk::make_managed<ui::ChoiceCard>(
      Gtk::ORIENTATION_HORIZONTAL, 12,
      [](const ui::AppPalette& p) { return ui::BoxDecoration{p.surface, p.border, 1, 12}; },
      [colour](const ui::AppPalette& p) {
        return ui::BoxDecoration{p.surface, colour.withOpacity(0.6), 1, 12, {colour.withOpacity(0.14), 4, 14}};
      },
      false, false, ui::Padding{14, 12, 8, 12}, 120);
  auto* glyph = Gtk::make_managed<Gtk::Overlay>();
  // An overlay has a window of its own: without these its presses would skip the card's tap.
  glyph->add_events(Gdk::BUTTON_PRESS_MASK | Gdk::BUTTON_RELEASE_MASK);
  glyph->add(*ui::makeColouredIcon(ui::glyph::folderFilled, 40, colour));
  if (isTrue(folder_, "is_locked")) {
    auto* badge = Gtk::make_managed<ui::PaintedBox>(
        Gtk::ORIENTATION_HORIZONTAL, 0, [](const ui::AppPalette& p) { return ui::BoxDecoration{p.surface, ui::status::clear, 0, 9}; },
        ui::Padding{2, 2, 2, 2});
    badge->content().pack_start(*ui::makeColouredIcon(ui::glyph::lock, 11, rgbColour(kLockBadgeRgb)), false, false);
    badge->set_halign(Gtk::ALIGN_END);
    badge->set_valign(Gtk::ALIGN_END);
    badge->set_name("folder-lock-badge");
    glyph->add_overlay(*badge);
  }
  card->content().pack_start(*glyph, false, false);
  auto* words = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 3);
  words->set_valign(Gtk::ALIGN_CENTER);
  auto* name = ui::makeText(textOf(folder_, "name"), 14, 500, "qv-fg-text", true);
  name->set_xalign(0);
  words->pack_start(*name, false, false);
  std::string stats;
  // Subfolders are mentioned only when there are some, while files and size are shown even at
  // zero. With 2 subfolders and 5 files the line begins "2 thư mục · 5 file · "; without
  // subfolders it begins "5 file · ".
  if (count(folder_, "sub_count") > 0) stats = std::to_string(count(folder_, "sub_count")) + " thư mục · ";
  stats += std::to_string(count(folder_, "file_count")) + " file · " + formatFileSize(count(folder_, "total_size"));
  auto* line = ui::makeText(stats, 12, 400, "qv-fg-muted", true);
  line->set_xalign(0);
  words->pack_start(*line, false, false);
  words->set_size_request(0, -1);
  card->content().pack_start(*words, true, true);
  // The entries are computed from folder_ by a callback instead of being passed as a finished
  // list. It captures this, which is sound because the button is a child of the card. This is the
  // last use of onAction, so it can be moved.
  menu_ = buildActionMenuButton([this] { return folderActionMenuEntries(folder_); }, std::move(onAction));
  menu_->set_name("folder-card-menu");
  card->content().pack_start(*menu_, false, false);
  add(*card);
  // Hovering borrows the card's chosen look, the coloured border with a shadow, so "chosen" means
  // no lasting selection here.
  setOnHoverChanged([card](bool hovered) { card->setChosen(hovered); });
}

// ---- FileTile

FileTile::FileTile(Json file, ActionCallback onAction, bool showFolderPath)
    : ui::HoverRegion(textOf(file, "name"), AccessibleRole::pushButton, [onAction] { onAction("open"); }),
      file_(std::move(file)) {
  auto* card = Gtk::make_managed<ui::ChoiceCard>(
      Gtk::ORIENTATION_VERTICAL, 6,
      [](const ui::AppPalette& p) { return ui::BoxDecoration{p.surface, p.border, 1, 12}; },
      [](const ui::AppPalette& p) { return ui::BoxDecoration{p.surface, p.accent.withOpacity(0.5), 1, 12}; }, false,
      false, ui::Padding{8, 8, 8, 10}, 120);
  auto* preview = Gtk::make_managed<Gtk::Overlay>();
  // An overlay has a window of its own: without these its presses would skip the tile's tap.
  preview->add_events(Gdk::BUTTON_PRESS_MASK | Gdk::BUTTON_RELEASE_MASK);
  // Size 0 selects the flexible 4:3 preview, which follows the tile's width as the grid's columns
  // change.
  auto* thumbnail = Gtk::make_managed<FileThumbnail>(file_, 0);
  preview->add(*thumbnail);
  auto* badges = buildFileBadges(file_);
  badges->set_halign(Gtk::ALIGN_START);
  badges->set_valign(Gtk::ALIGN_START);
  badges->set_margin_start(6);
  badges->set_margin_top(6);
  preview->add_overlay(*badges);
  auto* plate = Gtk::make_managed<ui::PaintedBox>(
      Gtk::ORIENTATION_HORIZONTAL, 0,
      [](const ui::AppPalette& p) { return ui::BoxDecoration{p.surface.withOpacity(0.92), ui::status::clear, 0, 16}; });
  // onAction is copied here, not moved, because the popup handler at the end of the constructor
  // captures it as well.
  menu_ = buildActionMenuButton([this] { return fileActionMenuEntries(file_); }, onAction);
  menu_->set_name("file-tile-menu");
  plate->content().pack_start(*menu_, false, false);
  plate->set_halign(Gtk::ALIGN_END);
  plate->set_valign(Gtk::ALIGN_START);
  plate->set_margin_end(4);
  plate->set_margin_top(4);
  // Shown whole now and hidden, so showing it later shows its button too.
  plate->show_all();
  plate->hide();
  // Has to come after show_all(), which skips a widget with this flag set and would leave the
  // button inside hidden. From here on, a show_all() on a parent no longer reveals the plate, and
  // only showPlate decides.
  plate->set_no_show_all(true);
  preview->add_overlay(*plate);
  card->content().pack_start(*preview, false, false);
  auto* name = ui::makeText(textOf(file_, "name"), 13, 500, "qv-fg-text", true);
  name->set_xalign(0);
  // GtkLabel obeys a line limit only when it both wraps and ellipsizes, so the wrapping below
  // belongs to this call. Breaking inside words as a last resort keeps a long file name without
  // spaces within the tile.
  name->set_lines(2);
  name->set_line_wrap(true);
  name->set_line_wrap_mode(Pango::WRAP_WORD_CHAR);
  card->content().pack_start(*name, false, false);
  const std::string path = textOf(file_, "folder_path");
  // The folder path replaces size and uploader when it is asked for and known. A file with an
  // empty path falls back to the usual line, so the caption is not left blank.
  const std::string meta = showFolderPath && !path.empty()
                               ? path
                               : formatFileSize(fileSizeOf(file_)) + " · " + textOf(file_, "uploaded_by");
  auto* metaLine = ui::makeText(meta, 11.5, 400, "qv-fg-muted", true);
  metaLine->set_xalign(0);
  card->content().pack_start(*metaLine, false, false);
  add(*card);
  // The menu button shows while the pointer is over the tile or the tile has the keyboard.
  const auto showPlate = [this, plate] { plate->set_visible(hovered() || has_focus()); };
  setOnHoverChanged([card, showPlate](bool hovered) {
    card->setChosen(hovered);
    showPlate();
  });
  signal_focus_in_event().connect([showPlate](GdkEventFocus*) {
    showPlate();
    // Returning false lets the event go on to the other handlers, so the tile only listens to
    // focus and does not take it over.
    return false;
  });
  signal_focus_out_event().connect([showPlate](GdkEventFocus*) {
    showPlate();
    return false;
  });
  // The menu key or Shift+F10 pops the menu; under the tile while its button is not placed yet.
  signal_popup_menu().connect([this, onAction] {
    // A button whose plate is hidden is not mapped and gives a menu no place to attach to, hence
    // the second way that anchors the same entries to the tile. Both lead to the same onAction.
    if (menu_->get_mapped()) {
      menu_->clicked();
    } else {
      popEntryMenu(*this, fileActionMenuEntries(file_), onAction);
    }
    return true;
  });
}

// ---- LibraryFileRow

LibraryFileRow::LibraryFileRow(Json file, ActionCallback onAction, bool compact, bool search)
    : ui::HoverRegion(textOf(file, "name"), AccessibleRole::pushButton, [onAction] { onAction("open"); }),
      file_(std::move(file)) {
  // The row is filled from file_, since the parameter has been moved from by now. Thumbnail, words
  // and menu are present in each layout; only the size and download columns depend on compact.
  auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 12);
  row->set_margin_start(12);
  row->set_margin_end(6);
  row->set_margin_top(8);
  row->set_margin_bottom(8);
  row->pack_start(*Gtk::make_managed<FileThumbnail>(file_, 38), false, false);
  auto* words = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 3);
  words->set_valign(Gtk::ALIGN_CENTER);
  auto* top = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 6);
  auto* name = ui::makeText(textOf(file_, "name"), 13.5, 500, "qv-fg-text", true);
  name->set_xalign(0);
  top->pack_start(*name, false, true);
  top->pack_start(*buildFileBadges(file_), false, false);
  words->pack_start(*top, false, false);
  const std::string path = textOf(file_, "folder_path");
  // In search results the folder path tells where a hit lies and takes the place of uploader and
  // date; an empty path falls back to those. A compact row puts the size in front, as "size ·
  // path" or "size · uploader · date".
  std::string meta = search && !path.empty() ? path : textOf(file_, "uploaded_by") + " · " + textOf(file_, "uploaded_at");
  if (compact) meta = formatFileSize(fileSizeOf(file_)) + " · " + meta;
  auto* metaLine = ui::makeText(meta, 11.5, 400, "qv-fg-muted", true);
  metaLine->set_xalign(0);
  words->pack_start(*metaLine, false, false);
  words->set_size_request(0, -1);
  row->pack_start(*words, true, true);
  // The wide layout moves the size out of the caption into a column of its own. The requested
  // widths, 90 and 70, are minimums that keep the columns aligned from row to row as long as the
  // text fits.
  if (!compact) {
    auto* size = ui::makeText(formatFileSize(fileSizeOf(file_)), 12.5, 400, "qv-fg-muted", true);
    size->set_xalign(1);
    size->set_size_request(90, -1);
    row->pack_start(*size, false, false);
    auto* downloads = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 4);
    downloads->set_size_request(70, -1);
    downloads->set_tooltip_text(translateText("Lượt tải"));
    downloads->pack_start(*ui::makeIcon(ui::glyph::download, 14, "qv-fg-muted"), false, false);
    downloads->pack_start(*ui::makeText(std::to_string(count(file_, "download_count")), 12.5, 400, "qv-fg-muted"), false, false);
    downloads->set_halign(Gtk::ALIGN_END);
    row->pack_start(*downloads, false, false);
  }
  // Moving onAction is fine here: the base class's press handler took its own copy before this
  // body ran.
  auto* menu = buildActionMenuButton([this] { return fileActionMenuEntries(file_); }, std::move(onAction));
  menu->set_name("file-row-menu");
  row->pack_start(*menu, false, false);
  // Unlike on a file tile, the menu button of a row is never hidden on its own here, so the
  // keyboard can press it directly without a fallback.
  signal_popup_menu().connect([menu] {
    menu->clicked();
    return true;
  });
  add(*row);
}

// ---- Small pieces

namespace {

// A dashed rounded outline in the border colour (1.2 px, dashes of 5 every 9, radius 12).
class DashedZone : public Gtk::Box {
 public:
  DashedZone() : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 4) { set_app_paintable(true); }

 protected:
  bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override {
    const ui::AppPalette& palette = ui::AppPalette::of(*this);
    const double w = get_allocated_width(), h = get_allocated_height();
    // A stroke lies half on each side of its path. The inset of 0.6 is half the 1.2 line width,
    // which keeps the outer half inside the widget instead of cut off at the edge.
    ui::roundedRect(cr, 0.6, 0.6, w - 1.2, h - 1.2, 12);
    ui::setSource(cr, palette.border);
    cr->set_line_width(1.2);
    cr->set_dash(std::vector<double>{5, 4}, 0);
    cr->stroke();
    // The base class draws the children, so it runs last and they end up above the outline.
    return Gtk::Box::on_draw(cr);
  }
};

}  // namespace

// The two switches are independent: enabled picks the name, the icon and the size-limit line,
// while onTap alone decides whether the zone can be pressed. A given text is shown as it is, so
// the caller translates it; a height of 0 or less leaves the natural height.
Gtk::Widget* buildUploadDropZone(bool enabled, std::function<void()> onTap, const std::optional<std::string>& text,
                                 int height) {
  auto* zone = Gtk::make_managed<DashedZone>();
  zone->set_name(enabled ? "upload-drop-zone" : "upload-drop-zone-disabled");
  auto* inner = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 6);
  inner->set_valign(Gtk::ALIGN_CENTER);
  inner->set_halign(Gtk::ALIGN_CENTER);
  inner->set_margin_top(24);
  inner->set_margin_bottom(24);
  inner->set_margin_start(16);
  inner->set_margin_end(16);
  inner->pack_start(*ui::makeIcon(enabled ? ui::glyph::upload : ui::glyph::folderOpen, 28, "qv-fg-muted"), false, false);
  auto* main = ui::makeText(text.value_or(translateText("Kéo thả file hoặc cả thư mục vào đây, hoặc bấm để chọn")), 13,
                            500, "qv-fg-text", false);
  main->set_line_wrap(true);
  main->set_justify(Gtk::JUSTIFY_CENTER);
  inner->pack_start(*main, false, false);
  if (enabled) inner->pack_start(*ui::makeText(translateText("Tối đa 200MB/file"), 11.5, 400, "qv-fg-muted"), false, false);
  zone->pack_start(*inner, true, true);
  if (height > 0) zone->set_size_request(-1, height);
  // Without a callback the bare zone is returned, so it is not announced as a button that does
  // nothing. Otherwise the visible text also serves as the button's accessible name.
  if (!onTap) return zone;
  auto* region = Gtk::make_managed<ui::HoverRegion>(main->get_text(), AccessibleRole::pushButton, std::move(onTap));
  region->add(*zone);
  return region;
}

Gtk::Widget* buildSectionCountHeader(const std::string& title, std::size_t n) {
  auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  row->set_margin_bottom(10);
  auto* label = ui::makeText(title, 11, 500, "qv-fg-muted");
  ui::setFont(*label, 11, 500, nullptr, 0.8);
  label->set_line_wrap(false);
  label->set_ellipsize(Pango::ELLIPSIZE_NONE);
  row->pack_start(*label, false, false);
  auto* pill = Gtk::make_managed<ui::PaintedBox>(
      Gtk::ORIENTATION_HORIZONTAL, 0,
      [](const ui::AppPalette& p) { return ui::BoxDecoration{p.accent.withOpacity(0.06), ui::status::clear, 0, 8}; },
      ui::Padding{7, 1, 7, 1});
  pill->content().pack_start(*ui::makeText(std::to_string(n), 11, 500, "qv-fg-muted"), false, false);
  pill->set_valign(Gtk::ALIGN_CENTER);
  label->set_valign(Gtk::ALIGN_CENTER);
  row->pack_start(*pill, false, false);
  return row;
}

// The selected state is fixed while the chip is built: it sets the card's look and the label's
// colour and weight. Nothing here updates it on a press, so the caller has to build the chip anew
// once the selection has changed.
Gtk::Widget* buildTypeFilterChip(const std::string& label, const ui::AppColor& colour, bool selected,
                                 std::function<void()> onTap) {
  auto* region = Gtk::make_managed<ui::HoverRegion>(label, AccessibleRole::toggleButton, std::move(onTap));
  auto* card = Gtk::make_managed<ui::ChoiceCard>(
      Gtk::ORIENTATION_HORIZONTAL, 6,
      [](const ui::AppPalette& p) { return ui::BoxDecoration{p.surface, p.border, 1, 16}; },
      [colour](const ui::AppPalette&) { return ui::BoxDecoration{colour.withOpacity(0.10), colour.withOpacity(0.6), 1, 16}; },
      selected, selected, ui::Padding{10, 5, 12, 5}, 120);
  auto* mark = Gtk::make_managed<ui::PaintedBox>(
      Gtk::ORIENTATION_HORIZONTAL, 0, [colour](const ui::AppPalette&) { return ui::BoxDecoration{colour, ui::status::clear, 0, 2}; });
  mark->set_size_request(8, 8);
  mark->set_valign(Gtk::ALIGN_CENTER);
  card->content().pack_start(*mark, false, false);
  Gtk::Label* name = selected ? ui::makeColouredText(label, 12.5, 500, colour, false)
                              : ui::makeText(label, 12.5, 400, "qv-fg-text", false);
  // The strip scrolls: a chip keeps its whole label on one line.
  name->set_line_wrap(false);
  name->set_ellipsize(Pango::ELLIPSIZE_NONE);
  card->content().pack_start(*name, false, false);
  region->add(*card);
  region->set_valign(Gtk::ALIGN_CENTER);
  return region;
}

// Fills the grid row by row. With 3 columns the tile at index 4 goes to column 4 % 3 = 1 and row 4
// / 3 = 1. The number of columns must be positive, since it is the divisor. The pointers must not
// be null, and each tile must not have a parent yet.
Gtk::Widget* buildCardGrid(int columns, const std::vector<Gtk::Widget*>& tiles) {
  auto* grid = Gtk::make_managed<Gtk::Grid>();
  grid->set_row_spacing(12);
  grid->set_column_spacing(12);
  grid->set_column_homogeneous(true);
  for (std::size_t i = 0; i < tiles.size(); ++i) {
    tiles[i]->set_hexpand(true);
    grid->attach(*tiles[i], static_cast<int>(i % columns), static_cast<int>(i / columns));
  }
  // Short last rows keep their tiles at the column width.
  for (std::size_t i = tiles.size(); i < static_cast<std::size_t>(columns); ++i) {
    auto* filler = Gtk::make_managed<Gtk::Box>();
    filler->set_hexpand(true);
    grid->attach(*filler, static_cast<int>(i), 0);
  }
  return grid;
}

namespace {

// Passes every pointer event through: its window takes no input.
class PassThroughBox : public Gtk::EventBox {
 public:
  PassThroughBox() {
    set_above_child(false);
    // The box needs a window of its own. With an invisible one, get_window() would return the
    // parent's window, and the empty input shape set on realizing would shut off input there.
    set_visible_window(true);
    set_app_paintable(true);
  }

 protected:
  void on_realize() override {
    // The base class creates the window, so the calls below can only follow it. Realizing again
    // makes a new window, which is why this is done here and not in the constructor.
    Gtk::EventBox::on_realize();
    if (auto window = get_window()) window->set_pass_through(true);
    // An empty input shape: the drop and the pointer reach what lies underneath.
    if (auto window = get_window()) {
      auto region = Cairo::Region::create();
      gdk_window_input_shape_combine_region(window->gobj(), region->cobj(), 0, 0);
    }
  }
  bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override {
    const ui::AppPalette& palette = ui::AppPalette::of(*this);
    // Paints the page colour as a veil that lets 18% of what lies underneath show through, and
    // does so before the children so that the card stays clear of it.
    ui::setSource(cr, palette.page.withOpacity(0.82));
    cr->paint();
    return Gtk::EventBox::on_draw(cr);
  }
};

}  // namespace

// With a target the overlay names the folder that will receive the drop; without one it says that
// dropped folders are created at the root. Title and hint both follow this choice and must stay in
// step. The target's name is shown untranslated, as it is the user's own text.
Gtk::Widget* buildDropOverlay(const std::optional<std::string>& target) {
  auto* overlay = Gtk::make_managed<PassThroughBox>();
  overlay->set_name("documents-drop-overlay");
  auto* card = Gtk::make_managed<ui::PaintedBox>(
      Gtk::ORIENTATION_VERTICAL, 10,
      [](const ui::AppPalette& p) {
        return ui::BoxDecoration{p.surface, p.accent.withOpacity(0.55), 1.5, 10, {ui::status::black.withOpacity(0.12), 6, 24}};
      },
      ui::Padding{28, 24, 28, 24});
  card->set_halign(Gtk::ALIGN_CENTER);
  card->set_valign(Gtk::ALIGN_CENTER);
  card->set_size_request(std::min(420, 360), -1);
  auto* circle = Gtk::make_managed<ui::PaintedBox>(
      Gtk::ORIENTATION_HORIZONTAL, 0,
      [](const ui::AppPalette& p) { return ui::BoxDecoration{p.accent.withOpacity(0.10), ui::status::clear, 0, 28}; },
      ui::Padding{14, 14, 14, 14});
  circle->content().pack_start(*ui::makeIcon(ui::glyph::upload, 28, "qv-fg-accent"), false, false);
  circle->set_halign(Gtk::ALIGN_CENTER);
  card->content().pack_start(*circle, false, false);
  auto* title = ui::makeText(translateText(target ? "Thả để tải vào" : "Thả thư mục để tải lên"), 16, 500, "qv-fg-text");
  card->content().pack_start(*title, false, false);
  if (target) {
    auto* chip = Gtk::make_managed<ui::PaintedBox>(
        Gtk::ORIENTATION_HORIZONTAL, 6,
        [](const ui::AppPalette& p) { return ui::BoxDecoration{p.accent.withOpacity(0.08), ui::status::clear, 0, 8}; },
        ui::Padding{10, 4, 10, 4});
    chip->content().pack_start(*ui::makeColouredIcon(ui::glyph::folderFilled, 15, rgbColour(kOverlayFolderRgb)), false, false);
    chip->content().pack_start(*ui::makeText(*target, 13, 500, "qv-fg-accent", true), false, false);
    chip->set_halign(Gtk::ALIGN_CENTER);
    card->content().pack_start(*chip, false, false);
  }
  auto* hint = ui::makeText(translateText(target ? "Nhận file và cả thư mục — thư mục con được giữ nguyên cấu trúc."
                                                 : "Mỗi thư mục được tạo ở thư mục gốc, giữ nguyên thư mục con và file bên trong."),
                            12.5, 400, "qv-fg-muted", false);
  hint->set_line_wrap(true);
  hint->set_justify(Gtk::JUSTIFY_CENTER);
  hint->set_max_width_chars(44);
  card->content().pack_start(*hint, false, false);
  overlay->add(*card);
  return overlay;
}

Gtk::Widget* buildFolderBreadcrumb(const std::vector<Json>& path, std::function<void(const std::string&)> onOpen,
                                   const std::string& fallback) {
  // An empty path gives a plain label with the fallback text: no links, no scrolling, and onOpen
  // is dropped unused.
  if (path.empty()) {
    auto* label = ui::makeText(fallback, 12.5, 400, "qv-fg-muted", true);
    label->set_xalign(0);
    return label;
  }
  // The links share one callback through this pointer, which keeps it alive until the last of them
  // is destroyed. The helper below may capture by reference because it is used only within this
  // function, but the press handlers outlive it and so hold the pointer and the id by value.
  auto open = std::make_shared<std::function<void(const std::string&)>>(std::move(onOpen));
  auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 4);
  auto link = [&](const std::string& label, const std::string& id) {
    auto* region = Gtk::make_managed<ui::HoverRegion>(label, AccessibleRole::link, [open, id] { (*open)(id); });
    region->add(*ui::makeText(label, 12.5, 500, "qv-fg-accent"));
    row->pack_start(*region, false, false);
  };
  link(translateText("Thư mục gốc"), "");
  for (std::size_t i = 0; i < path.size(); ++i) {
    row->pack_start(*ui::makeIcon(ui::glyph::chevronRight, 13, "qv-fg-muted"), false, false);
    const std::string name = textOf(path[i], "name");
    // The last entry is the folder already open, so it is plain text. A path of A, B, C gives the
    // root, A and B as links, then C as a label, with an arrow before each of the three.
    if (i + 1 < path.size()) {
      link(name, textOf(path[i], "id"));
    } else {
      row->pack_start(*ui::makeText(name, 12.5, 400, "qv-fg-muted"), false, false);
    }
  }
  return ui::buildHorizontalScrollArea(row, 0, ui::HorizontalBar::overContent);
}

// Returns the button without a click handler, which the caller connects. The filled flag picks the
// text colour and the style class together, so that the words stay readable on their ground.
Gtk::Button* buildDocumentsTextButton(const std::string& label, char32_t glyph, bool filled) {
  auto* button = Gtk::make_managed<Gtk::Button>();
  auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 6);
  row->pack_start(*ui::makeIcon(glyph, 16, filled ? "qv-fg-on-accent" : "qv-fg-accent"), false, false);
  row->pack_start(*ui::makeText(label, 13, 500, filled ? "qv-fg-on-accent" : "qv-fg-accent"), false, false);
  button->add(*row);
  button->get_style_context()->add_class(filled ? "qv-filled-button" : "qv-outlined-button");
  // The button's child is a box and not a plain label, so the name for screen readers is set
  // explicitly.
  setAccessible(*button, label, AccessibleRole::pushButton);
  button->set_valign(Gtk::ALIGN_CENTER);
  return button;
}

}  // namespace qv::documents
