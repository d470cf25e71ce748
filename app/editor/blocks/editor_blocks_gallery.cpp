/*
 * Shows a row of pictures as one block and edits it in a modal dialog. Each image is kept as a
 * piece of HTML: galleryImageInfo reads its sources and alt text, and galleryWithAlts writes new
 * alt texts back and leaves out removed images. The dialog's answer goes to updateGalleryEmbed,
 * which replaces the embed in the document and does not touch the view's own copy. Both the edit
 * and the delete action ask the locator for the offset at the moment they write, as text before
 * the block may have moved it. A gallery without images means that the block is to be deleted.
 */
#include "app/editor/blocks/editor_blocks_gallery.h"

#include <gtkmm/entry.h>
#include <gtkmm/label.h>
#include <gtkmm/overlay.h>
#include <gtkmm/window.h>
#include <sigc++/adaptors/track_obj.h>

#include <algorithm>

#include "app/core/core_text_trim.h"
#include "app/core/core_translate.h"
#include "app/editor/blocks/editor_blocks_image_picture.h"
#include "app/editor/blocks/editor_blocks_image_tools.h"
#include "app/editor/html/editor_html_blocks.h"
#include "app/editor/html/editor_html_image.h"
#include "app/ui_kit/ui_kit_dialogs.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_paint.h"
#include "app/ui_kit/ui_kit_painted_box.h"
#include "app/ui_kit/ui_kit_rich_controls.h"
#include "app/ui_kit/ui_kit_rich_dialog_frame.h"
#include "app/ui_kit/ui_kit_rich_field.h"
#include "app/ui_kit/ui_kit_text.h"
#include "platform/richtext/richtext_dom.h"

namespace qv::editor {
namespace {
using core::translateText;

constexpr ui::AppColor kDanger = ui::status::loss;
constexpr int kBrokenHeight = 80;
constexpr int kBodyWidth = 480;

// One picture of the row: contained in its share, or the broken box when it cannot be read.
Gtk::Widget* galleryImageWidget(const std::string& source, const PictureAccess& access,
                                const ui::RichEditorTheme& theme) {
  auto* cell = Gtk::make_managed<Gtk::Overlay>();
  const ui::AppColor fill = theme.codeBackground;
  auto* broken = Gtk::make_managed<ui::PaintedBox>(Gtk::ORIENTATION_VERTICAL, 0, [fill](const ui::AppPalette&) {
    return ui::BoxDecoration{fill, ui::status::clear, 0, 6};
  });
  // The width stays open, so the box takes its share of the row; only the height is fixed.
  broken->set_size_request(-1, kBrokenHeight);
  Gtk::Label* glyph = ui::makeIcon(richIconGlyph(RichIcon::imageBroken), 18);
  ui::setTextColour(*glyph, theme.muted);
  broken->content().pack_start(*glyph, Gtk::PACK_EXPAND_WIDGET);
  // The order matters: the glyph is shown first, then the box is closed to later show_all calls.
  // Otherwise show_all_children in the block view would lay the broken box over a good picture.
  broken->show_all_children();
  broken->set_no_show_all(true);
  auto* picture = Gtk::make_managed<RichPicture>(pictureSourceOf(source, access), RichPicture::Fit::contain, 0,
                                                 [broken](RichPicture::State state) {
                                                   broken->set_visible(state == RichPicture::State::failed);
                                                 });
  picture->followShape(kBrokenHeight);
  // Sets the starting visibility from the state the picture already has; the callback above
  // handles the changes after that.
  broken->set_visible(picture->state() == RichPicture::State::failed);
  broken->set_valign(Gtk::ALIGN_START);
  cell->add(*picture);
  cell->add_overlay(*broken);
  return cell;
}

// Works on its own copy of the gallery. The fields, rows, toggles and removed flags run in
// parallel, all indexed by the image's place in that copy. Removing an image flips its flag and
// leaves its row standing, so the indexes stay aligned and the removal can be taken back until the
// dialog is answered.
class GalleryDialog : public ui::AnswerDialog<std::optional<RichGallery>> {
 public:
  GalleryDialog(Gtk::Window* parent, const RichGallery& gallery, const ui::RichEditorTheme& theme,
                const PictureAccess& access, Done done)
      : AnswerDialog(std::move(done), std::nullopt), gallery_(gallery), removed_(gallery.images.size(), false) {
    ui::prepareModalWindow(*this, parent);
    // title() counts the flags in removed_, which the initializer list has already sized, so a
    // gallery of four images is announced with four.
    setAccessible(*this, title(), AccessibleRole::dialog);
    auto* body = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
    Gtk::Label* help = ui::makeText(
        translateText("Ảnh xếp cạnh nhau như nút \"Nhiều hình\" trên web. Nên có mô tả (alt) cho từng ảnh."), 12);
    help->set_line_wrap(true);
    help->set_xalign(0);
    ui::setTextColour(*help, theme.text.withOpacity(0.6));
    body->pack_start(*help, Gtk::PACK_SHRINK);
    auto* list = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 8);
    list->set_margin_top(10);
    for (std::size_t i = 0; i < gallery.images.size(); ++i) {
      const GalleryImageInfo info = galleryImageInfo(gallery, i);
      auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 10);
      auto* thumb = Gtk::make_managed<RichPicture>(pictureSourceOf(info.shown(), access), RichPicture::Fit::fill, 6);
      thumb->set_size_request(72, 54);
      thumb->set_valign(Gtk::ALIGN_CENTER);
      row->pack_start(*thumb, Gtk::PACK_SHRINK);
      auto* entry = Gtk::make_managed<Gtk::Entry>();
      ui::makeBareEntry(*entry, 13);
      entry->set_text(info.alt);
      const std::string hint = translateText("Mô tả ảnh {p} (alt)", {{"p", std::to_string(i + 1)}});
      // The row has no separate label, so the hint also serves as the field's accessible name.
      setAccessible(*entry, hint, AccessibleRole::textEntry);
      ui::EditorDialogFieldOptions decoration;
      decoration.hint = hint;
      row->pack_start(*Gtk::make_managed<ui::EditorDialogField>(*entry, theme.accent, decoration),
                      Gtk::PACK_EXPAND_WIDGET);
      // Only a holder: showToggle puts the button in and replaces it after each click.
      auto* toggle = Gtk::make_managed<Gtk::Box>();
      row->pack_start(*toggle, Gtk::PACK_SHRINK);
      fields_.push_back(entry);
      rows_.push_back(row);
      toggles_.push_back(toggle);
      list->pack_start(*row, Gtk::PACK_SHRINK);
      // Has to follow the three push_back calls, as showToggle reads all three lists at this
      // index.
      showToggle(i, theme);
    }
    body->pack_start(*list, Gtk::PACK_SHRINK);
    body->set_size_request(kBodyWidth, -1);

