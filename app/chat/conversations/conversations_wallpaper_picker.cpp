/*
 * Opens a modal window that edits the shared chat wallpaper live. Choices made in the tiles, the
 * switch and the slider end in edit(), which changes a copy of the current settings and sets it
 * into the holder; the body watches that holder and is built again from it. Listing, copying and
 * deleting picture files run in the background and return to the window through a weak reference
 * to alive_, because it may have been closed meanwhile. The list in saved_ is not part of the
 * holder, so a new listing marks the body dirty itself.
 */
#include "app/chat/conversations/conversations_wallpaper_picker.h"

#include <glib.h>
#include <glibmm/main.h>
#include <gtkmm/button.h>
#include <gtkmm/flowbox.h>
#include <gtkmm/label.h>
#include <gtkmm/overlay.h>
#include <gtkmm/scale.h>
#include <gtkmm/scrolledwindow.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <system_error>

#include "app/chat/conversations/conversations_info_pieces.h"
#include "app/chat/conversations/conversations_wallpaper_files.h"
#include "app/core/core_background_task.h"
#include "app/core/core_desktop_pick.h"
#include "app/core/core_root_scope.h"
#include "app/ui_kit/ui_kit_controls.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_painted_box.h"
#include "app/ui_kit/ui_kit_text.h"
#include "app/ui_kit/ui_kit_theme.h"
#include "app/ui_kit/ui_kit_wallpaper_backdrop.h"
#include "app/ui_kit/ui_kit_wallpaper_view.h"
#include "engine/toolkit/toolkit_accessible.h"
#include "platform/clock/platform_clock.h"

