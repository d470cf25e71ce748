/*
 * Shows a modal image picker: a header with search and upload, a set of tabs, a grid of tiles, and
 * a footer with alt text, a link field and the buttons. Control runs in a circle: widgets pass
 * input to model_, the model reports through its changed callback, and refresh brings the widgets
 * into line on an idle turn. The parts of refresh remember what they last showed and rebuild on a
 * difference. Tiles read their chosen state from the model while drawing. The confirmed list
 * leaves as JSON, which pickedImagesOf turns into plain structs.
 */
#include "app/editor/tools/editor_image_library_dialog.h"

#include <gdkmm/general.h>
#include <gtkmm/drawingarea.h>
#include <gtkmm/grid.h>
#include <gtkmm/label.h>
#include <gtkmm/overlay.h>
#include <gtkmm/scrolledwindow.h>
#include <gtkmm/spinner.h>

#include <algorithm>
#include <cmath>

#include "app/core/core_text_trim.h"
#include "app/core/core_translate.h"
#include "app/editor/tools/editor_rich_icons.h"
#include "app/ui_kit/ui_kit_dialogs.h"
#include "app/ui_kit/ui_kit_hover.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_network_picture.h"
#include "app/ui_kit/ui_kit_paint.h"
#include "app/ui_kit/ui_kit_painted_box.h"
#include "app/ui_kit/ui_kit_rich_controls.h"
#include "app/ui_kit/ui_kit_rich_field.h"
#include "app/ui_kit/ui_kit_search_box.h"
#include "app/ui_kit/ui_kit_text.h"
#include "app/ui_kit/ui_kit_wrap_row.h"
#include "engine/toolkit/toolkit_accessible.h"
#include "engine/toolkit/toolkit_keyed.h"
#include "engine/toolkit/toolkit_lifetime.h"

namespace qv::editor {

using core::translateText;
using nlohmann::json;

namespace {

constexpr int kSidebarWidth = 210;
constexpr int kGap = 10;
constexpr int kGridPad = 16;
// Width over height: a tile 170 px wide is 185 px high.
constexpr double kTileRatio = 0.92;
// Taken off the tile's height for the name and info line before the picture gets the rest.
constexpr int kTileTextHeight = 42;
constexpr int kOneRowFooterWidth = 960;
// Must equal the value of the second segment in buildFooter, since the callback and refreshFooter
// compare and set the control by this string.
const std::string kGalleryChoice = "gallery";

// A missing key and a null both give "". A value that is not a string is written out as JSON, so a
// numeric id 42 reads as "42".
std::string textOf(const json& map, const char* key) {
  const auto it = map.find(key);
  if (it == map.end() || it->is_null()) return {};
  return it->is_string() ? it->get<std::string>() : it->dump();
}

// Strict on type: 1 or "true" counts as false. The type check also matters because get<bool>
// throws on a value that is not a boolean.
bool isTrue(const json& map, const char* key) {
  const auto it = map.find(key);
  return it != map.end() && it->is_boolean() && it->get<bool>();
}

// The dialog's own surface: the border colour at its edge, the surface inside, 16 px corners.
class Surface : public Gtk::Box {
 public:
  Surface() : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 0) { set_app_paintable(true); }

 protected:
  // The border is a full rounded shape with the surface laid over it one pixel further in, which
  // leaves a one-pixel ring. The radius shrinks from 16 to 15 so that the two curves stay
  // parallel.
  bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override {
    const ui::AppPalette& palette = ui::AppPalette::of(*this);
    const double w = get_allocated_width(), h = get_allocated_height();
    ui::setSource(cr, ui::atOpacity(palette.border, 0.6));
    ui::roundedRect(cr, 0, 0, w, h, 16);
    cr->fill();
    ui::setSource(cr, palette.surface);
    ui::roundedRect(cr, 1, 1, w - 2, h - 2, 15);
    // The path is kept after filling so that it can serve as the clip: children drawn afterwards
    // cannot paint over the rounded corners.
    cr->fill_preserve();
    cr->clip();
    return Gtk::Box::on_draw(cr);
  }
};

class Divider : public Gtk::DrawingArea {
 public:
  // One pixel across the line; the -1 requests no length, so the container it is packed in
  // stretches it.
  explicit Divider(bool vertical) { set_size_request(vertical ? 1 : -1, vertical ? -1 : 1); }

 protected:
  bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override {
    ui::setSource(cr, ui::AppPalette::of(*this).border);
    cr->paint();
    return true;
  }
};

// The 32 px badge of the header: teal at 14 % behind the teal glyph.
class Badge : public Gtk::Box {
 public:
  Badge() {
    set_app_paintable(true);
    set_size_request(32, 32);
    set_valign(Gtk::ALIGN_CENTER);
    auto* glyph = ui::makeIcon(richIconGlyph(RichIcon::imageLibrary), 18);
    glyph->set_size_request(32, 32);
    ui::setTextColour(*glyph, ui::imageLibrary::badge);
    pack_start(*glyph, true, true);
  }

