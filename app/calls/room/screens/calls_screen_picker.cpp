/*
 * Lets the user choose a screen or a window to share in a modal dialog and answers with the chosen
 * source, or with nothing on cancel. The media engine's channel delivers the list for the current
 * tab; a timer then asks it to refresh, and its events add, drop or replace entries. Changes to
 * the list go through render(), which rebuilds the body from the loading flag, the error and the
 * sources, while a mere selection only repaints the tiles. Answers and dismissals go through
 * finishPicker, which stops the timer and the listener first.
 */
#include "app/calls/room/screens/calls_screen_picker.h"

#include <gdkmm/general.h>
#include <gdkmm/pixbufloader.h>
#include <glibmm/base64.h>
#include <glibmm/main.h>
#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/grid.h>
#include <gtkmm/scrolledwindow.h>
#include <gtkmm/spinner.h>
#include <gtkmm/window.h>

#include <algorithm>
#include <memory>

#include "app/ui_kit/ui_kit_controls.h"
#include "app/ui_kit/ui_kit_dialogs.h"
#include "app/ui_kit/ui_kit_hover.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_paint.h"
#include "app/ui_kit/ui_kit_text.h"
#include "engine/toolkit/toolkit_accessible.h"
#include "engine/toolkit/toolkit_activatable_area.h"
#include "engine/toolkit/toolkit_channel.h"
#include "engine/toolkit/toolkit_keyed.h"
#include "engine/toolkit/toolkit_lifetime.h"
#include "engine/toolkit/toolkit_timer.h"

namespace qv::calls {

// Only a string id is required, because selection and events find a source by it. The object check
// comes first, as value() throws on other kinds of JSON.
std::optional<CaptureSource> CaptureSource::fromJson(const Json& value) {
  if (!value.is_object() || !value.value("id", Json()).is_string()) return std::nullopt;
  CaptureSource source;
  source.id = value["id"].get<std::string>();
  const Json name = value.value("name", Json());
  if (name.is_string()) source.name = name.get<std::string>();
  // Any type other than "window", a missing one included, counts as a screen.
  source.type = value.value("type", Json()) == "window" ? "window" : "screen";
  const Json thumbnail = value.value("thumbnail", Json());
  if (thumbnail.is_string() && !thumbnail.get<std::string>().empty()) {
    try {
      source.thumbnail = Glib::Base64::decode(thumbnail.get<std::string>());
    } catch (const Glib::Error&) {
    }
  }
  return source;
}

// Screens are numbered by their place in the list, so index 1 of two becomes "Màn hình 2", and the
// numbers move up when an earlier screen goes. This relies on the list holding one type at a time.
// An index past the end throws.
std::string sourceLabel(const std::vector<CaptureSource>& sources, size_t index) {
  const CaptureSource& source = sources.at(index);
  if (source.type == "window") return source.name.empty() ? ui::translateText("Cửa sổ") : source.name;
  if (sources.size() == 1) return ui::translateText("Toàn bộ màn hình");
  return ui::translateText("Màn hình") + " " + std::to_string(index + 1);
}

namespace {

constexpr int kRefreshMs = 3000;
constexpr int kThumbWidth = 400;
constexpr int kThumbHeight = 250;
constexpr int kTileWidth = 224;
constexpr int kTileHeight = 179;  // 1.25 times as wide as high
// The rest of the tile's height, 179 - 146 = 33 px, is the label's strip.
constexpr int kPictureHeight = 146;

// Returns null for empty or undecodable data, which makes the tile draw an icon instead.
Glib::RefPtr<Gdk::Pixbuf> pictureOf(const std::string& png) {
  if (png.empty()) return {};
  try {
    auto loader = Gdk::PixbufLoader::create();
    loader->write(reinterpret_cast<const guint8*>(png.data()), png.size());
    loader->close();
    return loader->get_pixbuf();
  } catch (const Glib::Error&) {
    return {};
  }
}

class SourceTile : public ActivatableArea {
 public:
  // A plain activation runs select, a double click runs choose. The picture is decoded once here,
  // not on each draw.
  SourceTile(const CaptureSource& source, std::string label, bool selected, std::function<void()> select,
             std::function<void()> choose)
      : id_(source.id), picture_(pictureOf(source.thumbnail)), label_(std::move(label)), selected_(selected) {
    set_size_request(kTileWidth, kTileHeight);
    makeActivatable(*this, label_, AccessibleRole::pushButton, std::move(select));
    ui::useHandCursor(*this);
    add_events(Gdk::BUTTON_PRESS_MASK);
    signal_button_press_event().connect(
        [choose = std::move(choose)](GdkEventButton* event) {
          // Other buttons are passed on to the handlers that follow.
          if (event->button != GDK_BUTTON_PRIMARY) return false;
          // GDK sends this event on top of the two plain presses, so a double click comes through
          // here three times but calls choose once.
          if (event->type == GDK_2BUTTON_PRESS) choose();
          // Taken here: a press left to the dialog would start moving the window and keep the release.
          return true;
        },
        false);
  }

