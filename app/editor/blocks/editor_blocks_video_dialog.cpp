/*
 * The dialog edits a VideoDialogState, and its answer is a saved block, a request to delete, or
 * nothing. Each entry writes its text straight into the state and then refreshes what depends on
 * it: the source drives the kind badge, the YouTube cover button, the automatic cover and the
 * ratio, while cover, caption and ratio drive the preview. The section boxes are members and are
 * moved between a stacked and a side-by-side arrangement, so typed text outlives a change of
 * width. Only save() turns the state into a block, and it refuses a source it cannot recognise.
 */
#include "app/editor/blocks/editor_blocks_video_dialog.h"

#include <sigc++/adaptors/track_obj.h>

#include <algorithm>

#include "app/core/core_translate.h"
#include "app/editor/blocks/editor_blocks_dialog_parts.h"
#include "app/editor/html/editor_html_style.h"
#include "app/editor/tools/editor_rich_icons.h"
#include "app/ui_kit/ui_kit_painted_box.h"
#include "app/ui_kit/ui_kit_rich_controls.h"
#include "app/ui_kit/ui_kit_rich_dialog_frame.h"
#include "app/ui_kit/ui_kit_rich_palette.h"
#include "app/ui_kit/ui_kit_rich_video_preview.h"
#include "app/ui_kit/ui_kit_seo_widgets.h"
#include "app/ui_kit/ui_kit_text.h"
#include "app/ui_kit/ui_kit_wrap_row.h"
#include "engine/toolkit/toolkit_accessible.h"