 protected:
  // The tinted square is painted first and the base class then draws the glyph over it.
  bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override {
    ui::setSource(cr, ui::atOpacity(ui::imageLibrary::badge, 0.14));
    ui::roundedRect(cr, 0, 0, get_allocated_width(), get_allocated_height(), 9);
    cr->fill();
    return Gtk::Box::on_draw(cr);
  }
};

// One entry of the sidebar: an optional dot, the label and a count; the current one in the accent.
class SideEntry : public ui::HoverRegion {
 public:
  SideEntry(const std::string& label, std::int64_t count, bool selected, std::optional<ui::AppColor> dot,
            std::function<void()> onTap)
      : HoverRegion(label, AccessibleRole::pushButton, std::move(onTap)), selected_(selected), dot_(dot) {
    set_app_paintable(true);
    set_size_request(-1, 34);
    auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
    // The dot is centred at x = 14 with radius 4, so it covers 10 to 18; a label with a dot starts
    // at 24 to clear it.
    row->set_margin_start(dot ? 24 : 10);
    row->set_margin_end(10);
    label_ = ui::makeText(label, 13, selected ? 600 : 500, {}, true);
    label_->set_xalign(0);
    row->pack_start(*label_, true, true);
    // A count of zero shows no number and leaves count_ null, which on_style_updated has to allow
    // for.
    if (count > 0) {
      count_ = ui::makeText(std::to_string(count), 12, 500);
      row->pack_end(*count_, false, false);
    }
    add(*row);
    setOnHoverChanged([this](bool) { queue_draw(); });
  }

 protected:
  bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override {
    const ui::AppPalette& palette = ui::AppPalette::of(*this);
    const double w = get_allocated_width(), h = get_allocated_height();
    if (selected_ || hovered()) {
      // Selection wins over hover: a selected entry keeps its accent tint under the pointer.
      ui::setSource(cr, ui::atOpacity(selected_ ? palette.accent : palette.text, selected_ ? 0.12 : 0.05));
      ui::roundedRect(cr, 0, 0, w, h, 8);
      cr->fill();
    }
    if (dot_) {
      ui::setSource(cr, *dot_);
      cr->arc(14, h / 2, 4, 0, 2 * M_PI);
      cr->fill();
    }
    return HoverRegion::on_draw(cr);
  }

  // The label colours come from the palette in force, so they are set again when the style
  // changes, not fixed once in the constructor.
  void on_style_updated() override {
    HoverRegion::on_style_updated();
    const ui::AppPalette& palette = ui::AppPalette::of(*this);
    ui::setTextColour(*label_, selected_ ? palette.accent : palette.text);
    if (count_) ui::setTextColour(*count_, selected_ ? palette.accent : palette.muted);
  }

 private:
  bool selected_;
  std::optional<ui::AppColor> dot_;
  Gtk::Label* label_ = nullptr;
  Gtk::Label* count_ = nullptr;
};

Gtk::Label* heading(const std::string& text) {
  auto* label = ui::makeText(text, 11, 700, "qv-fg-muted");
  label->set_xalign(0);
  label->set_margin_start(10);
  label->set_margin_top(14);
  label->set_margin_bottom(6);
  return label;
}

Gtk::Widget* progressRing(int size) {
  auto* ring = Gtk::make_managed<Gtk::Spinner>();
  ring->set_size_request(size, size);
  ring->set_halign(Gtk::ALIGN_CENTER);
  ring->set_valign(Gtk::ALIGN_CENTER);
  ring->start();
  return ring;
}

}  // namespace