namespace qv::chat {

using core::ChatBackground;
using core::ChatWallpaper;
using ui::translateText;

namespace {

// The tiles appear in this order, with the plain background first.
constexpr std::array<ChatWallpaper, 5> kPresets{ChatWallpaper::none, ChatWallpaper::suong, ChatWallpaper::lua,
                                                ChatWallpaper::sen, ChatWallpaper::dem};
constexpr int kDialogWidth = 600;
constexpr int kTileWidth = 96;
constexpr int kTilePreviewHeight = 64;
constexpr int kPreviewHeight = 190;
// Upper end of the dim slider, which the label beside it shows as "80%".
constexpr double kMaxDim = 0.8;

// A wrap of tiles, 10 px apart.
Gtk::FlowBox* tileWrap() {
  auto* wrap = Gtk::make_managed<Gtk::FlowBox>();
  // The flow box's own selection is off because each tile draws its selected state itself, from
  // the settings it was built with.
  wrap->set_selection_mode(Gtk::SELECTION_NONE);
  wrap->set_column_spacing(10);
  wrap->set_row_spacing(10);
  wrap->set_homogeneous(false);
  wrap->set_max_children_per_line(8);
  wrap->set_activate_on_single_click(false);
  return wrap;
}

void addTile(Gtk::FlowBox& wrap, Gtk::Widget* tile) {
  tile->set_halign(Gtk::ALIGN_START);  // its own size, whatever room the line leaves
  tile->set_valign(Gtk::ALIGN_START);
  // add() puts a plain widget into a FlowBoxChild of its own, so the parent looked up below exists
  // only after this call.
  wrap.add(*tile);
  // The flow box's own child must not take the focus or draw a selection.
  if (auto* child = dynamic_cast<Gtk::FlowBoxChild*>(tile->get_parent())) child->set_can_focus(false);
}

// "25%" for 0.25.
std::string dimPercent(double dim) { return std::to_string(static_cast<int>(std::lround(dim * 100))) + "%"; }

}  // namespace

// ---------------------------------------------------------------------------------------------

WallpaperOptionTile::WallpaperOptionTile(Gtk::Widget* preview, const std::string& label,
                                         const std::string& accessibleName, bool selected, std::function<void()> onTap,
                                         std::function<void()> onRemove)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 0), selected_(selected) {
  // The colours are written into CSS text during construction, so a tile keeps them for its whole
  // life. A changed selection likewise needs a new tile, which the body makes on each build.
  const ui::AppPalette& palette = ui::AppPalette::of(*this);
  auto* button = Gtk::make_managed<Gtk::Button>();
  button->set_relief(Gtk::RELIEF_NONE);
  ui::applyCss(*button, "* { padding: 0; border: none; min-height: 0; background: transparent; }");
  setAccessible(*button, accessibleName, selected ? AccessibleRole::toggleButton : AccessibleRole::pushButton);
  setAccessibleDescription(*button, selected ? "selected" : "");
  button->signal_clicked().connect([onTap = std::move(onTap)] { onTap(); });
  auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 6);

  auto* frame = Gtk::make_managed<Gtk::Overlay>();
  frame->set_size_request(kTileWidth, kTilePreviewHeight);
  preview->set_size_request(kTileWidth, kTilePreviewHeight);
  frame->add(*preview);
  // The edge over the preview, so the picture never covers it.
  auto* edge = Gtk::make_managed<Gtk::Box>();
  const std::string width = selected ? "2px" : "1px";
  const std::string rest = (selected ? palette.accent : palette.border).css();
  ui::applyCss(*edge, "* { border: " + width + " solid " + rest + "; border-radius: 10px; transition: border-color 120ms; }"
                      "*:hover { border-color: " + (selected ? palette.accent : palette.accent.withOpacity(0.35)).css() +
                          "; }");
  frame->add_overlay(*edge);
  // The edge covers the whole preview; pass-through lets the pointer reach what lies beneath it.
  // The badge below gets the same treatment.
  frame->set_overlay_pass_through(*edge, true);
  if (selected) {
    auto* badge = ui::makeIcon(ui::glyph::check, 11, "qv-fg-white");
    badge->set_size_request(18, 18);
    badge->set_halign(Gtk::ALIGN_END);
    badge->set_valign(Gtk::ALIGN_START);
    badge->set_margin_top(5);
    badge->set_margin_end(5);
    ui::applyCss(*badge, "* { background-color: " + palette.accent.css() + "; border-radius: 9px; }");
    frame->add_overlay(*badge);
    frame->set_overlay_pass_through(*badge, true);
  }
  column->pack_start(*frame, false, false);
  if (!label.empty()) {
    auto* caption = ui::makeText(label, 12, selected ? 600 : 500, selected ? "qv-fg-accent" : "qv-fg-text");
    column->pack_start(*caption, false, false);
  }
  button->add(*column);

  // Without onRemove the tile is finished here: remove_ stays null and no hover handlers are
  // connected.
  if (!onRemove) {
    pack_start(*button, false, false);
    return;
  }
  // The remove button lies over the tile's corner and shows while the pointer is over either.
  auto* layers = Gtk::make_managed<Gtk::Overlay>();
  // The remove button is laid beside the tile's button in an overlay, not inside it, so pressing
  // it runs onRemove without also running onTap.
  layers->add(*button);
  auto* remove = ui::makeIconButton(ui::glyph::close, 12, translateText("Xoá ảnh"));
  remove->set_halign(Gtk::ALIGN_END);
  remove->set_valign(Gtk::ALIGN_START);
  remove->set_margin_top(2);
  remove->set_margin_end(2);
  ui::applyCss(*remove, "* { padding: 0; min-height: 20px; min-width: 20px; border-radius: 10px; background-color: " +
                            palette.surface.css() + "; }");
  // The window's show_all() would otherwise reveal the button at once; with this set, its
  // visibility is left to showRemove().
  remove->set_no_show_all(true);
  remove->signal_clicked().connect([onRemove = std::move(onRemove)] { onRemove(); });
  layers->add_overlay(*remove);
  remove_ = remove;
  // Going from the tile to its remove button first clears tileHovered_ and then sets
  // removeHovered_. The idle call runs after both, sees false || true and leaves the button
  // visible; hiding it on the first event would make it flicker. The slot is made with mem_fun on
  // a trackable widget, so it becomes empty when a rebuild destroys the tile and a call still
  // waiting does nothing.
  auto follow = [this](bool* flag, bool on) {
    *flag = on;
    // Decided on idle: leaving the tile for its remove button enters the button right after.
    Glib::signal_idle().connect_once(sigc::mem_fun(*this, &WallpaperOptionTile::showRemove));
  };
  // Returning false lets the crossing event go on to the button's own handling, which its hover
  // look depends on.
  button->signal_enter_notify_event().connect([this, follow](GdkEventCrossing*) { follow(&tileHovered_, true); return false; });
  button->signal_leave_notify_event().connect([this, follow](GdkEventCrossing*) { follow(&tileHovered_, false); return false; });
  remove->signal_enter_notify_event().connect([this, follow](GdkEventCrossing*) { follow(&removeHovered_, true); return false; });
  remove->signal_leave_notify_event().connect([this, follow](GdkEventCrossing*) { follow(&removeHovered_, false); return false; });
  pack_start(*layers, false, false);
}

