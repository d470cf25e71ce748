/*
 * Builds the dialog that edits an image's alt, size and alignment or removes it. Each control
 * writes its change into state_ straight away, and the apply button or Enter in the alt field
 * finishes with state_.result(), so no widget is read at the end. The size area is torn down and
 * rebuilt from state_ whenever the mode, the unit or the ratio lock changes, while typed numbers
 * only go through showNumbers(). The preview loads on its own and supplies the natural size when
 * it is known.
 */
#include "app/editor/blocks/editor_blocks_image_properties.h"

#include <gtkmm/label.h>

#include <sigc++/adaptors/track_obj.h>

#include <cmath>

#include "app/core/core_translate.h"
#include "app/editor/tools/editor_rich_icons.h"
#include "app/ui_kit/ui_kit_blocks.h"
#include "app/ui_kit/ui_kit_hover.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_paint.h"
#include "app/ui_kit/ui_kit_painted_box.h"
#include "app/ui_kit/ui_kit_rich_controls.h"
#include "app/ui_kit/ui_kit_rich_dialog_frame.h"
#include "app/ui_kit/ui_kit_rich_field.h"
#include "app/ui_kit/ui_kit_seo_widgets.h"
#include "app/ui_kit/ui_kit_text.h"
#include "app/ui_kit/ui_kit_theme.h"
#include "engine/toolkit/toolkit_accessible.h"

namespace qv::editor {
namespace {
using core::translateText;

// Set on the box because the contained picture asks for no height from its shape here; this gives
// it its room and keeps the dialog steady while it loads.
constexpr int kPreviewHeight = 176;
constexpr int kAltLimit = 125;

// The preview's tinted, bordered box.
class PreviewBox : public Gtk::Box {
 public:
  explicit PreviewBox(ui::AppColor accent) : accent_(accent) {
    set_app_paintable(true);
    set_size_request(-1, kPreviewHeight);
  }

 protected:
  // The palette is taken from the widget at each draw, not stored. The decoration is painted
  // before the children so that the picture lies on top.
  bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override {
    const ui::RichEditorPalette palette = ui::RichEditorPalette::of(*this, accent_);
    ui::paintDecoration(cr, 0, 0, get_allocated_width(), get_allocated_height(),
                        {palette.softTint, palette.borderTint, 1, 10});
    return Gtk::Box::on_draw(cr);
  }

 private:
  ui::AppColor accent_;
};
// The ratio lock: 34 by 34 px, the lock in the accent on a tint when on, open and muted when off.
class RatioLock : public ui::HoverRegion {
 public:
  // The on state is fixed for the life of the widget. A tap only runs onTap, and the rebuild that
  // follows puts a new lock with the other glyph, colour and tip in its place.
  RatioLock(bool on, ui::AppColor accent, const std::string& tip, std::function<void()> onTap)
      : HoverRegion(tip, AccessibleRole::pushButton, std::move(onTap)), on_(on), accent_(accent) {
    set_size_request(34, 34);
    set_tooltip_text(tip);
    glyph_ = ui::makeIcon(richIconGlyph(on ? RichIcon::lockRatio : RichIcon::unlockRatio), 18);
    ui::setTextColour(*glyph_, on ? accent : ui::RichEditorPalette::of(*this, accent).muted);
    add(*glyph_);
    set_app_paintable(true);
  }

 protected:
  bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override {
    const ui::RichEditorPalette palette = ui::RichEditorPalette::of(*this, accent_);
    if (on_) {
      // The tint has to be filled before HoverRegion draws, or it would lie over the glyph.
      ui::roundedRect(cr, 0, 0, get_allocated_width(), get_allocated_height(), 8);
      ui::setSource(cr, ui::atOpacity(palette.accent, 0.14));
      cr->fill();
    }
    return HoverRegion::on_draw(cr);
  }