// One image of the grid: the picture cropped to fill, the favourite star, the chosen badge, the
// name and the info line; a double click confirms with it alone.
class ImageLibraryDialog::Tile : public ui::HoverRegion {
 public:
  // The base class is initialised before image_, so the label is read from the parameter while it
  // is still whole, before the move. The tap callback goes through the members, which are set by
  // the time a click can arrive. An image without a name is announced by its id.
  Tile(ImageLibraryDialog& dialog, json image, int width, int height)
      : HoverRegion(textOf(image, "name").empty() ? textOf(image, "id") : textOf(image, "name"),
                    AccessibleRole::pushButton, [this] { dialog_.model_.tap(image_); }),
        dialog_(dialog), image_(std::move(image)) {
    set_app_paintable(true);
    set_size_request(width, height);
    auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
    column->set_margin_start(3);
    column->set_margin_end(3);
    column->set_margin_top(3);
    column->set_margin_bottom(6);
    auto* overlay = Gtk::make_managed<Gtk::Overlay>();
    // The drawing areas have windows of their own: their clicks must reach the tile.
    for (Gtk::DrawingArea* area : {&picture_, &badge_}) area->add_events(Gdk::BUTTON_PRESS_MASK | Gdk::BUTTON_RELEASE_MASK);
    // The 6 is the column's side margins and the 9 its top and bottom ones. A tile of 170 x 185
    // gets a picture of 164 x 134; the floor of 40 keeps some picture in a very low tile.
    picture_.set_size_request(width - 6, std::max(40, height - kTileTextHeight - 9));
    picture_.signal_draw().connect([this](const Cairo::RefPtr<Cairo::Context>& cr) { return drawPicture(cr); });
    overlay->add(picture_);
    broken_ = ui::makeIcon(ui::glyph::imageBroken, 26, "qv-fg-muted");
    // Keeps show_all from revealing the broken-image icon; the load callback alone decides whether
    // it appears.
    broken_->set_no_show_all(true);
    broken_->set_halign(Gtk::ALIGN_CENTER);
    broken_->set_valign(Gtk::ALIGN_CENTER);
    overlay->add_overlay(*broken_);
    if (isTrue(image_, "favorite")) {
      auto* star = ui::makeIcon(ui::glyph::star, 15);
      ui::setTextColour(*star, ui::status::waiting);
      star->set_halign(Gtk::ALIGN_START);
      star->set_valign(Gtk::ALIGN_START);
      star->set_margin_start(6);
      star->set_margin_top(6);
      overlay->add_overlay(*star);
    }
    badge_.set_size_request(24, 24);
    badge_.set_halign(Gtk::ALIGN_END);
    badge_.set_valign(Gtk::ALIGN_START);
    badge_.set_margin_end(6);
    badge_.set_margin_top(6);
    // The badge widget is present on every tile, and drawBadge paints nothing while the image is
    // not chosen. Choosing therefore needs a redraw but no change of widgets.
    badge_.signal_draw().connect([this](const Cairo::RefPtr<Cairo::Context>& cr) { return drawBadge(cr); });
    overlay->add_overlay(badge_);
    column->pack_start(*overlay, false, false);
    auto* name = ui::makeText(textOf(image_, "name"), 12, 600, {}, true);
    name->set_xalign(0);
    name->set_margin_start(4);
    column->pack_start(*name, false, false);
    auto* info = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 6);
    info->set_margin_start(4);
    auto* line = ui::makeText(libraryImageInfo(image_), 11, 400, "qv-fg-muted", true);
    line->set_xalign(0);
    info->pack_start(*line, true, true);
    const std::string alt = core::trimmedText(textOf(image_, "alt"));
    if (!alt.empty()) {
      auto* mark = ui::makeText(translateText("ALT"), 9.5, 700, "qv-fg-muted");
      mark->set_tooltip_text(translateText("Alt: ") + alt);
      info->pack_end(*mark, false, false);
    }
    column->pack_start(*info, false, false);
    add(*column);
    setOnHoverChanged([this](bool) { queue_draw(); });
    std::string address = textOf(image_, "thumb");
    // The full picture stands in where the entry has no thumbnail.
    if (address.empty()) address = textOf(image_, "url");
    // A grid rebuild can destroy this tile while its picture is still loading, so the callback is
    // bound to the tile's lifetime. An empty result shows the broken-image icon.
    ui::loadNetworkPicture(dialog_.model_.resolve(address), whileAlive(*this, [this](const ImageCache::Image& image) {
                             picture = image;
                             broken_->set_visible(!image);
                             picture_.queue_draw();
                           }));
  }

  const json& image() const { return image_; }
  // A redraw is enough, since the frame and the badge ask the model for the image's position as
  // they are drawn.
  void chosenChanged() { queue_draw(); }
  ImageCache::Image picture;

 protected:
  bool on_button_press_event(GdkEventButton* event) override {
    if (event->type == GDK_2BUTTON_PRESS && event->button == 1) {
      // Copied first, so the image does not depend on this tile while the dialog finishes.
      const json image = image_;
      dialog_.confirmWith(image);
      return true;
    }
    return HoverRegion::on_button_press_event(event);
  }

  bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override {
    const ui::AppPalette& palette = ui::AppPalette::of(*this);
    // Positions count from 1, and 0 means not chosen.
    const bool chosen = dialog_.model_.chosenPosition(image_) > 0;
    const double w = get_allocated_width(), h = get_allocated_height();
    const double line = chosen ? 2.2 : 1;
    ui::setSource(cr, palette.surface);
    ui::roundedRect(cr, 0, 0, w, h, 12);
    cr->fill();
    ui::setSource(cr, chosen ? palette.accent : (hovered() ? palette.muted : palette.border));
    cr->set_line_width(line);
    // A stroke is centred on its path, so the path is moved in by half the line width. The 2.2 px
    // line runs 1.1 px inside the edge and is not cut off.
    ui::roundedRect(cr, line / 2, line / 2, w - line, h - line, 12);
    cr->stroke();
    return HoverRegion::on_draw(cr);
  }

 private:
  bool drawPicture(const Cairo::RefPtr<Cairo::Context>& cr) {
    const ui::AppPalette& palette = ui::AppPalette::of(*this);
    const double w = picture_.get_allocated_width(), h = picture_.get_allocated_height();
    ui::roundedRect(cr, 0, 0, w, h, 9);
    cr->clip();
    ui::setSource(cr, ui::atOpacity(palette.text, 0.05));
    cr->paint();
    if (picture) {
      // The larger ratio fills the area and lets the excess be clipped. An 800 x 400 picture in
      // 164 x 134 has ratios 0.205 and 0.335; at 0.335 it is 268 wide, and the shift of (164 -
      // 268) / 2 = -52 centres it.
      const double scale = std::max(w / picture->get_width(), h / picture->get_height());
      cr->translate((w - picture->get_width() * scale) / 2, (h - picture->get_height() * scale) / 2);
      cr->scale(scale, scale);
      Gdk::Cairo::set_source_pixbuf(cr, picture, 0, 0);
      cr->paint();
    }
    return true;
  }

  bool drawBadge(const Cairo::RefPtr<Cairo::Context>& cr) {
    const std::size_t position = dialog_.model_.chosenPosition(image_);
    if (!position) return true;
    const ui::AppPalette& palette = ui::AppPalette::of(*this);
    ui::setSource(cr, palette.accent);
    cr->arc(12, 12, 12, 0, 2 * M_PI);
    cr->fill();
    ui::setSource(cr, ui::status::white);
    // With a single choice the order says nothing, so a tick is drawn; with several the badge
    // shows the image's place in the order of choice.
    if (!dialog_.model_.options().multiple) {
      cr->set_line_width(2.2);
      cr->set_line_cap(Cairo::LINE_CAP_ROUND);
      cr->move_to(7, 12.5);
      cr->line_to(10.5, 16);
      cr->line_to(17, 8.5);
      cr->stroke();
      return true;
    }
    auto layout = badge_.create_pango_layout(std::to_string(position));
    Pango::FontDescription font;
    font.set_weight(Pango::WEIGHT_BOLD);
    // An absolute size is in pixels whatever the font resolution, so the number keeps its
    // proportion to the fixed 24 px badge.
    font.set_absolute_size(11.5 * PANGO_SCALE);
    layout->set_font_description(font);
    int lw = 0, lh = 0;
    layout->get_pixel_size(lw, lh);
    cr->move_to(12 - lw / 2.0, 12 - lh / 2.0);
    layout->show_in_cairo_context(cr);
    return true;
  }

  ImageLibraryDialog& dialog_;
  json image_;
  Gtk::DrawingArea picture_, badge_;
  Gtk::Label* broken_ = nullptr;
};