namespace qv::editor {
namespace {

using core::translateText;

// The preview tile gets 168 - 2 * 8 = 152 px of height, and beside the fields at most 250 - 2 * 8
// = 234 px of width.
constexpr int kPreviewHeight = 168;
constexpr int kPreviewPadding = 8;
constexpr int kSidePreviewWidth = 250;
// From this body width the preview stands beside the fields.
constexpr int kSideBySideWidth = 540;
constexpr int kSectionGap = 16;
constexpr int kWindowInset = 20;

// A cover the user did not choose: empty, or a thumbnail of YouTube's two image hosts.
bool coverIsAutomatic(const std::string& cover) {
  const std::string text = trimText(cover);
  if (text.empty()) return true;
  for (const char* host : {"i.ytimg.com/", "img.youtube.com/"}) {
    // The host must stand at the start or right after "//", so an address that merely mentions it
    // in its path or query still counts as the user's own.
    if (text.rfind(host, 0) == 0 || text.find(std::string("//") + host) != std::string::npos) return true;
  }
  return false;
}

}  // namespace

// An absent block gives the defaults of VideoBlock. The texts are edited in copies and reach the
// block only in save(), whereas the choices change the block directly.
VideoDialogState::VideoDialogState(std::optional<VideoBlock> existing, const std::string& suggestedTitle)
    : block(existing.value_or(VideoBlock{})) {
  // The field shows the public address instead of the bare id. For a Short it contains "/shorts/",
  // so detection finds the Short again when the block is saved unchanged.
  source = existing ? existing->publicUrl() : "";
  cover = block.poster;
  // The suggestion is for new videos only; an existing block saved without a title stays without
  // one.
  title = block.title.empty() && !existing ? suggestedTitle : block.title;
  caption = block.caption;
}

// Runs on every change of the field, so half-typed text is normal here: it clears the old error
// and leaves the rest alone until a YouTube source is recognised.
void VideoDialogState::editSource(const std::string& text) {
  source = text;
  error.reset();
  const std::optional<VideoSource> found = detected();
  if (!found || found->kind != "youtube") return;
  // Only the default 16:9 gives way to 9:16 for a Short; a ratio such as 1:1 is kept.
  if (found->isShort && block.ratio == "16:9") block.ratio = "9:16";
  // A cover the user picked stays, while an automatic one follows the new id.
  if (coverIsAutomatic(cover)) cover = youTubeThumbnail(found->src);
}

// The old id belongs to the previous picture. It is left empty here, and videoBlockFromHtml() can
// read the new one from the cover's address.
void VideoDialogState::chooseLibraryCover(const std::string& url) {
  cover = url;
  block.posterId.clear();
}

std::optional<VideoBlock> VideoDialogState::save() {
  const std::optional<VideoSource> found = detected();
  // The block is untouched on failure, so the user can correct the link and save again.
  if (!found) {
    error = translateText("Chưa nhận ra link video — dán link YouTube, file .mp4 hoặc .m3u8");
    return std::nullopt;
  }
  block.kind = found->kind;
  block.src = found->src;
  block.isShort = found->isShort;
  block.poster = trimText(cover);
  block.title = trimText(title);
  block.caption = trimText(caption);
  // The id is kept only while the cover's address still contains it. An emptied cover or one
  // replaced by a YouTube thumbnail therefore loses it.
  if (!block.posterId.empty() && block.poster.find(block.posterId) == std::string::npos) block.posterId.clear();
  return block;
}

// The existing block is copied into the state, not moved, because the body still asks whether
// there was one.
VideoDialog::VideoDialog(Gtk::Window* parent, ImagePicker pickImages, const ui::RichEditorTheme& theme,
                         std::optional<VideoBlock> existing, const std::string& suggestedTitle, Done done)
    : AnswerDialog(std::move(done), std::nullopt),
      state_(existing, suggestedTitle),
      pickImages_(std::move(pickImages)),
      theme_(theme),
      previewFrame_(
          Gtk::ORIENTATION_VERTICAL, 0,
          [accent = theme.accent](const ui::AppPalette& palette) {
            const ui::RichEditorPalette colours = ui::RichEditorPalette::of(palette, accent);
            return ui::BoxDecoration{colours.softTint, colours.borderTint, 1, 10};
          },
          ui::Padding{kPreviewPadding, kPreviewPadding, kPreviewPadding, kPreviewPadding}) {
  ui::prepareModalWindow(*this, parent);
  const bool editing = existing.has_value();
  const std::string title = editing ? translateText("Sửa video") : translateText("Chèn video");
  setAccessible(*this, title, AccessibleRole::dialog);

  ui::RichDialogFrameOptions frame;
  frame.icon = richIconGlyph(RichIcon::video);
  frame.title = title;
  frame.subtitle = translateText("YouTube, Shorts, file video hoặc HLS — phát ngay trong bài");
  frame.accent = theme.accent;
  frame.maxWidth = 680;
  frame.maxHeight = 760;
  // Cancel answers with nothing, which the caller can tell from the delete result: that one holds
  // no block but has its flag set.
  frame.actions = {Gtk::make_managed<ui::RichDialogButton>(translateText("Huỷ"), ui::RichBtnKind::text,
                                                           [this] { finish(std::nullopt); }),
                   Gtk::make_managed<ui::RichDialogButton>(
                       editing ? translateText("Lưu") : translateText("Chèn video"), ui::RichBtnKind::primary,
                       [this] {
                         if (const std::optional<VideoBlock> block = state_.save()) {
                           finish(VideoDialogResult{block, false});
                           return;
                         }
                         // The dialog stays open with the message at the link. sourceField_ is
                         // filled further down, before any click can arrive.
                         sourceField_->setError(state_.error);
                       },
                       std::nullopt, theme.accent)};
  // Deleting is offered only for a video that is already in the document.
  if (editing) {
    frame.leading = Gtk::make_managed<ui::RichDialogButton>(
        translateText("Xoá video"), ui::RichBtnKind::danger, [this] { finish(VideoDialogResult{std::nullopt, true}); },
        richIconGlyph(RichIcon::deleteItem));
  }

  // preview_ must be set before the sections are arranged, because both arrangements draw the
  // preview.
  preview_ = &previewFrame_.content();
  previewFrame_.set_size_request(-1, kPreviewHeight);
  previewSection_.pack_start(previewFrame_, Gtk::PACK_SHRINK);

  // The kind badge stands beside the heading, so a long path has the field's whole width.
  auto* sourceHeading = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  sourceHeading->pack_start(*Gtk::make_managed<ui::RichSectionLabel>(translateText("Nguồn video"), 14),
                            Gtk::PACK_SHRINK);
  sourceSection_.pack_start(*sourceHeading, Gtk::PACK_SHRINK);
  sourceSection_.pack_start(*field(source_, translateText("Link video"),
                                translateText("Dán link YouTube, file .mp4 / .webm hoặc playlist .m3u8"),
                                state_.source, [this] {
                                  // The text is already in state_.source when this runs; the call
                                  // is for its effects on error, ratio and cover, which are then
                                  // copied into the widgets.
                                  state_.editSource(state_.source);
                                  sourceField_->setError(std::nullopt);
                                  // Setting the entry runs its own change handler, which redraws
                                  // the preview; the comparison avoids that when the cover did not
                                  // change.
                                  if (cover_.get_text() != state_.cover) cover_.set_text(state_.cover);
                                  // The ratio control is built later in this constructor, hence
                                  // the null check. The preview is redrawn here because its tile
                                  // is sized from the ratio.
                                  if (ratio_ != nullptr && ratio_->value() != state_.block.ratio) {
                                    ratio_->setValue(state_.block.ratio);
                                    refreshPreview();
                                  }
                                  refreshSource();
                                }, &sourceField_),
                            Gtk::PACK_SHRINK);
  const ui::AppColor accent = theme.accent;
  auto* badge = Gtk::make_managed<ui::PaintedBox>(
      Gtk::ORIENTATION_HORIZONTAL, 0,
      [accent](const ui::AppPalette&) { return ui::BoxDecoration{accent.withOpacity(0.14), {0, 0, 0, 0}, 0, 6}; },
      ui::Padding{8, 3, 8, 3});
  badge_ = ui::makeColouredText("", 11.5, 600, accent);
  badge->content().pack_start(*badge_, Gtk::PACK_SHRINK);
  badge->set_valign(Gtk::ALIGN_CENTER);
  // The box and its label are kept apart: refreshSource() changes the label and hides the whole
  // box, tint included, when nothing is recognised.
  sourceBadge_ = badge;
  sourceHeading->pack_start(*badge, Gtk::PACK_SHRINK);

  coverSection_.pack_start(*Gtk::make_managed<ui::RichSectionLabel>(translateText("Ảnh bìa"), 14), Gtk::PACK_SHRINK);
  coverSection_.pack_start(*field(cover_, translateText("Link ảnh bìa"),
                                  translateText("Link ảnh bìa (để trống = nền tối)"), state_.cover,
                                  [this] { refreshPreview(); }),
                           Gtk::PACK_SHRINK);
  auto* takeCover = Gtk::make_managed<ui::RichDialogButton>(
      translateText("Lấy ảnh YouTube"), ui::RichBtnKind::outline,
      [this] {
        if (const auto found = state_.detected(); found && found->kind == "youtube") {
          // Unlike typing a link, this replaces a cover the user chose. The entry's change handler
          // stores the address and redraws the preview.
          cover_.set_text(youTubeThumbnail(found->src));
        }
      },
      richIconGlyph(RichIcon::play), theme.accent);
  youTubeCover_ = takeCover;
  // Beside the preview the column is narrow: the buttons go onto two lines rather than cut their labels.
  auto* coverTools = Gtk::make_managed<ui::WrapRow>(8, 8);
  coverTools->set_margin_top(8);
  // Without an image picker there is no library button, and refreshSource() hides the row when the
  // YouTube button is hidden too.
  if (pickImages_) {
    coverTools->add(*Gtk::make_managed<ui::RichDialogButton>(translateText("Thư viện ảnh"), ui::RichBtnKind::outline,
                                                             [this] { pickLibraryCover(); },
                                                             richIconGlyph(RichIcon::imageLibrary), theme.accent));
  }
  coverTools->add(*takeCover);
  coverTools_ = coverTools;
  coverSection_.pack_start(*coverTools, Gtk::PACK_SHRINK);

  titleSection_.pack_start(*Gtk::make_managed<ui::RichSectionLabel>(translateText("Tiêu đề"), 14,
                                                                    translateText("hiện khi rê chuột, alt ảnh bìa")),
                           Gtk::PACK_SHRINK);
  // Nothing to refresh after a title change, since the preview shows only cover and caption.
  titleSection_.pack_start(
      *field(title_, translateText("Tiêu đề video"), translateText("Tiêu đề video"), state_.title, [] {}),
      Gtk::PACK_SHRINK);
  captionSection_.pack_start(*Gtk::make_managed<ui::RichSectionLabel>(translateText("Chú thích trên video"), 14),
                             Gtk::PACK_SHRINK);
  captionSection_.pack_start(*field(caption_, translateText("Chú thích"), translateText("Không bắt buộc"),
                                    state_.caption, [this] { refreshPreview(); }),
                             Gtk::PACK_SHRINK);

  auto* body = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  // Below 540 px of body width the sections are stacked; from there on the second function
  // arranges them.
  auto* layout = Gtk::make_managed<WidthSwitch>([this](WidthSwitch& s) { return stackedSections(s); });
  layout->from(kSideBySideWidth, [this](WidthSwitch& s) { return sideBySideSections(s); });
  body->pack_start(*layout, Gtk::PACK_SHRINK);

  ui::WrapRow* choices = choiceRow();
  // The control is bound to the string it is given, so a click changes the block itself. The
  // string must live as long as the control, which holds for members of state_.
  const auto segmented = [&](const std::string& label, std::vector<ui::RichSegment> segments, std::string& value) {
    return addBoundChoice(*choices, label, std::move(segments), value, [this] { refreshPreview(); }, theme_.accent);
  };
  VideoBlock& block = state_.block;
  ratio_ = segmented(translateText("Tỉ lệ khung"),
            {{"16:9", "16:9", std::nullopt}, {"9:16", "9:16", std::nullopt}, {"4:3", "4:3", std::nullopt},
             {"1:1", "1:1", std::nullopt}},
            block.ratio);
  segmented(translateText("Căn lề"),
            {{"left", translateText("Trái"), richIconGlyph(RichIcon::alignLeft)},
             {"center", translateText("Giữa"), richIconGlyph(RichIcon::alignCenter)},
             {"right", translateText("Phải"), richIconGlyph(RichIcon::alignRight)}},
            block.align);
  // The control offers five widths, so any other stored one, such as "720", is set to "800" before
  // binding; otherwise no segment would match the value. Saving then writes 800.
  if (block.width != "full" && block.width != "640" && block.width != "480" && block.width != "360") block.width = "800";
  segmented(translateText("Độ rộng"),
            {{"full", translateText("Vừa khổ"), std::nullopt}, {"800", "800px", std::nullopt},
             {"640", "640px", std::nullopt}, {"480", "480px", std::nullopt}, {"360", "360px", std::nullopt}},
            block.width);
  segmented(translateText("Cách phát"),
            {{"inline", translateText("Phát tại chỗ"), std::nullopt},
             {"popup", translateText("Mở cửa sổ nổi"), std::nullopt}},
            block.mode);
  body->pack_start(*choices, Gtk::PACK_SHRINK);

  auto* shown = Gtk::make_managed<ui::RichDialogFrame>(*body, frame, [this] { finish(std::nullopt); });
  // As wide as it may be within 20 px of the window's edges: the sections stand side by side
  // when that leaves them room.
  int width = frame.maxWidth, height = frame.maxHeight;
  // A parent 600 px wide gives 600 - 40 = 560, and one of 720 px or more gives the full 680. The
  // lower bound of 1 keeps the size positive for a tiny parent. Without a parent the frame's own
  // limits of 680 by 760 stand.
  if (parent) {
    parent->get_size(width, height);
    width = std::clamp(width - 2 * kWindowInset, 1, frame.maxWidth);
    height = std::clamp(height - 2 * kWindowInset, 1, frame.maxHeight);
    shown->limitTo(width, height);
  }
  set_default_size(width, -1);
  add(*shown);
  show_all();
  // This has to come after show_all(), which would show the badge and the YouTube button again
  // even when no source calls for them.
  refreshSource();
  refreshPreview();
  // A new video starts with the link, so it can be pasted at once; when editing, the focus is left
  // alone.
  if (!editing) source_.grab_focus();
}

// Covers a dialog that goes away without any of its buttons having been used.
VideoDialog::~VideoDialog() { answerIfUnfinished(); }

// The margin and width request are reset because the side-by-side arrangement may have set them on
// the same preview box.
Gtk::Widget* VideoDialog::stackedSections(WidthSwitch& layout) {
  auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  previewSection_.set_margin_top(0);
  previewSection_.set_size_request(-1, -1);
  for (const char* key : {"preview", "source", "cover", "title", "caption"}) {
    column->pack_start(section(layout, key), Gtk::PACK_SHRINK);
  }
  // Zero means no width limit, so the tile's size follows from its height alone.
  previewWidth_ = 0;
  refreshPreview();
  return column;
}

// Preview on the left with link and cover beside it, title and caption in a row below. The preview
// keeps its 250 px and the fields take the remaining width.
Gtk::Widget* VideoDialog::sideBySideSections(WidthSwitch& layout) {
  auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  auto* top = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, kSectionGap);
  // Level with the first section's label text.
  previewSection_.set_margin_top(14);
  previewSection_.set_size_request(kSidePreviewWidth, -1);
  top->pack_start(section(layout, "preview"), Gtk::PACK_SHRINK);
  auto* fields = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  fields->pack_start(section(layout, "source"), Gtk::PACK_SHRINK);
  fields->pack_start(section(layout, "cover"), Gtk::PACK_SHRINK);
  top->pack_start(*fields, Gtk::PACK_EXPAND_WIDGET);
  column->pack_start(*top, Gtk::PACK_SHRINK);
  auto* texts = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, kSectionGap);
  // Title and caption get equal halves whatever their contents ask for.
  texts->set_homogeneous(true);
  texts->pack_start(section(layout, "title"), Gtk::PACK_EXPAND_WIDGET);
  texts->pack_start(section(layout, "caption"), Gtk::PACK_EXPAND_WIDGET);
  column->pack_start(*texts, Gtk::PACK_SHRINK);
  // Set before the redraw, which limits the tile to this width.
  previewWidth_ = kSidePreviewWidth;
  refreshPreview();
  return column;
}


