/*
 * Shows one image embed in the editor and keeps its look in step with loading, hover, selection
 * and alt text. The constructor nests a hover region, a framed stage, the picture and an error
 * box. After that every change goes through refresh(), which sets what is visible and calls
 * relayout() to size the picture. Width changes reach relayout() by way of an idle callback, and
 * selection changes come in through the controller's listener. The properties dialog and the
 * removal tool hand their outcome back to the controller by the image's src and offset.
 */
#include "app/editor/blocks/editor_blocks_image.h"

#include <gtkmm/label.h>
#include <gtkmm/window.h>
#include <sigc++/adaptors/track_obj.h>

#include "app/core/core_text_trim.h"
#include "app/core/core_translate.h"
#include "app/editor/blocks/editor_blocks_image_properties.h"
#include "app/editor/blocks/editor_blocks_image_tools.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_paint.h"
#include "app/ui_kit/ui_kit_painted_box.h"
#include "app/ui_kit/ui_kit_text.h"

namespace qv::editor {
namespace {
using core::translateText;

// Height in pixels for a picture whose box has no height yet, so the block keeps some room while
// its size is unknown.
constexpr int kLoadingHeight = 120;

// The broken-image glyph and the address on the code background.
class ErrorBox : public Gtk::Box {
 public:
  ErrorBox(const std::string& address, const ui::RichEditorTheme& theme)
      : Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 6), background_(theme.codeBackground) {
    set_border_width(10);
    set_app_paintable(true);
    Gtk::Label* glyph = ui::makeIcon(richIconGlyph(RichIcon::imageBroken), 16);
    Gtk::Label* text = ui::makeText(address, 11.5, 400, {}, true);
    ui::setTextColour(*glyph, theme.muted);
    ui::setTextColour(*text, theme.muted);
    text->set_xalign(0);
    pack_start(*glyph, Gtk::PACK_SHRINK);
    pack_start(*text, Gtk::PACK_EXPAND_WIDGET);
  }

 protected:
  // The background goes first because Gtk::Box::on_draw() paints the children; filled afterwards,
  // it would cover the glyph and the address.
  bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override {
    ui::roundedRect(cr, 0, 0, get_allocated_width(), get_allocated_height(), 6);
    ui::setSource(cr, background_);
    cr->fill();
    return Gtk::Box::on_draw(cr);
  }

 private:
  ui::AppColor background_;
};
}  // namespace

// shown_ is computed from image_.src, not from the parameter, which has been moved from by then.
// This relies on image_ being declared ahead of shown_ in the class. The controller is kept by
// reference and has to outlive the view.
RichImageEmbedView::RichImageEmbedView(RichImageEmbed image, const ui::RichEditorTheme& theme,
                                       RichEditorController& controller, bool readOnly)
    : Gtk::Box(Gtk::ORIENTATION_HORIZONTAL),
      image_(std::move(image)),
      theme_(theme),
      controller_(controller),
      readOnly_(readOnly),
      shown_(shownImageAddress(controller, image_.src)) {
  set_name("rich-image");
  controller_.addEmbedContext(this);
  region_ = Gtk::make_managed<ui::HoverRegion>(translateText("Sửa ảnh"), AccessibleRole::pushButton, [this] {
    if (!readOnly_) openProperties();
  });
  // The frame condition is a lambda over the selected flag and the hover state, so a change of
  // either needs the redraw that refresh() queues on the stage.
  auto* stage = Gtk::make_managed<FramedOverlay>(
      theme_.accent, [this] { return image_.selected || (!readOnly_ && region_->hovered()); });
  stage_ = stage;
  picture_ = Gtk::make_managed<RichPicture>(pictureSourceOf(shown_, controller_.pictureAccess),
                                            RichPicture::Fit::fill, 6, [this](RichPicture::State) { refresh(); });
  auto* content = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL);
  auto* errorBox = Gtk::make_managed<ErrorBox>(image_.src, theme_);
  // Keeps the show_all_children() at the end of the constructor from revealing the box. Its own
  // children are shown here instead, so set_visible(true) on the box alone is enough later.
  errorBox->set_no_show_all(true);
  errorBox->show_all_children();
  errorBox_ = errorBox;
  content->pack_start(*picture_, Gtk::PACK_SHRINK);
  content->pack_start(*errorBox_, Gtk::PACK_SHRINK);
  stage->add(*content);
  // The view goes with the embed: the removal keeps nothing of it.
  const PictureTools tools = addPictureTools(
      *stage, translateText("Sửa ảnh"), [this] { openProperties(); },
      [&controller = controller_, src = image_.src, offset = image_.offset] { controller.removeImage(src, offset); });
  badge_ = tools.badge;
  pills_ = tools.pills;
  region_->add(*stage);
  region_->setOnHoverChanged([this](bool) { refresh(); });
  region_->set_margin_top(4);
  region_->set_margin_bottom(4);
  // Any value other than "center" or "right", the empty one included, puts the image at the start.
  region_->set_halign(image_.align == "center" ? Gtk::ALIGN_CENTER
                      : image_.align == "right" ? Gtk::ALIGN_END
                                                : Gtk::ALIGN_START);
  pack_start(*region_, Gtk::PACK_EXPAND_WIDGET);
  followTextWidth(*this);
  show_all_children();
  // Has to follow show_all_children(), which would show the picture again. It is also the one call
  // that catches a picture already loaded or failed, as RichPicture does not run its callback for
  // a state reached in its constructor.
  refresh();
  // A read-only view does not listen, so its selected flag stays as it was passed in.
  if (!readOnly_) selectionListener_ = controller_.listen([this] { followSelection(); });
}