void WallpaperOptionTile::showRemove() {
  // Either flag is enough to keep the button visible, and the null check covers tiles built
  // without one.
  if (remove_) remove_->set_visible(tileHovered_ || removeHovered_);
}

WallpaperPreviewBubble::WallpaperPreviewBubble(const std::string& text, bool own) : Gtk::Box(Gtk::ORIENTATION_HORIZONTAL) {
  auto* bubble = Gtk::make_managed<ui::PaintedBox>(
      Gtk::ORIENTATION_HORIZONTAL, 0,
      [own](const ui::AppPalette& p) { return ui::BoxDecoration{own ? p.accent : p.softFill, ui::status::clear, 0, 16}; },
      ui::Padding{12, 8, 12, 8});
  auto* label = ui::makeText(text, 13, 400, own ? "qv-fg-white" : "qv-fg-text");
  bubble->content().pack_start(*label, false, false);
  bubble->set_halign(own ? Gtk::ALIGN_END : Gtk::ALIGN_START);
  pack_start(*bubble, true, true);
}

// ---------------------------------------------------------------------------------------------

ChatWallpaperPickerBody::ChatWallpaperPickerBody(ChatWallpaperPicker& picker) : picker_(picker) {}

// Makes a new column of sections around the two keyed widgets, the preview and the dim slider. The
// captured preview_ is set by the factory, so it must not be used before the keyed() call.
Gtk::Widget* ChatWallpaperPickerBody::build() {
  const ChatBackground now = watch(*scope().read(session::chatWallpaperProvider));
  const bool dark = ui::isDarkAt(*this);
  auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  column->set_margin_start(20);
  column->set_margin_end(20);
  column->set_margin_bottom(20);

  // The preview keeps its view, so an animated scene runs on through changes.
  auto& preview = keyed<Gtk::Overlay>("preview", [this, &now, dark] {
    auto* layers = Gtk::make_managed<Gtk::Overlay>();
    layers->set_size_request(-1, kPreviewHeight);
    preview_ = Gtk::make_managed<ui::ChatWallpaperView>(now, dark, false);
    layers->add(*preview_);
    auto* bubbles = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 6);
    bubbles->set_valign(Gtk::ALIGN_END);
    bubbles->set_margin_start(14);
    bubbles->set_margin_end(14);
    bubbles->set_margin_bottom(14);
    bubbles->pack_start(*Gtk::make_managed<WallpaperPreviewBubble>(translateText("Chào anh, em gửi báo giá nhé"), false),
                        false, false);
    bubbles->pack_start(*Gtk::make_managed<WallpaperPreviewBubble>("Ok em, anh xem ngay 👍", true), false, false);
    layers->add_overlay(*bubbles);
    // The bubbles are decoration, so pointer events pass through them to the wallpaper view.
    layers->set_overlay_pass_through(*bubbles, true);
    ui::applyCss(*layers, "* { border-radius: 14px; }");
    return layers;
  });
  // On a first build this repeats the values the view was made with; on later builds it is the
  // step that shows the new settings.
  preview_->update(now, dark, false);
  column->pack_start(preview, false, false);

  column->pack_start(*buildPresets(now, dark), false, false);
  column->pack_start(*buildOwnPictures(now, dark), false, false);
  auto* note = ui::makeText(translateText("Ảnh chỉ lưu trên máy này, không tải lên máy chủ."), 12, 400, "qv-fg-muted");
  note->set_xalign(0);
  note->set_line_wrap(true);
  note->set_margin_top(10);
  column->pack_start(*note, false, false);
  column->pack_start(*buildSettings(now), false, false);
  return column;
}