 protected:
  bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override {
    const ui::AppPalette& palette = ui::AppPalette::of(*this);
    const double w = get_allocated_width();
    const double border = selected_ ? 2 : 1;
    // Drawn first, so that the filled box covers the shadow's middle and only the glow around it
    // shows.
    if (selected_) ui::drawShadow(cr, 0, 0, w, kPictureHeight, 10, 0, 8, 0, palette.accent.withOpacity(0.35));
    ui::roundedRect(cr, border / 2, border / 2, w - border, kPictureHeight - border, 10);
    ui::setSource(cr, ui::status::videoBackdrop);
    cr->fill_preserve();
    cr->set_line_width(border);
    ui::setSource(cr, selected_ ? palette.accent : palette.border);
    cr->stroke();
    if (picture_) {
      const double boxW = w - 16, boxH = kPictureHeight - 16;
      // The smaller ratio keeps the whole picture in view. In a 224 px wide tile the box is 208 x
      // 130, so a 400 x 250 thumbnail is scaled by 0.52 and fills it, while 400 x 225 becomes 208
      // x 117 and is centred.
      const double scale = std::min(boxW / picture_->get_width(), boxH / picture_->get_height());
      const double pw = picture_->get_width() * scale, ph = picture_->get_height() * scale;
      cr->save();
      // Moved before scaling, so the offset is in widget pixels and not in the picture's.
      cr->translate((w - pw) / 2, (kPictureHeight - ph) / 2);
      cr->scale(scale, scale);
      Gdk::Cairo::set_source_pixbuf(cr, picture_, 0, 0);
      cr->paint();
      cr->restore();
    } else {
      ui::drawCentredIcon(*this, cr, ui::glyph::captureWindow, w / 2, kPictureHeight / 2.0, 34,
                          ui::status::white.withOpacity(0.5));
    }
    const std::string shown = fitted(label_, w - 8);
    ui::drawCentredText(*this, cr, shown, w / 2, kPictureHeight + (kTileHeight - kPictureHeight) / 2.0, 12.5,
                        selected_ ? 500 : 400, selected_ ? palette.accent : palette.text);
    return true;
  }

 private:
  // The label cut with "…" to the width.
  std::string fitted(const std::string& text, double width) {
    // Measured at weight 500 even when the label is drawn at 400, so the text is not cut
    // differently once the tile is selected.
    if (ui::textWidth(*this, text, 12.5, 500) <= width) return text;
    std::string cut = text;
    // The ellipsis is part of the measured width. If nothing fits, the loop ends on an empty
    // string and "…" alone is shown.
    while (!cut.empty() && ui::textWidth(*this, cut + "…", 12.5, 500) > width) {
      do cut.pop_back();
      while (!cut.empty() && (static_cast<unsigned char>(cut.back()) & 0xC0) == 0x80);
      if (!cut.empty() && static_cast<unsigned char>(cut.back()) >= 0xC0) cut.pop_back();
    }
    return cut + "…";
  }

  std::string id_;
  Glib::RefPtr<Gdk::Pixbuf> picture_;
  std::string label_;
  bool selected_;