 private:
  bool on_;
  ui::AppColor accent_;
  Gtk::Label* glyph_ = nullptr;
};
}  // namespace

// std::nullopt stands for no change: it is handed to the base class here and is also what the
// cancel button and the frame's own callback finish with. A caller has to tell it apart from a
// result whose remove flag is set.
ImagePropertiesDialog::ImagePropertiesDialog(Gtk::Window* parent, const PictureSource& picture,
                                             const ui::RichEditorTheme& theme, ImagePropertiesState state, Done done)
    : AnswerDialog(std::move(done), std::nullopt), state_(std::move(state)), accent_(theme.accent) {
  ui::prepareModalWindow(*this, parent);
  const std::string title = translateText("Thuộc tính ảnh");
  setAccessible(*this, title, AccessibleRole::dialog);
  auto* body = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  body->pack_start(*buildPreview(picture), Gtk::PACK_SHRINK);

  body->pack_start(*Gtk::make_managed<ui::RichSectionLabel>(translateText("Mô tả ảnh (alt)"), 16,
                                                           translateText("giúp SEO & người khiếm thị")),
                   Gtk::PACK_SHRINK);
  ui::makeBareEntry(alt_, 13.5);
  alt_.set_max_length(kAltLimit);
  // Filled before signal_changed is connected, so setting the text does not write back into
  // state_. An alt longer than the limit therefore shows shortened while state_.alt keeps it whole
  // until the first edit.
  alt_.set_text(state_.alt);
  const std::string altHint = translateText("Ảnh thể hiện gì? Nên có từ khoá chính");
  setAccessible(alt_, altHint, AccessibleRole::textEntry);
  alt_.signal_changed().connect([this] { state_.alt = alt_.get_text(); });
  alt_.signal_activate().connect([this] { finish(state_.result()); });
  ui::EditorDialogFieldOptions altDecoration;
  altDecoration.hint = altHint;
  body->pack_start(*Gtk::make_managed<ui::EditorDialogField>(alt_, accent_, altDecoration), Gtk::PACK_SHRINK);

  body->pack_start(*Gtk::make_managed<ui::RichSectionLabel>(translateText("Kích thước"), 16), Gtk::PACK_SHRINK);
  sizeArea_ = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 10);
  body->pack_start(*sizeArea_, Gtk::PACK_SHRINK);
  // The same function builds the size area the first time and after each change, so it needs
  // sizeArea_ and state_ in place but nothing of the frame, which is made later.
  rebuildSize();

  body->pack_start(*Gtk::make_managed<ui::RichSectionLabel>(translateText("Căn lề"), 16), Gtk::PACK_SHRINK);
  auto* align = Gtk::make_managed<ui::RichSegmented>(
      std::vector<ui::RichSegment>{{"left", translateText("Trái"), richIconGlyph(RichIcon::alignLeft)},
                                   {"center", translateText("Giữa"), richIconGlyph(RichIcon::alignCenter)},
                                   {"right", translateText("Phải"), richIconGlyph(RichIcon::alignRight)}},
      state_.align, [this](std::string value) { state_.align = std::move(value); }, accent_);
  align->set_halign(Gtk::ALIGN_START);
  body->pack_start(*align, Gtk::PACK_SHRINK);

  ui::RichDialogFrameOptions frame;
  frame.icon = richIconGlyph(RichIcon::imageSize);
  frame.title = title;
  frame.subtitle = "";
  frame.accent = accent_;
  frame.maxWidth = 540;
  frame.maxHeight = 760;
  frame.padLeft = frame.padRight = 20;
  frame.padTop = 4;
  frame.padBottom = 18;
  // Removal ends the dialog like any other answer, and it does not depend on what was edited
  // before.
  frame.leading = Gtk::make_managed<ui::RichDialogButton>(
      translateText("Xoá ảnh"), ui::RichBtnKind::danger, [this] { finish(ImagePropertiesState::removal()); },
      richIconGlyph(RichIcon::deleteItem), accent_);
  frame.actions = {Gtk::make_managed<ui::RichDialogButton>(translateText("Huỷ"), ui::RichBtnKind::text,
                                                           [this] { finish(std::nullopt); }),
                   Gtk::make_managed<ui::RichDialogButton>(translateText("Áp dụng"), ui::RichBtnKind::primary,
                                                           [this] { finish(state_.result()); }, std::nullopt,
                                                           accent_)};
  body->set_size_request(500, -1);
  frame_ = Gtk::make_managed<ui::RichDialogFrame>(*body, frame, [this] { finish(std::nullopt); });
  add(*frame_);
  show_all();
  // A picture kept in memory is there at once.
  if (preview_->state() != RichPicture::State::loading) settlePreview();
  // An image without an alt opens with the cursor in that field; otherwise the focus is left
  // alone.
  if (state_.alt.empty()) alt_.grab_focus();
}

// Lets a dialog that goes away without a finish() still give its answer, so the caller's callback
// is not left waiting.
ImagePropertiesDialog::~ImagePropertiesDialog() { answerIfUnfinished(); }