// A window of 1280 x 720 gives 1040 x 680. The lower bounds hold even where the window is smaller:
// a width of 300 still gives 320.
std::pair<int, int> ImageLibraryDialog::sizeFor(int windowWidth, int windowHeight) {
  return {std::clamp(windowWidth - 40, 320, 1040), std::clamp(windowHeight - 40, 440, 720)};
}

ImageLibraryDialog::ImageLibraryDialog(Gtk::Window* parent, ImageLibraryServer server, ImageLibraryOptions options,
                                       Done done)
    : AnswerDialog(std::move(done), std::nullopt), model_(std::move(server), std::move(options)) {
  ui::prepareModalWindow(*this, parent);
  // Stands in for the window's size when there is no parent.
  int windowWidth = 1280, windowHeight = 720;
  if (parent) parent->get_size(windowWidth, windowHeight);
  std::tie(width_, height_) = sizeFor(windowWidth, windowHeight);
  // Measured on the window, not on the dialog: a window of 760 has the sidebar although the dialog
  // itself is 720 wide.
  wide_ = windowWidth >= 760;
  set_default_size(width_, height_);
  set_size_request(width_, height_);
  setAccessible(*this, model_.options().title, AccessibleRole::dialog);

  auto* surface = Gtk::make_managed<Surface>();
  surface->pack_start(*buildHeader(), false, false);
  surface->pack_start(*Gtk::make_managed<Divider>(false), false, false);
  surface->pack_start(*buildMiddle(), true, true);
  surface->pack_start(*Gtk::make_managed<Divider>(false), false, false);
  surface->pack_start(*buildFooter(), false, false);
  add(*surface);
  // Redrawn on a later turn: a tap may come from a control that the redraw replaces.
  model_.changed = [this] {
    // Several changes in one turn lead to a single refresh. The flag is cleared before refresh
    // runs, so a change reported during it schedules another.
    if (refreshPending_) return;
    refreshPending_ = true;
    // The dialog may be gone before the idle turn comes, hence the lifetime guard.
    Glib::signal_idle().connect_once(whileAlive(*this, [this] {
      refreshPending_ = false;
      refresh();
    }));
  };
  // The first fill is direct, so that the parts have content when the window is shown. The model
  // is opened after that, with changed already set, so its reports reach the dialog.
  refresh();
  show_all();
  model_.open();
  search_->grab_focus();
}

ImageLibraryDialog::~ImageLibraryDialog() {
  // After a confirmation this is the second call, as confirmWith has closed the model already;
  // close has to allow for that.
  model_.close();
  answerIfUnfinished();
}

Gtk::Widget* ImageLibraryDialog::buildHeader() {
  // From 680 px the title, search, upload and close share a row. Below that, search and upload
  // move to a second row so the title keeps its room.
  const bool wideHeader = width_ >= 680;
  auto* header = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 10);
  header->set_margin_start(20);
  header->set_margin_end(12);
  header->set_margin_top(14);
  header->set_margin_bottom(12);
  auto* top = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 12);
  top->pack_start(*Gtk::make_managed<Badge>(), false, false);
  auto* titles = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 1);
  titles->set_valign(Gtk::ALIGN_CENTER);
  titles->set_size_request(0, -1);
  auto* title = ui::makeText(model_.options().title, 15.5, 600, {}, true);
  title->set_xalign(0);
  titles->pack_start(*title, false, false);
  subtitle_ = ui::makeText("", 12, 400, "qv-fg-muted", true);
  subtitle_->set_xalign(0);
  // Stays hidden through show_all; refresh shows it once the total is above zero.
  subtitle_->set_no_show_all(true);
  titles->pack_start(*subtitle_, false, false);
  top->pack_start(*titles, true, true);

  auto* search = Gtk::make_managed<ui::SearchBox>(translateText("Tìm theo tên, thẻ, alt…"), "",
                                                  [this](const std::string& text) { model_.typeSearch(text); },
                                                  wideHeader ? 240 : 0);
  search_ = &search->entry();
  setAccessible(*search_, translateText("Tìm theo tên, thẻ, alt…"), AccessibleRole::textEntry);
  // An empty holder with a fixed place in the header; refreshUpload swaps its content between the
  // button and the progress state.
  upload_ = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 0);
  upload_->set_valign(Gtk::ALIGN_CENTER);
  auto* close = ui::makeIconButton(ui::glyph::close, 17, translateText("Đóng"));
  close->set_size_request(32, 32);
  close->set_valign(Gtk::ALIGN_CENTER);
  close->signal_clicked().connect([this] { finish(std::nullopt); });
  if (wideHeader) {
    search->set_valign(Gtk::ALIGN_CENTER);
    top->pack_start(*search, false, false);
    top->pack_start(*upload_, false, false);
    top->pack_start(*close, false, false);
    header->pack_start(*top, false, false);
  } else {
    top->pack_start(*close, false, false);
    header->pack_start(*top, false, false);
    auto* second = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
    second->set_margin_end(8);
    second->pack_start(*search, true, true);
    second->pack_start(*upload_, false, false);
    header->pack_start(*second, false, false);
  }
  return header;
}