 public:
  const std::string& id() const { return id_; }
  // Drawn again in place: a tile made anew would lose the first click of a double click.
  void setSelected(bool selected) {
    if (selected == selected_) return;
    selected_ = selected;
    queue_draw();
  }
};

class ScreenSourcePicker : public ui::AnswerDialog<std::optional<CaptureSource>> {
 public:
  ScreenSourcePicker(Gtk::Window* parent, Done done) : AnswerDialog(std::move(done), std::nullopt) {
    ui::prepareModalWindow(*this, parent);
    setAccessible(*this, ui::translateText("Chia sẻ màn hình"), AccessibleRole::dialog);
    set_title(ui::translateText("Chia sẻ màn hình"));
    // The size stays 32 px below the parent's but not under 360: a parent of 800 x 500 gives 760 x
    // 468.
    int width = 760, height = 580;
    if (parent != nullptr) {
      width = std::min(width, parent->get_width() - 32);
      height = std::min(height, parent->get_height() - 32);
    }
    set_default_size(std::max(width, 360), std::max(height, 360));
    // The 40 px are the column's two side margins. grid() counts its columns from this value,
    // because the first render comes before the window has a size; it is not updated when the
    // window is resized.
    contentWidth_ = std::max(width, 360) - 40;
    auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 12);
    column->set_margin_start(20);
    column->set_margin_end(20);
    column->set_margin_top(18);
    column->set_margin_bottom(18);
    const ui::DialogHeader header =
        ui::buildDialogHeader(ui::glyph::inCallShareScreen, ui::translateText("Chia sẻ màn hình"),
                              ui::translateText("Mọi người trong cuộc gọi sẽ thấy nội dung bạn chọn."),
                              [this] { finishPicker(std::nullopt); });
    column->pack_start(*header.band, false, false);
    column->pack_start(tabs_, false, false);
    buildTabs();
    column->pack_start(body_, true, true);
    const ui::DialogButtonRow buttons = ui::buildDialogButtonRow(
        ui::translateText("Chia sẻ"), [this] { finishPicker(std::nullopt); }, [this] { chooseSelected(); });
    // Must be set before reload(), whose render() uses the button at once.
    share_ = buttons.confirm;
    column->pack_start(*buttons.row, false, false);
    add(*column);
    // Listening starts before the first request, so a source that appears while the request is
    // under way is not missed.
    listener_ = std::make_unique<ChannelListener>(kMediaEngineChannel, [this, alive = WidgetGuard(*this)](const Json& e) {
      if (alive.alive() && !finished()) onEvent(e);
    });
    refreshTimer_.startPeriodic(kRefreshMs, [this] {
      // Reads type_ on each tick, so the refresh follows the current tab. The reply is ignored:
      // the list changes through onEvent and reload() only.
      invokeMethod(kMediaEngineChannel, "refresh", {{"types", {type_}}}, [](const ChannelResult&) {});
    });
    reload();
    show_all();
  }
  // Covers a picker that is destroyed without having gone through finishPicker.
  ~ScreenSourcePicker() override { answerIfUnfinished(); }

 protected:
  // Escape and the window's close button: the engine's refresh and events end with the picker.
  void dismiss() override { finishPicker(std::nullopt); }

 private:
  // The timer and the listener go first, so that no refresh or event is handled once the answer is
  // being given. The chosen source is taken by value and does not depend on sources_.
  void finishPicker(std::optional<CaptureSource> chosen) {
    refreshTimer_.cancel();
    listener_.reset();
    finish(std::move(chosen));
  }

  // Does not call render(), which would destroy the tile whose click is being handled.
  void select(const std::string& id) {
    selected_ = id;
    share_->set_sensitive(true);
    for (SourceTile* tile : tiles_) tile->setSelected(tile->id() == id);
  }

  // Looks the id up in the current list; without a selection, or with an id no longer listed,
  // nothing happens and the dialog stays open.
  void chooseSelected() {
    for (const CaptureSource& source : sources_) {
      if (selected_ && source.id == *selected_) return finishPicker(source);
    }
  }