    ui::RichDialogFrameOptions frame;
    frame.icon = richIconGlyph(RichIcon::image);
    frame.title = title();
    frame.accent = theme.accent;
    frame.maxWidth = 560;
    frame.maxHeight = 640;
    frame.padTop = 16;
    frame.padBottom = 14;
    // Answers with a gallery that has attributes but no images, which updateGalleryEmbed takes as
    // a deletion. Cancel answers with nothing instead, and that leaves the document as it is.
    frame.leading = Gtk::make_managed<ui::RichDialogButton>(
        translateText("Xoá bộ ảnh"), ui::RichBtnKind::danger, [this] { finish(RichGallery{{}, gallery_.attributes}); },
        richIconGlyph(RichIcon::deleteTable), theme.accent);
    frame.actions = {Gtk::make_managed<ui::RichDialogButton>(translateText("Huỷ"), ui::RichBtnKind::text,
                                                             [this] { finish(std::nullopt); }),
                     Gtk::make_managed<ui::RichDialogButton>(translateText("Áp dụng"), ui::RichBtnKind::primary,
                                                             [this] { finish(result()); }, std::nullopt, theme.accent)};
    // The frame sizes its body without a width; the help's wrapped lines are counted at its own.
    body->show_all();
    // Measured after show_all because GTK leaves hidden widgets out of a box's size, which would
    // make the height too small. The natural height at 480 px is then fixed as the body's request.
    int minimum = 0, natural = 0;
    body->get_preferred_height_for_width(kBodyWidth, minimum, natural);
    body->set_size_request(kBodyWidth, natural);
    frame_ = Gtk::make_managed<ui::RichDialogFrame>(*body, frame, [this] { finish(std::nullopt); });
    add(*frame_);
    show_all();
  }
  ~GalleryDialog() override { answerIfUnfinished(); }

  RichGallery result() const {
    std::vector<std::string> alts;
    // Texts of removed rows are collected too, so that entry i still belongs to image i.
    for (const Gtk::Entry* field : fields_) alts.push_back(field->get_text());
    return galleryWithAlts(gallery_, alts, removed_);
  }

 private:
  std::string title() const {
    // Counts the images that stay: four images with one marked as removed give 3.
    const auto kept = std::count(removed_.begin(), removed_.end(), false);
    return translateText("Bộ ảnh ({length} ảnh)", {{"length", std::to_string(kept)}});
  }