Gtk::Widget* ImagePropertiesDialog::buildPreview(const PictureSource& picture) {
  auto* box = Gtk::make_managed<PreviewBox>(accent_);
  broken_ = ui::makeIcon(richIconGlyph(RichIcon::imageBroken), 28);
  ui::setTextColour(*broken_, ui::RichEditorPalette::of(*this, accent_).muted);
  // Exempt from the dialog's show_all(); settlePreview() alone shows the glyph, and only after a
  // failure.
  broken_->set_no_show_all(true);
  preview_ = Gtk::make_managed<RichPicture>(picture, RichPicture::Fit::contain, 6,
                                            [this](RichPicture::State) { settlePreview(); });
  preview_->set_margin_start(8);
  preview_->set_margin_end(8);
  preview_->set_margin_top(8);
  preview_->set_margin_bottom(8);
  box->pack_start(*preview_, Gtk::PACK_EXPAND_WIDGET);
  box->pack_start(*broken_, Gtk::PACK_EXPAND_WIDGET);
  return box;
}

// Runs from the picture's callback or from the end of the constructor. Glyph and picture share the
// box and exactly one of them is visible; a picture still loading counts as not failed.
void ImagePropertiesDialog::settlePreview() {
  const bool failed = preview_->state() == RichPicture::State::failed;
  broken_->set_visible(failed);
  preview_->set_visible(!failed);
  if (auto natural = preview_->naturalSize()) setNaturalSize(natural->first, natural->second);
}

// The size is stored even while frame_ is null, so state_ does not depend on the frame being
// built; only the subtitle is skipped then.
void ImagePropertiesDialog::setNaturalSize(int width, int height) {
  state_.natural = std::make_pair(width, height);
  if (Gtk::Label* subtitle = frame_ ? frame_->subtitle() : nullptr) {
    subtitle->set_text(translateText("Gốc {round} × {round2} px",
                                     {{"round", std::to_string(width)}, {"round2", std::to_string(height)}}));
    subtitle->show();
  }
}

// Dresses an entry the caller has already made and returns the field around it. The entry is
// captured by reference in its own signal handler, which goes with it.
Gtk::Widget* ImagePropertiesDialog::numberField(Gtk::Entry& entry, const std::string& hint) {
  ui::makeBareEntry(entry, 13.5);
  entry.set_width_chars(6);
  entry.set_input_purpose(Gtk::INPUT_PURPOSE_NUMBER);
  // Only digits and "." get in, typed or pasted.
  entry.signal_insert_text().connect(
      [&entry](const Glib::ustring& text, int*) {
        // The handler is connected ahead of the default one, so stopping the emission keeps the
        // text out. A piece with any other character is refused whole: pasting "12px" inserts
        // nothing, not 12.
        if (sizeDigits(text) != std::string(text)) entry.signal_insert_text().emission_stop();
      },
      false);
  setAccessible(entry, hint, AccessibleRole::textEntry);
  ui::EditorDialogFieldOptions decoration;
  decoration.hint = hint;
  auto* field = Gtk::make_managed<ui::EditorDialogField>(entry, accent_, decoration);
  field->set_size_request(96, -1);
  // The entry inside asks to expand; the row keeps its fields at their width.
  field->set_hexpand(false);
  return field;
}

// Copies the texts of state_ into the entries. filling_ marks the changes made here, so the
// entries' handlers do not take them for typing and call back in. Equal texts are skipped, which
// leaves the cursor in place in the entry being typed in when only the other number has to change.
// Outside the custom mode there are no entries and nothing is done.
void ImagePropertiesDialog::showNumbers() {
  if (!width_ || !height_) return;
  filling_ = true;
  if (width_->get_text() != state_.widthText) width_->set_text(state_.widthText);
  if (height_->get_text() != state_.heightText) height_->set_text(state_.heightText);
  filling_ = false;
}

// After the tapped control's own handler is done, as the control goes with the rebuild.
void ImagePropertiesDialog::rebuildLater() {
  // Tracked against the dialog, so a rebuild still pending when the dialog is destroyed is dropped
  // instead of running on a dead object.
  Glib::signal_idle().connect_once(sigc::track_obj([this] { rebuildSize(); }, *this));
}