  void buildTabs() {
    destroyChildren(tabs_);
    tabs_.pack_start(*ui::buildSegmentedTabs({{ui::glyph::captureScreen, ui::translateText("Toàn màn hình")},
                                              {ui::glyph::captureWindow, ui::translateText("Cửa sổ ứng dụng")}},
                                             type_ == "window" ? 1 : 0,
                                             [this](int index) {
                                               // Not inside the tab's own handler: the tabs are made again.
                                               Glib::signal_idle().connect_once(
                                                   [this, alive = WidgetGuard(*this), index] {
                                                     if (alive.alive()) switchTo(index == 1 ? "window" : "screen");
                                                   });
                                             }),
                     true, true);
    tabs_.show_all();
  }

  // type_ changes before buildTabs(), which reads it to mark the active tab. The selection is
  // cleared because its id belongs to the list being left, and reload() then disables the share
  // button.
  void switchTo(const std::string& type) {
    if (type == type_) return;
    type_ = type;
    selected_.reset();
    buildTabs();
    reload();
  }

  void reload() {
    loading_ = true;
    error_.reset();
    render();
    // The reply is compared with this copy, so a list that arrives after the user has changed tabs
    // is dropped instead of filling the wrong one.
    const std::string type = type_;
    invokeMethod(kMediaEngineChannel, "getSources",
                 {{"types", {type}}, {"thumbnailSize", {{"width", kThumbWidth}, {"height", kThumbHeight}}}},
                 [this, alive = WidgetGuard(*this), type](const ChannelResult& result) {
                   if (!alive.alive() || finished() || type != type_) return;
                   loading_ = false;
                   if (!result.ok() || !result.value.is_array()) {
                     // render() only tests whether error_ is set; the panel shows a fixed text and
                     // not this one.
                     error_ = result.ok() ? std::string("bad answer") : result.describe();
                     return render();
                   }
                   sources_.clear();
                   for (const Json& item : result.value) {
                     // Entries without a usable id or of the other type are skipped, which keeps
                     // sources_ to a single type as sourceLabel needs.
                     if (auto source = CaptureSource::fromJson(item); source && source->type == type) {
                       sources_.push_back(*source);
                     }
                   }
                   selected_.reset();
                   // A lone screen leaves nothing to choose, so it is selected at once and the
                   // share button works without a click.
                   if (type == "screen" && sources_.size() == 1) selected_ = sources_.front().id;
                   render();
                 });
  }

  // Events may arrive while a list is loading; they change sources_, but render() keeps the
  // spinner until the reply replaces the list.
  void onEvent(const Json& event) {
    const std::string name = event.value("event", "");
    if (name == "sourceAdded") {
      const auto source = CaptureSource::fromJson(event.value("source", Json()));
      if (!source || source->type != type_) return;
      // A source can be announced after getSources has already listed it; a second entry would
      // show two tiles with one id.
      if (std::any_of(sources_.begin(), sources_.end(), [&](const CaptureSource& s) { return s.id == source->id; })) {
        return;
      }
      sources_.push_back(*source);
    } else if (name == "sourceRemoved") {
      const std::string id = event.value("id", "");
      std::erase_if(sources_, [&](const CaptureSource& s) { return s.id == id; });
      // An empty selection never equals an id. Clearing a matching one makes render() disable the
      // share button, so a source that is gone cannot be chosen.
      if (selected_ == id) selected_.reset();
    } else if (name == "sourceNameChanged" || name == "sourceThumbnailChanged") {
      const auto source = CaptureSource::fromJson(event.value("source", Json()));
      if (!source) return;
      for (CaptureSource& listed : sources_) {
        // The whole entry is replaced, thumbnail included, and keeps its place, so the screens'
        // numbers do not change.
        if (listed.id == source->id) listed = *source;
      }
    } else {
      // Unknown events leave before render(), which would rebuild every tile for nothing.
      return;
    }
    render();
  }

  void render() {
    // Cleared before the widgets are destroyed, as these are plain pointers into body_ and would
    // dangle.
    tiles_.clear();
    destroyChildren(body_);
    share_->set_sensitive(selected_.has_value());
    if (loading_) {
      auto* spinner = Gtk::manage(new Gtk::Spinner());
      spinner->set_size_request(24, 24);
      spinner->start();
      spinner->set_halign(Gtk::ALIGN_CENTER);
      spinner->set_valign(Gtk::ALIGN_CENTER);
      // A failed request and an empty list lead to the same panel, whose button calls reload().
      body_.pack_start(*spinner, true, true);
    } else if (error_ || sources_.empty()) {
      body_.pack_start(*errorPanel(), true, true);
    } else {
      body_.pack_start(*grid(), true, true);
    }
    body_.show_all();
  }