// Builds one tile per entry of kPresets, each with a small wallpaper view of its own as the
// preview.
Gtk::Widget* ChatWallpaperPickerBody::buildPresets(const ChatBackground& now, bool dark) {
  auto* section = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  section->set_margin_top(18);
  section->pack_start(*Gtk::make_managed<WallpaperSectionCaption>(translateText("Mẫu có sẵn")), false, false);
  Gtk::FlowBox* wrap = tileWrap();
  for (ChatWallpaper preset : kPresets) {
    // The thumbnail shows the bare preset: it stands still and carries no dimming, whatever the
    // user's current settings are.
    ChatBackground look;
    look.preset = preset;
    look.animate = false;
    look.dim = 0;
    const std::string label = ui::wallpaperLabel(preset);
    // An own picture takes precedence over the preset. While now.image is set no preset tile is
    // marked, even though now.preset still holds the last one chosen.
    addTile(*wrap, Gtk::make_managed<WallpaperOptionTile>(
                       Gtk::make_managed<ui::ChatWallpaperView>(look, dark, true), label, label,
                       !now.image && now.preset == preset, [this, preset] {
                         picker_.edit([preset](ChatBackground& next) {
                           next.preset = preset;
                           next.image.reset();  // a preset chosen replaces the own picture
                         });
                       }));
  }
  section->pack_start(*wrap, false, false);
  return section;
}

// Puts the upload tile first, then one tile per path in saved_. Until the first listing has come
// back saved_ is empty and the upload tile stands alone.
Gtk::Widget* ChatWallpaperPickerBody::buildOwnPictures(const ChatBackground& now, bool dark) {
  auto* section = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  section->set_margin_top(18);
  section->pack_start(*Gtk::make_managed<WallpaperSectionCaption>(translateText("Ảnh của bạn")), false, false);
  Gtk::FlowBox* wrap = tileWrap();
  auto* upload = Gtk::make_managed<ui::PaintedBox>(
      Gtk::ORIENTATION_VERTICAL, 0,
      [](const ui::AppPalette& p) { return ui::BoxDecoration{p.softFill, ui::status::clear, 0, 10}; });
  auto* glyph = ui::makeIcon(ui::glyph::upload, 22, "qv-fg-accent");
  glyph->set_vexpand(true);
  upload->content().pack_start(*glyph, true, true);
  const std::string uploadLabel = translateText("Tải ảnh lên");
  // This tile starts an action and is no choice, so it is never marked as selected and has no
  // remove button.
  addTile(*wrap, Gtk::make_managed<WallpaperOptionTile>(upload, uploadLabel, uploadLabel, false,
                                                        [this] { picker_.pickWallpaperImage(); }));
  for (const std::string& path : picker_.savedWallpapers()) {
    // The picture alone: no veil, decoded at the thumbnail width and cut to fill.
    ChatBackground look;
    look.preset = ChatWallpaper::none;
    look.image = path;
    look.dim = 0;
    const std::string name = std::filesystem::path(path).filename().string();
    // The empty label leaves out the caption, while the file name still serves as the accessible
    // name. Selection compares the stored path with the listed one as it is written, and an unset
    // image equals no path. Choosing a picture leaves next.preset untouched, which is what
    // removeOwnImage() falls back to.
    addTile(*wrap, Gtk::make_managed<WallpaperOptionTile>(
                       Gtk::make_managed<ui::ChatWallpaperView>(look, dark, true), std::string(), name,
                       now.image == path,
                       [this, path] { picker_.edit([path](ChatBackground& next) { next.image = path; }); },
                       [this, path] { picker_.removeOwnImage(path); }));
  }
  section->pack_start(*wrap, false, false);
  return section;
}