// Hands out the member box for the key instead of building a new one, so both arrangements hold
// the same entries with their text and handlers. A key other than the first four means the
// caption.
Gtk::Box& VideoDialog::section(WidthSwitch& layout, const std::string& key) {
  Gtk::Box* made = key == "preview" ? &previewSection_
                   : key == "source" ? &sourceSection_
                   : key == "cover"  ? &coverSection_
                   : key == "title"  ? &titleSection_
                                     : &captionSection_;
  return layout.keep<Gtk::Box>(key, [made] { return made; });
}

// Ties an entry to a string of the state. Both are captured by reference and must outlive the
// handler, so callers pass members of the dialog.
Gtk::Widget* VideoDialog::field(Gtk::Entry& entry, const std::string& name, const std::string& hint, std::string& text,
                                std::function<void()> after, ui::EditorDialogField** made) {
  ui::makeBareEntry(entry, 13.5);
  // The text is set before the handler is connected, so filling the field does not count as an
  // edit and after() does not run on half-built widgets.
  entry.set_text(text);
  setAccessible(entry, name, AccessibleRole::textEntry);
  entry.signal_changed().connect([&entry, &text, after = std::move(after)] {
    // The string is updated first because after() reads the state.
    text = entry.get_text();
    after();
  });
  ui::EditorDialogFieldOptions options;
  options.hint = hint;
  auto* decorated = Gtk::make_managed<ui::EditorDialogField>(entry, theme_.accent, options);
  if (made != nullptr) *made = decorated;
  return decorated;
}