  void showToggle(std::size_t index, const ui::RichEditorTheme& theme) {
    Gtk::Box* holder = toggles_[index];
    // get_children returns a list of its own, so deleting a child, which also takes it out of the
    // holder, does not disturb the loop.
    for (Gtk::Widget* child : holder->get_children()) delete child;
    const bool removed = removed_[index];
    const std::string tip = removed ? translateText("Giữ lại") : translateText("Bỏ khỏi bộ");
    auto* button = Gtk::make_managed<ui::HoverRegion>(tip, AccessibleRole::pushButton, [this, index, theme] {
      removed_[index] = !removed_[index];
      // The flag changes at once but the rebuild waits for idle, since showToggle deletes the very
      // button whose click is still being handled. track_obj drops the waiting call if the dialog
      // is destroyed first.
      Glib::signal_idle().connect_once(sigc::track_obj([this, index, theme] { showToggle(index, theme); }, *this));
    });
    button->set_tooltip_text(tip);
    button->set_size_request(32, 32);
    Gtk::Label* glyph = ui::makeIcon(richIconGlyph(removed ? RichIcon::retry : RichIcon::close), 16);
    ui::setTextColour(*glyph, removed ? theme.text.withOpacity(0.6) : kDanger);
    button->add(*glyph);
    holder->pack_start(*button, Gtk::PACK_SHRINK);
    holder->show_all();
    // A removed row stays in view, dimmed and with its text locked, and its button now offers to
    // keep the image.
    rows_[index]->set_opacity(removed ? 0.4 : 1.0);
    fields_[index]->set_sensitive(!removed);
    // The frame does not exist yet while the constructor fills the rows, so the title is updated
    // only on later toggles.
    if (frame_) frame_->title().set_text(title());
  }

  RichGallery gallery_;
  std::vector<bool> removed_;
  std::vector<Gtk::Entry*> fields_;
  std::vector<Gtk::Box*> rows_;
  std::vector<Gtk::Box*> toggles_;
  ui::RichDialogFrame* frame_ = nullptr;
};

}  // namespace

GalleryImageInfo galleryImageInfo(const RichGallery& gallery, std::size_t index) {
  if (index >= gallery.images.size()) return {};
  const ParsedImageTags parsed = parseImageTags({gallery.images[index]});
  // Points into the tree that parsed holds, so the attributes are read out before parsed goes out
  // of scope. A piece of HTML without an image gives empty info, just like an index past the end.
  const richtext::DomNode* image = parsed.images.empty() ? nullptr : parsed.images.front();
  if (image == nullptr) return {};
  return {image->attributeOr("src"), image->attributeOr("data-src"), image->attributeOr("alt")};
}

RichGallery galleryWithAlts(const RichGallery& gallery, const std::vector<std::string>& alts,
                            const std::vector<bool>& removed) {
  RichGallery result;
  result.attributes = gallery.attributes;
  for (std::size_t i = 0; i < gallery.images.size(); ++i) {
    // Both lists are indexed by the image's place in the old gallery, not in the result. With
    // texts a, b, c and the second image removed, the result holds the first with a and the third
    // with c. An image past the end of the removed list is kept.
    if (i < removed.size() && removed[i]) continue;
    auto tree = richtext::parseHtmlFragment(gallery.images[i]);
    const auto images = tree->descendantElements("img");
    // Only the first img of the piece is changed. A missing entry in alts sets an empty alt text,
    // and blanks around a given one are trimmed.
    if (!images.empty()) images.front()->setAttribute("alt", core::trimmedText(i < alts.size() ? alts[i] : ""));
    std::string html;
    // The top nodes are written out and not the img alone, so an element wrapped around the image,
    // such as a link, is kept.
    for (const auto& node : tree->children()) html += node->isElement() ? node->outerHtml() : node->textContent();
    result.images.push_back(html);
  }
  return result;
}

void updateGalleryEmbed(RichEditorController& controller, std::size_t offset, const RichGallery& gallery) {
  // Does nothing when the offset now holds text, another kind of embed or the end of the document.
  // Without this, the replacement below would overwrite one unrelated character.
  if (embedTypeAt(controller.documentController(), offset) != kRichGalleryEmbed) return;
  richtext::DocumentController& document = controller.documentController();
  if (gallery.images.empty()) {
    // An embed takes up one position, so a length of 1 removes just the block; the caret is left
    // where it stood.
    document.replaceText(offset, 1, richtext::Delta(), richtext::TextSelection::collapsed(offset));
    return;
  }
  richtext::Delta block;
  block.insert(richtext::Embed{kRichGalleryEmbed, gallery.toJsonText()});
  // One position is replaced by one, so offsets after the block do not move.
  document.replaceText(offset, 1, block);
}