// The view is built once for its embed; a later selection over it frames it, one away does not.
void RichImageEmbedView::followSelection() {
  const richtext::TextSelection& selection = controller_.documentController().selection();
  bool selected = false;
  if (selection.valid() && !selection.isCollapsed()) {
    // image_.offset dates from when the view was built, so the present offset is asked of the
    // controller. No answer counts as not selected.
    const std::optional<std::size_t> at = controller_.findImageOffset(image_.src, image_.offset);
    selected = at && embedInSelection(selection, *at);
  }
  // An alt given or taken back (an undo among them) shows or hides the badge.
  const bool badgeFollows = badge_->get_visible() == (!readOnly_ && missingAlt());
  // Selection notices can come often; leaving early when neither the frame nor the badge would
  // change spares a relayout and a redraw for each.
  if (selected == image_.selected && badgeFollows) return;
  image_.selected = selected;
  refresh();
}

// An absent entry and an alt of nothing but blanks both count as missing: "  " trims to an empty
// text and gives true.
bool RichImageEmbedView::missingAlt() const {
  const auto alt = controller_.altBySrc.find(shown_);
  return alt == controller_.altBySrc.end() || core::trimmedText(alt->second).empty();
}

// Pairs with the addEmbedContext() in the constructor, so the controller is not left with a
// pointer to a destroyed view.
RichImageEmbedView::~RichImageEmbedView() { controller_.removeEmbedContext(this); }

void RichImageEmbedView::refresh() {
  const bool failed = picture_->state() == RichPicture::State::failed;
  picture_->set_visible(!failed);
  errorBox_->set_visible(failed);
  badge_->set_visible(!readOnly_ && missingAlt());
  pills_->set_visible(!readOnly_ && (region_->hovered() || image_.selected));
  relayout();
  stage_->queue_draw();
}

void RichImageEmbedView::on_size_allocate(Gtk::Allocation& allocation) {
  Gtk::Box::on_size_allocate(allocation);
  // The size requests made by relayout() lead to a new allocation; stopping at an unchanged width
  // ends that circle.
  if (allocation.get_width() == available_) return;
  available_ = allocation.get_width();
  // A size may not change inside an allocation.
  Glib::signal_idle().connect_once(sigc::track_obj([this] { relayout(); }, *this));
}

// Without a known width the picture takes 320 px or the available width if that is less: 700
// available gives 320 by 120, 200 available gives 200 by 120. The error box is at least 160 wide
// where there is room, so a picture 50 wide still gets 160 for its address. The max with 1 covers
// a view that has no width yet.
void RichImageEmbedView::relayout() {
  const int available = std::max(1, available_ > 0 ? available_ : get_allocated_width());
  box_ = pictureBoxFor(image_.width, image_.height, available, picture_->naturalSize());
  const int width = box_.width.value_or(std::min(available, 320));
  const int height = box_.height.value_or(kLoadingHeight);
  picture_->set_size_request(width, height);
  errorBox_->set_size_request(std::min(available, std::max(width, 160)), -1);
}

void RichImageEmbedView::openProperties() {
  if (readOnly_) return;
  const auto alt = controller_.altBySrc.find(image_.src);
  auto* parent = dynamic_cast<Gtk::Window*>(get_toplevel());
  RichEditorController& controller = controller_;
  const RichImageEmbed image = image_;
  // An empty alignment is passed as "left", since the dialog offers just left, center and right.
  showImagePropertiesDialog(
      parent, image.align.empty() ? "left" : image.align, alt == controller_.altBySrc.end() ? "" : alt->second,
      image.height, pictureSourceOf(image.src, controller_.pictureAccess), theme_, image.width,
      // The controller outlives its editor's dialogs; this view may be rebuilt meanwhile.
      [&controller, image](std::optional<ImagePropertiesResult> answer) {
        if (!answer) return;
        if (answer->remove) {
          controller.removeImage(image.src, image.offset);
        } else {
          controller.applyImageProperties(image.src, answer->align, answer->alt, answer->height, image.offset,
                                          answer->width);
        }
      });
}

}  // namespace qv::editor