Gtk::Widget* ImageLibraryDialog::buildMiddle() {
  gridArea_ = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  gridScroller_ = Gtk::make_managed<Gtk::ScrolledWindow>();
  // Without sideways scrolling the content's width becomes a demand on the window, so refreshGrid
  // has to choose tiles that fit.
  gridScroller_->set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  gridScroller_->set_shadow_type(Gtk::SHADOW_NONE);
  gridScroller_->add(*gridArea_);
  gridScroller_->get_vadjustment()->signal_value_changed().connect([this] { checkNextPage(); });
  // The same box serves both layouts: a column of entries in the sidebar or a row of chips above
  // the grid. refreshTabs fills it according to wide_.
  tabs_ = Gtk::make_managed<Gtk::Box>(wide_ ? Gtk::ORIENTATION_VERTICAL : Gtk::ORIENTATION_HORIZONTAL, wide_ ? 2 : 6);
  if (wide_) {
    auto* middle = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 0);
    auto* side = Gtk::make_managed<Gtk::ScrolledWindow>();
    side->set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
    side->set_shadow_type(Gtk::SHADOW_NONE);
    side->set_size_request(kSidebarWidth, -1);
    tabs_->set_margin_start(10);
    tabs_->set_margin_end(10);
    tabs_->set_margin_top(12);
    tabs_->set_margin_bottom(12);
    side->add(*tabs_);
    middle->pack_start(*side, false, false);
    middle->pack_start(*Gtk::make_managed<Divider>(true), false, false);
    middle->pack_start(*gridScroller_, true, true);
    return middle;
  }
  auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  tabs_->set_margin_start(kGridPad);
  tabs_->set_margin_end(kGridPad);
  tabs_->set_margin_top(10);
  tabs_->set_margin_bottom(4);
  // The bar stays in view, so chips past the edge read as more to scroll to, not as cut off.
  tabRow_ = ui::buildHorizontalScrollArea(tabs_, kGridPad, ui::HorizontalBar::always);
  tabRow_->set_shadow_type(Gtk::SHADOW_NONE);
  column->pack_start(*tabRow_, false, false);
  column->pack_start(*gridScroller_, true, true);
  return column;
}

Gtk::Widget* ImageLibraryDialog::buildFooter() {
  auto* footer = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 8);
  footer->set_margin_start(20);
  footer->set_margin_end(20);
  footer->set_margin_top(10);
  footer->set_margin_bottom(14);
  footerError_ = ui::makeText("", 12, 500, {}, false);
  footerError_->set_xalign(0);
  footerError_->set_line_wrap(true);
  // Hidden until refreshFooter has an error to show, and left alone by show_all.
  footerError_->set_no_show_all(true);
  ui::setTextColour(*footerError_, ui::status::loss);
  footer->pack_start(*footerError_, false, false);

  auto* altRow = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  auto* altMark = ui::makeText(translateText("ALT"), 10.5, 700, "qv-fg-muted");
  altRow->pack_start(*altMark, false, false);
  ui::makeBareEntry(alt_, 13);
  // Set before the signal is connected, so the model's own value is not reported back to it as
  // typing.
  alt_.set_text(model_.altText());
  alt_.signal_changed().connect([this] { model_.setAltText(alt_.get_text()); });
  altRow->pack_start(alt_, true, true);
  ui::EditorDialogFieldOptions altOptions;
  altOptions.focusTarget = &alt_;
  auto* altField = Gtk::make_managed<ui::EditorDialogField>(*altRow, std::nullopt, altOptions);

  ui::makeBareEntry(link_, 13);
  link_.set_placeholder_text(translateText("Hoặc dán link ảnh https://…"));
  setAccessible(link_, translateText("Hoặc dán link ảnh https://…"), AccessibleRole::textEntry);
  link_.signal_changed().connect([this] { model_.setLinkText(link_.get_text()); });
  ui::EditorDialogFieldOptions linkOptions;
  linkOptions.prefixIcon = richIconGlyph(RichIcon::link);
  auto* linkField = Gtk::make_managed<ui::EditorDialogField>(link_, std::nullopt, linkOptions);

  choice_ = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 0);
  // refreshFooter shows this when two or more images are chosen; until then show_all must pass it
  // by.
  choice_->set_no_show_all(true);
  gallery_ = Gtk::make_managed<ui::RichSegmented>(
      std::vector<ui::RichSegment>{{"single", translateText("Từng ảnh"), std::nullopt},
                                   {"gallery", translateText("Bộ ảnh cạnh nhau"), richIconGlyph(RichIcon::gallery)}},
      "single", [this](const std::string& value) { model_.setGallery(value == kGalleryChoice); });
  gallery_->set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_NEVER);
  // Needed here because the outer show_all skips choice_ together with its children. Without it,
  // showing choice_ later would reveal an empty box.
  gallery_->show_all();
  choice_->pack_start(*gallery_, false, false);
  actions_ = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  actions_->set_halign(Gtk::ALIGN_END);

  // One row only where the choice and the buttons keep their whole labels beside the fields.
  if (width_ >= kOneRowFooterWidth) {
    auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 10);
    row->pack_start(*altField, true, true);
    row->pack_start(*linkField, true, true);
    row->pack_start(*choice_, false, false);
    row->pack_start(*actions_, false, false);
    footer->pack_start(*row, false, false);
  } else {
    auto* fields = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 10);
    fields->set_homogeneous(true);
    // Three layouts by dialog width: from 960 one row, from 720 the two fields above the choice
    // and buttons, and below that everything stacked.
    if (width_ >= 720) {
      fields->pack_start(*altField, true, true);
      fields->pack_start(*linkField, true, true);
      footer->pack_start(*fields, false, false);
      auto* bottom = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 10);
      bottom->set_halign(Gtk::ALIGN_END);
      bottom->pack_start(*choice_, false, false);
      bottom->pack_start(*actions_, false, false);
      footer->pack_start(*bottom, false, false);
    } else {
      footer->pack_start(*altField, false, false);
      footer->pack_start(*linkField, false, false);
      choice_->set_halign(Gtk::ALIGN_END);
      footer->pack_start(*choice_, false, false);
      footer->pack_start(*actions_, false, false);
    }
  }
  return footer;
}