// Builds the row for motion and the row for dimming. Both controls take their state from now, so
// they agree with the tiles after any change.
Gtk::Widget* ChatWallpaperPickerBody::buildSettings(const ChatBackground& now) {
  const bool ownPicture = now.image.has_value();
  auto* box = Gtk::make_managed<ui::PaintedBox>(
      Gtk::ORIENTATION_VERTICAL, 14,
      [](const ui::AppPalette& p) { return ui::BoxDecoration{p.surface, p.border, 1, 12}; }, ui::Padding{16, 14, 16, 14});
  box->set_margin_top(16);

  auto* motionRow = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 12);
  auto* motionTexts = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
  const std::string motionTitle = translateText("Hiệu ứng động");
  motionTexts->pack_start(*ui::makeText(motionTitle, 13.5, 500, "qv-fg-text"), false, false);
  motionTexts->pack_start(
      *ui::makeText(ownPicture ? translateText("Chỉ cho mẫu có sẵn") : translateText("Mây, nước, chim bay chuyển động nhẹ"),
                    12, 400, "qv-fg-muted"),
      false, false);
  // The cast is unchecked and relies on motionTexts holding nothing but labels from makeText(). A
  // child of another type added above would make it undefined behaviour.
  for (Gtk::Widget* line : motionTexts->get_children()) static_cast<Gtk::Label*>(line)->set_xalign(0);
  motionRow->pack_start(*motionTexts, true, true);
  // With an own picture the switch shows off and is disabled, but next.animate is not written. A
  // user who had motion on therefore finds it on again after choosing a preset with a scene.
  auto* motion = Gtk::make_managed<ui::CompactSwitch>(
      now.animate && !ownPicture,
      [this](bool on) { picker_.edit([on](ChatBackground& next) { next.animate = on; }); },
      std::nullopt, motionTitle);
  motion->set_valign(Gtk::ALIGN_CENTER);
  motion->set_sensitive(!ownPicture && now.preset != ChatWallpaper::none);
  motionRow->pack_end(*motion, false, false);
  box->content().pack_start(*motionRow, false, false);

  auto* dimRow = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 12);
  const std::string dimTitle = translateText("Độ mờ nền");
  dimRow->pack_start(*ui::makeText(dimTitle, 13.5, 500, "qv-fg-text"), false, false);
  // Kept, so a drag goes on through the rebuilds its own moves cause.
  auto& dim = keyed<Gtk::Scale>("dim", [this, &dimTitle] {
    auto* scale = Gtk::make_managed<Gtk::Scale>(Gtk::ORIENTATION_HORIZONTAL);
    scale->set_range(0, kMaxDim);
    scale->set_increments(0.05, 0.1);
    scale->set_draw_value(false);
    setAccessible(*scale, dimTitle, AccessibleRole::slider);
    scale->signal_value_changed().connect([this, scale] {
      // set_value() emits this signal synchronously. The flag separates the user's moves from the
      // value written during build(), which must not be sent back into the holder while the
      // content is being built from it.
      if (settingDim_) return;
      const double dim = scale->get_value();
      picker_.edit([dim](ChatBackground& next) { next.dim = dim; });
    });
    return scale;
  });
  settingDim_ = true;
  // During a drag the slider already holds the value it has just stored, so nothing is written and
  // the drag is undisturbed. If the holder has 0.9, the range limits the slider to 0.8; because of
  // settingDim_ that 0.8 is not stored over the 0.9.
  if (dim.get_value() != now.dim) dim.set_value(now.dim);
  settingDim_ = false;
  // Dimming needs something to dim: with no preset and no picture the slider is disabled, yet
  // keeps showing the stored value.
  dim.set_sensitive(now.preset != ChatWallpaper::none || ownPicture);
  dimRow->pack_start(dim, true, true);
  auto* value = ui::makeText(dimPercent(now.dim), 12.5, 500, "qv-fg-muted");
  // Room for four characters, enough for "100%", keeps the slider's width steady when the text
  // goes from "5%" to "10%".
  value->set_width_chars(4);
  value->set_xalign(1);
  dimRow->pack_end(*value, false, false);
  box->content().pack_start(*dimRow, false, false);
  return box;
}