void ImagePropertiesDialog::rebuildSize() {
  // get_children() returns a list of its own, so deleting the widgets while walking it is fine.
  for (Gtk::Widget* child : sizeArea_->get_children()) delete child;
  // The old entries have just been deleted; null pointers keep showNumbers() off them when the new
  // mode has no number fields.
  width_ = height_ = nullptr;
  auto* chips = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 6);
  const std::vector<std::pair<std::string, std::string>> modes = {
      {"auto", translateText("Tự động")}, {"25%", "25%"}, {"50%", "50%"}, {"75%", "75%"},
      {"100%", translateText("Vừa khổ")}, {"custom", translateText("Tuỳ chỉnh")}};
  for (const auto& [mode, label] : modes) {
    // The key is copied into the handler because the list of modes is local and gone by the time a
    // chip is tapped.
    chips->pack_start(*Gtk::make_managed<ui::RichChoiceChip>(label, state_.mode == mode,
                                                             [this, mode = mode] {
                                                               state_.chooseMode(mode);
                                                               rebuildLater();
                                                             },
                                                             accent_),
                      Gtk::PACK_SHRINK);
  }
  sizeArea_->pack_start(*chips, Gtk::PACK_SHRINK);
  if (state_.mode == "custom") {
    auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
    width_ = Gtk::make_managed<Gtk::Entry>();
    height_ = Gtk::make_managed<Gtk::Entry>();
    row->pack_start(*numberField(*width_, translateText("Rộng")), Gtk::PACK_SHRINK);
    Gtk::Label* times = ui::makeText("×", 13.5);
    ui::setTextColour(*times, ui::RichEditorPalette::of(*this, accent_).muted);
    row->pack_start(*times, Gtk::PACK_SHRINK);
    // The unit decides the rest of the row. In pixels both numbers can be edited and the ratio
    // lock is offered; in percent the height is disabled with an "automatic" hint and there is no
    // lock.
    const bool pixels = state_.unit == "px";
    row->pack_start(*numberField(*height_, pixels ? translateText("Cao") : translateText("tự động")), Gtk::PACK_SHRINK);
    height_->set_sensitive(pixels);
    auto* unit = Gtk::make_managed<ui::RichSegmented>(
        std::vector<ui::RichSegment>{{"px", "px", std::nullopt}, {"%", "%", std::nullopt}}, state_.unit,
        [this](std::string value) {
          state_.chooseUnit(value);
          rebuildLater();
        },
        accent_);
    unit->set_valign(Gtk::ALIGN_CENTER);
    row->pack_start(*unit, Gtk::PACK_SHRINK);
    if (pixels) {
      const std::string tip = state_.keepRatio ? translateText("Đang giữ tỉ lệ ảnh") : translateText("Không giữ tỉ lệ");
      auto* lock = Gtk::make_managed<RatioLock>(state_.keepRatio, accent_, tip, [this] {
        // The numbers are refreshed at once, in case the toggle changed them, while the lock
        // itself waits for the idle rebuild because its own handler is still running.
        state_.toggleRatio();
        showNumbers();
        rebuildLater();
      });
      row->pack_start(*lock, Gtk::PACK_SHRINK);
    }
    row->set_valign(Gtk::ALIGN_CENTER);
    sizeArea_->pack_start(*row, Gtk::PACK_SHRINK);
    // The new entries start empty and take their texts from state_ here, before the handlers below
    // are connected.
    showNumbers();
    width_->signal_changed().connect([this] {
      if (filling_) return;
      // The state takes the typed text first and may adjust the other number; showNumbers() then
      // brings both entries in line with it. The height handler works the same way.
      state_.widthChanged(width_->get_text());
      showNumbers();
    });
    height_->signal_changed().connect([this] {
      if (filling_) return;
      state_.heightChanged(height_->get_text());
      showNumbers();
    });
  }
  // Needed for every rebuild after the first, as widgets added to a dialog already on screen start
  // out hidden.
  sizeArea_->show_all();
}

void showImagePropertiesDialog(Gtk::Window* parent, const std::string& align, const std::string& alt,
                               const std::optional<std::string>& height, const PictureSource& picture,
                               const ui::RichEditorTheme& theme, const std::optional<std::string>& width,
                               std::function<void(std::optional<ImagePropertiesResult>)> done) {
  // The pointer is not kept, so the dialog's lifetime is left to its base class and the answer
  // comes only through done. The state takes height before width; both are optional strings, so
  // swapping them would compile without a warning.
  new ImagePropertiesDialog(parent, picture, theme, ImagePropertiesState(align, alt, height, width), std::move(done));
}

}  // namespace qv::editor