void ImageLibraryDialog::refresh() {
  // A refresh queued before the dialog answered can still run afterwards, and must then leave the
  // widgets alone.
  if (finished()) return;
  if (model_.total() > 0) {
    subtitle_->set_text(translateText("{total} ảnh trong kho hệ thống", {{"total", std::to_string(model_.total())}}));
    subtitle_->show();
  } else {
    subtitle_->hide();
  }
  refreshUpload();
  refreshTabs();
  refreshGrid();
  refreshFooter();
}

void ImageLibraryDialog::refreshUpload() {
  // The optional is empty on the first call, so the button gets built whatever the state. Later
  // calls rebuild it when uploading starts or ends.
  if (shownUploading_ && *shownUploading_ == model_.uploading()) return;
  shownUploading_ = model_.uploading();
  destroyChildren(*upload_);
  const bool wideHeader = width_ >= 680;
  // During an upload the button gets an empty callback, so pressing it cannot start a second one.
  auto* button = Gtk::make_managed<ui::RichDialogButton>(
      model_.uploading() ? translateText("Đang tải…") : (wideHeader ? translateText("Tải lên kho") : translateText("Tải lên")),
      ui::RichBtnKind::outline, model_.uploading() ? std::function<void()>() : [this] { model_.upload(); },
      model_.uploading() ? std::nullopt : std::optional<char32_t>(ui::glyph::upload));
  if (model_.uploading()) upload_->pack_start(*progressRing(16), false, false);
  upload_->pack_start(*button, false, false);
  upload_->show_all();
}

void ImageLibraryDialog::refreshTabs() {
  const std::string& tab = model_.tab();
  // Rebuilt only when what they show changed, so a hovered entry stays as it is.
  const json shown = {tab, model_.shape(), model_.tags(), model_.total(), model_.favourites()};
  if (shown == shownTabs_) return;
  shownTabs_ = shown;
  destroyChildren(*tabs_);
  // Makes a callback holding its own copy of the tab's key, as the entry lives on after this
  // method returns.
  const auto choose = [this](std::string value) { return [this, value] { model_.chooseTab(value); }; };
  if (wide_) {
    if (model_.hasSuggestions()) {
      tabs_->pack_start(*Gtk::make_managed<SideEntry>(translateText("Gợi ý theo tiêu đề"), 0, tab == "suggest",
                                                      std::nullopt, choose("suggest")),
                        false, false);
    }
    tabs_->pack_start(*Gtk::make_managed<SideEntry>(translateText("Tất cả ảnh"), model_.total(), tab == "all",
                                                    std::nullopt, choose("all")),
                      false, false);
    tabs_->pack_start(*Gtk::make_managed<SideEntry>(translateText("Yêu thích"), model_.favourites(), tab == "fav",
                                                    std::nullopt, choose("fav")),
                      false, false);
    tabs_->pack_start(*heading(translateText("KHUNG ẢNH")), false, false);
    auto* shapes = Gtk::make_managed<ui::WrapRow>(6, 6);
    shapes->set_margin_start(4);
    const std::pair<const char*, std::string> kinds[] = {
        {"landscape", translateText("Ngang")}, {"square", translateText("Vuông")}, {"portrait", translateText("Dọc")}};
    // The value is turned into a std::string inside the capture, so the callback owns its text.
    for (const auto& [value, label] : kinds) {
      shapes->add(*Gtk::make_managed<ui::RichChoiceChip>(label, model_.shape() == value,
                                                         [this, value = std::string(value)] { model_.toggleShape(value); }));
    }
    tabs_->pack_start(*shapes, false, false);
    if (!model_.tags().empty()) {
      tabs_->pack_start(*heading(translateText("THẺ")), false, false);
      std::size_t position = 0;
      for (const json& tag : model_.tags()) {
        const std::string name = textOf(tag, "name");
        const auto count = tag.find("count");
        // A tag whose count is missing or not a number gets 0, which SideEntry shows as no count
        // at all.
        const std::int64_t n = count != tag.end() && count->is_number() ? count->get<std::int64_t>() : 0;
        // Dot colours follow the tag's place in the list and start again from the first when they
        // run out.
        const ui::AppColor dot = ui::imageLibrary::tagDots[position++ % std::size(ui::imageLibrary::tagDots)];
        // The "tag:" prefix keeps a tag named "all" or "fav" apart from the fixed tabs. The
        // comparison and the callback must build the key in the same way.
        tabs_->pack_start(*Gtk::make_managed<SideEntry>(name, n, tab == "tag:" + name, dot, choose("tag:" + name)),
                          false, false);
      }
    }
  } else {
    const auto chip = [&](const std::string& label, const std::string& value) {
      auto* made = Gtk::make_managed<ui::RichChoiceChip>(label, tab == value, choose(value));
      // The row scrolls sideways: each chip keeps its whole label instead of being squeezed.
      made->label()->set_ellipsize(Pango::ELLIPSIZE_NONE);
      tabs_->pack_start(*made, false, false);
    };
    if (model_.hasSuggestions()) chip(translateText("Gợi ý"), "suggest");
    chip(translateText("Tất cả"), "all");
    chip(translateText("Yêu thích"), "fav");
    std::size_t shown = 0;
    for (const json& tag : model_.tags()) {
      // The narrow row stops after twelve tags; the thirteenth ends the loop.
      if (shown++ == 12) break;
      chip("#" + textOf(tag, "name"), "tag:" + textOf(tag, "name"));
    }
  }
  tabs_->show_all();
}