// ---------------------------------------------------------------------------------------------

ChatWallpaperPicker::ChatWallpaperPicker(Gtk::Window* parent, Scope& scope)
    : wallpaper_(scope.read(session::chatWallpaperProvider)), stateFolder_(scope.read(core::authStoreProvider)->folder()) {
  // The window holds its own reference to the wallpaper holder and a copy of the folder path, so
  // its later work does not go back to the scope for them.
  ui::prepareModalWindow(*this, parent);
  const std::string title = translateText("Hình nền chat");
  set_title(title);
  setAccessible(*this, title, AccessibleRole::dialog);
  set_default_size(kDialogWidth, 680);

  auto* root = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  auto* header = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  header->set_margin_start(20);
  header->set_margin_end(14);
  header->set_margin_top(14);
  header->set_margin_bottom(12);
  auto* heading = ui::makeText(title, 16, 600, "qv-fg-text");
  heading->set_xalign(0);
  setAccessibleRole(*heading, AccessibleRole::heading);
  header->pack_start(*heading, true, true);
  auto* close = ui::makeIconButton(ui::glyph::close, 18, translateText("Đóng"));
  close->set_valign(Gtk::ALIGN_CENTER);
  close->signal_clicked().connect([this] { dismiss(); });
  header->pack_end(*close, false, false);
  root->pack_start(*header, false, false);

  // body_ has to exist before rereadSaved() below, whose answer calls body_->markDirty(). The
  // scope is set before the body joins the window, because build() reads the holder through it.
  body_ = Gtk::make_managed<ChatWallpaperPickerBody>(*this);
  body_->setScope(&scope);
  auto* scroller = Gtk::make_managed<Gtk::ScrolledWindow>();
  // No horizontal scrolling: the content has to fit the window's width, and the tiles wrap to do
  // so.
  scroller->set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  scroller->add(*body_);
  root->pack_start(*scroller, true, true);
  add(*root);
  show_all();
  // The window is shown before the pictures are known, so a slow disk does not delay it; their
  // tiles appear with the rebuild that follows the listing.
  rereadSaved();
}

// The flag is cleared before the closing starts. Background answers arriving while the object
// still exists see false, and those arriving after its destruction find the weak pointer expired.
void ChatWallpaperPicker::dismiss() {
  *alive_ = false;
  finishWith([] {});
}

void ChatWallpaperPicker::apply(ChatBackground settings) { wallpaper_->set(std::move(settings)); }

// Works on a full copy, so fields that change does not touch keep their current values: moving the
// slider leaves preset, image and animate as they are.
void ChatWallpaperPicker::edit(const std::function<void(ChatBackground&)>& change) {
  ChatBackground next = current();
  change(next);
  apply(std::move(next));
}