  Gtk::Widget* errorPanel() {
    auto* panel = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 8);
    panel->set_halign(Gtk::ALIGN_CENTER);
    panel->set_valign(Gtk::ALIGN_CENTER);
    panel->pack_start(*ui::makeIcon(ui::glyph::captureScreen, 34, "qv-fg-muted"), false, false);
    panel->pack_start(*ui::makeText(ui::translateText("Không lấy được danh sách màn hình"), 14, 600, "qv-fg-text"), false,
                      false);
    panel->pack_start(*ui::makeText(ui::translateText("Thử lại sau giây lát."), 12.5, 400, "qv-fg-muted"), false, false);
    auto* retry = Gtk::make_managed<Gtk::Button>(ui::translateText("Thử lại"));
    retry->get_style_context()->add_class("qv-outlined-button");
    retry->set_halign(Gtk::ALIGN_CENTER);
    retry->signal_clicked().connect([this] { reload(); });
    panel->pack_start(*retry, false, false);
    return panel;
  }

  Gtk::Widget* grid() {
    auto* scroller = Gtk::make_managed<Gtk::ScrolledWindow>();
    scroller->set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
    // A grid of as many columns as fit: a flow box's own click handling would take the tiles'.
    auto* flow = Gtk::make_managed<Gtk::Grid>();
    flow->set_column_spacing(12);
    flow->set_row_spacing(12);
    flow->set_valign(Gtk::ALIGN_START);
    // n tiles need n * 224 + (n - 1) * 12 px, hence the extra 12 on the width: 720 gives 732 / 236
    // = 3 columns, and the smallest content width, 320, gives 1.
    const int columns = std::max(1, (contentWidth_ + 12) / (kTileWidth + 12));
    for (size_t i = 0; i < sources_.size(); ++i) {
      // Copied for the callbacks, since events can move or remove the entry in sources_ while the
      // tile exists.
      const std::string id = sources_[i].id;
      auto* tile = Gtk::make_managed<SourceTile>(
          sources_[i], sourceLabel(sources_, i), selected_ == id, [this, id] { select(id); },
          [this, id] {
            // Sets the selection itself, so a double click does not depend on select() having run
            // before.
            selected_ = id;
            chooseSelected();
          });
      tiles_.push_back(tile);
      // With 3 columns, index 4 goes to column 1 of row 1.
      flow->attach(*tile, static_cast<int>(i) % columns, static_cast<int>(i) / columns);
    }
    scroller->add(*flow);
    return scroller;
  }

  Gtk::Box tabs_{Gtk::ORIENTATION_VERTICAL, 0};
  Gtk::Box body_{Gtk::ORIENTATION_VERTICAL, 0};
  Gtk::Button* share_ = nullptr;
  // The tiles now in body_, not owned here; empty while the spinner or the error panel is shown.
  std::vector<SourceTile*> tiles_;
  int contentWidth_ = 720;
  // Holds "screen" or "window", and serves as the request's argument, the filter for sources and
  // the active tab.
  std::string type_ = "screen";
  std::vector<CaptureSource> sources_;
  // An id and not an index, so it stays right when entries come and go and when render() makes new
  // tiles.
  std::optional<std::string> selected_;
  // Takes precedence over error_ and sources_ in render().
  bool loading_ = true;
  std::optional<std::string> error_;
  std::unique_ptr<ChannelListener> listener_;
  Timer refreshTimer_{*this};
};

}  // namespace

// If context is not inside a window, the cast gives null and the picker opens without a parent, at
// its full 760 x 580.
Gtk::Window* pickScreenShareSource(Gtk::Widget& context, std::function<void(std::optional<CaptureSource>)> done) {
  auto* parent = dynamic_cast<Gtk::Window*>(context.get_toplevel());
  return new ScreenSourcePicker(parent, std::move(done));
}

}  // namespace qv::calls