void ImageLibraryDialog::refreshGrid() {
  std::vector<std::string> ids;
  for (const json& item : model_.items()) ids.push_back(libraryImageId(item));
  // The suggestions tab has no further pages here, whatever the model says about more.
  const bool showsNext = model_.hasMore() && model_.tab() != "suggest";
  // When the same images are shown in the same state, a redraw is enough, and the loaded pictures
  // and the scroll position stay. An empty list always goes on to a rebuild, because its message
  // depends on the tab and the error, which this test does not compare.
  if (ids == shownIds_ && !ids.empty() && shownLoading_ == model_.loading() && (nextPageCell_ != nullptr) == showsNext) {
    for (Tile* tile : tiles_) tile->chosenChanged();
    return;
  }
  shownIds_ = ids;
  shownLoading_ = model_.loading();
  // These pointers do not own the tiles, so they are dropped before destroyChildren deletes what
  // they point to. checkNextPage relies on nextPageCell_ being null or alive.
  tiles_.clear();
  nextPageCell_ = nullptr;
  destroyChildren(*gridArea_);
  if (model_.items().empty()) {
    auto* empty = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 10);
    empty->set_valign(Gtk::ALIGN_CENTER);
    empty->set_halign(Gtk::ALIGN_CENTER);
    empty->set_vexpand(true);
    empty->set_margin_start(24);
    empty->set_margin_end(24);
    if (model_.loading()) {
      empty->pack_start(*progressRing(28), false, false);
    } else {
      empty->pack_start(*ui::makeIcon(richIconGlyph(RichIcon::image), 40, "qv-fg-muted"), false, false);
      std::string text = translateText("Không có ảnh phù hợp bộ lọc.");
      // An error takes precedence over the tab's hint, so a failed load does not read as an empty
      // result.
      if (model_.error()) {
        text = *model_.error();
      } else if (model_.tab() == "suggest") {
        text = translateText("Chưa có ảnh nào khớp tiêu đề.\nXem \"Tất cả ảnh\" hoặc tải ảnh mới lên kho.");
      }
      auto* label = ui::makeText(text, 13, 500, model_.error() ? "" : "qv-fg-muted");
      label->set_justify(Gtk::JUSTIFY_CENTER);
      label->set_line_wrap(true);
      if (model_.error()) ui::setTextColour(*label, ui::status::loss);
      empty->pack_start(*label, false, false);
    }
    gridArea_->pack_start(*empty, true, true);
    gridArea_->show_all();
    return;
  }
  // Example: a 1040 px dialog with the sidebar leaves 1040 - 211 - 32 - 14 = 783. That makes 783 /
  // 170 = 4 columns, tiles of (783 - 30) / 4 = 188 px, and a height of 204.
  const int gridWidth = width_ - (wide_ ? kSidebarWidth + 1 : 0) - 2 * kGridPad - 14;
  // At least two columns, even where that makes the tiles narrower than 170.
  const int columns = std::clamp(gridWidth / 170, 2, 7);
  const int tileWidth = (gridWidth - (columns - 1) * kGap) / columns;
  const int tileHeight = static_cast<int>(std::round(tileWidth / kTileRatio));
  auto* grid = Gtk::make_managed<Gtk::Grid>();
  grid->set_row_spacing(kGap);
  grid->set_column_spacing(kGap);
  grid->set_margin_start(kGridPad);
  grid->set_margin_end(kGridPad);
  grid->set_margin_top(kGridPad);
  grid->set_margin_bottom(kGridPad);
  int at = 0;
  for (const json& item : model_.items()) {
    auto* tile = Gtk::make_managed<Tile>(*this, item, tileWidth, tileHeight);
    tiles_.push_back(tile);
    // Fills row by row: with four columns, the image at index 5 goes to column 1 of row 1.
    grid->attach(*tile, at % columns, at / columns);
    ++at;
  }
  // The cell with the spinner takes the place after the last image. Its coming into view is what
  // asks for the next page.
  if (showsNext) {
    auto* cell = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
    cell->set_size_request(tileWidth, tileHeight);
    cell->pack_start(*progressRing(22), true, true);
    grid->attach(*cell, at % columns, at / columns);
    // Placed only once laid out: the check needs where the cell is.
    cell->signal_size_allocate().connect([this](Gtk::Allocation&) {
      // Also covers a page too short to scroll, where no scroll event would ever trigger the
      // check. The idle turn keeps a load from starting in the middle of the layout.
      Glib::signal_idle().connect_once(whileAlive(*this, [this] { checkNextPage(); }));
    });
    nextPageCell_ = cell;
  }
  gridArea_->pack_start(*grid, false, false);
  gridArea_->show_all();
}