// Each call takes the next number. If listings 1 and 2 are both running and 2 answers first, the
// late answer of 1 finds listing_ at 2 and is dropped, so an older state of the folder cannot
// replace a newer one. Its then still runs.
void ChatWallpaperPicker::rereadSaved(std::function<void()> then) {
  std::weak_ptr<bool> alive = alive_;
  // The worker gets a copy of the path and does not touch the window, which may be gone before the
  // listing ends.
  const std::string folder = stateFolder_;
  const int listing = ++listing_;
  core::runInBackground<std::vector<std::string>>(
      [folder] { return listSavedWallpapers(folder); },
      [this, alive, listing, then](std::vector<std::string>& paths) {
        const auto shown = alive.lock();
        // The order of the tests matters: listing_ is a member, so it may be read only once the
        // alive flag has shown that the window still exists.
        if (shown && *shown && listing == listing_) {
          saved_ = std::move(paths);
          body_->markDirty();
        }
        if (then) then();
      },
      [then](const std::string& error) {
        // After a failed listing saved_ keeps its former content, and then still runs so that a
        // waiting caller is not left hanging.
        g_warning("[wallpaper] the saved pictures were not listed: %s", error.c_str());
        if (then) then();
      });
}

// The chooser answers later, with an empty path when there is nothing to use. Its answer is also
// ignored once the dialog has been closed.
void ChatWallpaperPicker::pickWallpaperImage() {
  std::weak_ptr<bool> alive = alive_;
  core::pickSingleFile(translateText("Ảnh"), {"jpg", "jpeg", "png", "webp", "heic", "gif"},
                       [this, alive](std::optional<std::string> path) {
                         const auto shown = alive.lock();
                         if (path && shown && *shown) useImageFile(*path);
                       });
}

void ChatWallpaperPicker::useImageFile(const std::string& source, std::function<void()> done) {
  std::weak_ptr<bool> alive = alive_;
  const std::string folder = stateFolder_;
  // The time is taken when the copy is requested and becomes part of the file name, which is what
  // places the picture in the listing.
  const std::int64_t now = nowMillis();
  core::runInBackground<std::string>(
      [folder, source, now] { return copyWallpaperImage(folder, source, now); },
      [this, alive, done](std::string& copy) {
        const auto shown = alive.lock();
        // If the dialog was closed during the copying, the new file stays in the folder but is not
        // chosen; it is listed the next time the dialog opens.
        if (!shown || !*shown) {
          if (done) done();
          return;
        }
        // The choice is set first, so the preview changes at once; the picture's marked tile
        // follows when the new listing is in. done is handed on and runs after that listing.
        edit([&copy](ChatBackground& next) { next.image = copy; });
        rereadSaved(done);
      },
      [done](const std::string& error) {
        g_warning("[wallpaper] the picture was not copied: %s", error.c_str());
        if (done) done();
      });
}

void ChatWallpaperPicker::removeOwnImage(const std::string& path, std::function<void()> done) {
  std::weak_ptr<bool> alive = alive_;
  core::runInBackground(
      [path] {
        // The error code overload keeps a failed deletion from throwing. The listing afterwards
        // tells what is really there, so a file that could not be deleted keeps its tile.
        std::error_code ignored;
        std::filesystem::remove(path, ignored);
      },
      [this, alive, path, done] {
        const auto shown = alive.lock();
        if (!shown || !*shown) {
          if (done) done();
          return;
        }
        // The comparison uses the settings at the time the deletion ends, not when it was asked
        // for. Deleting a picture that is not the chosen one leaves the holder alone.
        if (current().image == path) edit([](ChatBackground& next) { next.image.reset(); });
        rereadSaved(done);
      });
}

void showWallpaperPicker(Gtk::Widget& context) {
  Scope* scope = scopeAround(context);
  if (!scope) {
    g_warning("[wallpaper] the picker needs a view with a scope around its context");
    return;
  }
  // get_toplevel() returns the topmost widget even when that is no window; the cast then yields
  // null and the dialog is made without a parent.
  new ChatWallpaperPicker(dynamic_cast<Gtk::Window*>(context.get_toplevel()), *scope);
}

}  // namespace qv::chat