GalleryBlockView::GalleryBlockView(RichGallery gallery, const ui::RichEditorTheme& theme,
                                   RichEditorController& controller, bool readOnly, RichEmbedLocator locate)
    : Gtk::Box(Gtk::ORIENTATION_HORIZONTAL),
      gallery_(std::move(gallery)),
      theme_(theme),
      controller_(controller),
      readOnly_(readOnly),
      locate_(std::move(locate)) {
  set_name("rich-gallery");
  controller_.addEmbedContext(this);
  region_ = Gtk::make_managed<ui::HoverRegion>(translateText("Sửa bộ ảnh"), AccessibleRole::pushButton, [this] {
    if (!readOnly_) editGalleryBlock();
  });
  // The condition is asked for the hover state anew each time, so the hover handler further down
  // has to queue a redraw for the frame to appear or go.
  auto* stage = Gtk::make_managed<FramedOverlay>(theme_.accent, [this] { return !readOnly_ && region_->hovered(); });
  auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 0);
  // Each picture gets the same width whatever its shape: three in a row of 600 px get 200 each,
  // which leaves 194 inside the side margins of 3.
  row->set_homogeneous(true);
  // The minimum height gives a gallery without images some area to hover and click.
  row->set_size_request(-1, 40);
  for (std::size_t i = 0; i < gallery_.images.size(); ++i) {
    Gtk::Widget* image = galleryImageWidget(galleryImageInfo(gallery_, i).shown(), controller_.pictureAccess, theme_);
    image->set_margin_start(3);
    image->set_margin_end(3);
    image->set_margin_top(3);
    image->set_margin_bottom(3);
    image->set_valign(Gtk::ALIGN_START);
    row->pack_start(*image, Gtk::PACK_EXPAND_WIDGET);
  }
  stage->add(*row);
  // The delete action captures the controller and the locator but not this, because removing the
  // embed can destroy this view while the action is still running.
  const PictureTools tools = addPictureTools(
      *stage, translateText("Sửa bộ ảnh"), [this] { editGalleryBlock(); },
      [&controller = controller_, locate = locate_] {
        if (const auto offset = locateEmbed(locate)) updateGalleryEmbed(controller, *offset, RichGallery{});
      });
  badge_ = tools.badge;
  badge_->set_visible(!readOnly_ && showsMissingAlt());
  pills_ = tools.pills;
  region_->add(*stage);
  region_->setOnHoverChanged([this, stage](bool) {
    refresh();
    stage->queue_draw();
  });
  region_->set_margin_top(4);
  region_->set_margin_bottom(4);
  pack_start(*region_, Gtk::PACK_EXPAND_WIDGET);
  followTextWidth(*this);
  show_all_children();
  // Comes after show_all_children, so that the pills' visibility is decided by the hover state and
  // not by that call.
  refresh();
}

// Undoes the addEmbedContext of the constructor, so the controller is not left with a pointer to a
// destroyed view.
GalleryBlockView::~GalleryBlockView() { controller_.removeEmbedContext(this); }

bool GalleryBlockView::showsMissingAlt() const {
  for (std::size_t i = 0; i < gallery_.images.size(); ++i) {
    // An alt text of blanks alone counts as missing, and one such image is enough. A gallery
    // without images has nothing missing.
    if (core::trimmedText(galleryImageInfo(gallery_, i).alt).empty()) return true;
  }
  return false;
}

void GalleryBlockView::refresh() { pills_->set_visible(!readOnly_ && region_->hovered()); }

void GalleryBlockView::editGalleryBlock() {
  // Checked here as well as in the region's click handler, since the edit tool calls this method
  // directly.
  if (readOnly_) return;
  // Both are taken out of the view for the answer callback, which can run after the block was
  // built again and this view is gone.
  RichEditorController& controller = controller_;
  const RichEmbedLocator locate = locate_;
  new GalleryDialog(dynamic_cast<Gtk::Window*>(get_toplevel()), gallery_, theme_, controller_.pictureAccess,
                    [&controller, locate](std::optional<RichGallery> answer) {
                      const auto offset = locateEmbed(locate);
                      // A cancelled dialog gives no answer and a block deleted meanwhile gives no
                      // offset; in either case the document is left alone.
                      if (answer && offset) updateGalleryEmbed(controller, *offset, *answer);
                    });
}

}  // namespace qv::editor