// Brings the badge and the cover buttons in line with the source as it stands; called after every
// edit of the link and once at the end of the constructor.
void VideoDialog::refreshSource() {
  const std::optional<VideoSource> found = state_.detected();
  badge_->set_text(found ? videoSourceLabel(found->kind, found->isShort) : "");
  sourceBadge_->set_visible(found.has_value());
  const bool youTube = found && found->kind == "youtube";
  youTubeCover_->set_visible(youTube);
  // With neither button to show, the row is hidden as well, so its top margin leaves no gap.
  coverTools_->set_visible(youTube || pickImages_);
}

void VideoDialog::pickLibraryCover() {
  pickImages_(*this, trimText(state_.title),
              sigc::track_obj(
                  [this](std::optional<std::vector<PickedLibraryImage>> images) {
                    // The picker may answer after this dialog has, or with no image at all; either
                    // way the cover stays. Of several images only the first is used.
                    if (finished() || !images || images->empty()) return;
                    // The state is changed before the entry, so the old image id is gone by the
                    // time the change handler runs.
                    state_.chooseLibraryCover(images->front().url);
                    cover_.set_text(state_.cover);
                  },
                  *this));
}

// The tile is built anew each time from cover, caption and ratio, so nothing of the former one has
// to be updated.
void VideoDialog::refreshPreview() {
  destroyChildren(*preview_);
  auto* tile = Gtk::make_managed<ui::RichVideoPreview>(trimText(state_.cover), trimText(state_.caption));
  // The tile keeps the chosen ratio inside the box's padding.
  const double ratio = videoRatioValue(state_.block.ratio);
  const double innerHeight = kPreviewHeight - 2 * kPreviewPadding;
  double tileWidth = innerHeight * ratio;
  // At 16:9 the height of 152 asks for about 270 px; beside the fields this is cut to 234, and the
  // height below becomes 234 / (16 / 9), about 131. At 9:16 the width is 85 and no limit applies.
  if (previewWidth_ > 0) tileWidth = std::min(tileWidth, static_cast<double>(previewWidth_ - 2 * kPreviewPadding));
  tile->set_size_request(static_cast<int>(tileWidth), static_cast<int>(std::min(innerHeight, tileWidth / ratio)));
  tile->set_valign(Gtk::ALIGN_CENTER);
  tile->set_halign(Gtk::ALIGN_CENTER);
  preview_->pack_start(*tile, Gtk::PACK_EXPAND_WIDGET);
  // The new tile was not there when the dialog was shown, so it has to be shown here.
  preview_->show_all();
}

void showVideoDialog(Gtk::Widget& context, ImagePicker pickImages, const ui::RichEditorTheme& theme,
                     std::optional<VideoBlock> existing, const std::string& suggestedTitle,
                     std::function<void(std::optional<VideoDialogResult>)> done) {
  // The cast gives null when the widget is not inside a window; the constructor then uses its size
  // limits without a parent.
  auto* parent = dynamic_cast<Gtk::Window*>(context.get_toplevel());
  auto* dialog =
      new VideoDialog(parent, std::move(pickImages), theme, std::move(existing), suggestedTitle, std::move(done));
  // present() returns at once, so the answer arrives through done after this function has ended.
  dialog->present();
}

}  // namespace qv::editor