void ImageLibraryDialog::checkNextPage() {
  // Nothing to do without a cell, while a load is running, or before the cell is on screen and has
  // a position.
  if (!nextPageCell_ || model_.loading() || !nextPageCell_->get_mapped()) return;
  const auto adjustment = gridScroller_->get_vadjustment();
  int x = 0, y = 0;
  if (!nextPageCell_->translate_coordinates(*gridArea_, 0, 0, x, y)) return;
  // Both values are measured in the scrolled content. With the view at 300 and 500 px high, a cell
  // at y = 780 starts the load and one at 810 waits.
  if (y > adjustment->get_value() + adjustment->get_page_size()) return;
  model_.loadMore();
}

void ImageLibraryDialog::refreshFooter() {
  const std::size_t count = model_.count();
  // A pasted link takes the chosen images out of play, so the options for several images are
  // withheld in link mode.
  const bool several = !model_.linkMode() && model_.chosen().size() >= 2;
  alt_.set_placeholder_text(count < 2 ? translateText("Mô tả ảnh (alt) — tốt cho SEO")
                                      : translateText("Alt cho ảnh chưa có mô tả"));
  setAccessible(alt_, alt_.get_placeholder_text(), AccessibleRole::textEntry);
  // Compared first, because this refresh often follows the user's own typing; setting equal text
  // again would disturb the cursor.
  if (alt_.get_text() != model_.altText()) alt_.set_text(model_.altText());
  // With an empty grid the error already stands in the middle of the dialog, so the footer repeats
  // nothing.
  if (model_.error() && !model_.items().empty()) {
    footerError_->set_text(*model_.error());
    footerError_->show();
  } else {
    footerError_->hide();
  }
  if (several && model_.options().multiple) {
    gallery_->setValue(model_.gallery() ? kGalleryChoice : "single");
    choice_->show();
  } else {
    choice_->hide();
  }
  // The buttons depend on these two values alone. Leaving them in place otherwise keeps the focus
  // and hover of a button that has not changed.
  const json shownActions = {several, count};
  if (shownActions == shownActions_) return;
  shownActions_ = shownActions;
  destroyChildren(*actions_);
  if (several) {
    actions_->pack_start(*Gtk::make_managed<ui::RichDialogButton>(translateText("Bỏ chọn"), ui::RichBtnKind::text,
                                                                  [this] { model_.clearChosen(); }),
                         false, false);
  }
  actions_->pack_start(*Gtk::make_managed<ui::RichDialogButton>(translateText("Huỷ"), ui::RichBtnKind::text,
                                                                [this] { finish(std::nullopt); }),
                       false, false);
  std::string label = model_.options().confirmLabel;
  // One image keeps the plain label, while three add " 3" and the word for images.
  if (count >= 2) label += " " + std::to_string(count) + translateText(" ảnh");
  // Without a choice the button gets an empty callback and does nothing.
  auto* confirm = Gtk::make_managed<ui::RichDialogButton>(
      label, ui::RichBtnKind::primary, count == 0 ? std::function<void()>() : [this] { confirmWith(std::nullopt); },
      richIconGlyph(RichIcon::check));
  // A disabled button is painted as an enabled one: faded, it reads as waiting for a choice.
  if (count == 0) confirm->set_opacity(0.45);
  actions_->pack_start(*confirm, false, false);
  actions_->show_all();
}

// Called with an image on a double click and with no value from the confirm button; the model
// works out the resulting list from that.
void ImageLibraryDialog::confirmWith(const std::optional<json>& doubleTapped) {
  std::vector<json> list = model_.confirm(doubleTapped);
  // An empty list is no answer: the dialog stays open for another choice.
  if (list.empty()) return;
  model_.close();
  finish(std::move(list));
}

void showImageLibraryDialog(Gtk::Window* parent, ImageLibraryServer server, ImageLibraryOptions options,
                            std::function<void(LibraryAnswer)> done) {
  // No pointer is kept here; the outcome arrives through done.
  new ImageLibraryDialog(parent, std::move(server), std::move(options), std::move(done));
}

std::optional<std::vector<PickedLibraryImage>> pickedImagesOf(const LibraryAnswer& answer) {
  // Cancelling stays distinct from choosing: no value means cancelled, whereas an empty list means
  // an answer in which no entry had an address.
  if (!answer) return std::nullopt;
  std::vector<PickedLibraryImage> picked;
  for (const json& map : *answer) {
    const std::string url = textOf(map, "url");
    // An entry without an address cannot be inserted, so it is dropped and the others keep their
    // order.
    if (url.empty()) continue;
    picked.push_back({url, textOf(map, "alt"), isTrue(map, "gallery")});
  }
  return picked;
}

void pickImagesFromLibrary(Gtk::Widget& context, ImageLibraryServer server, const std::string& title,
                           std::function<void(std::optional<std::vector<PickedLibraryImage>>)> done) {
  ImageLibraryOptions options;
  options.title = translateText("Chèn ảnh từ thư viện");
  // The same title drives the suggestions and serves as the default alt text.
  options.suggestionTitle = title;
  options.defaultAlt = title;
  showImageLibraryDialog(dynamic_cast<Gtk::Window*>(context.get_toplevel()), std::move(server), std::move(options),
                         [done = std::move(done)](LibraryAnswer answer) { done(pickedImagesOf(answer)); });
}

}  // namespace qv::editor
