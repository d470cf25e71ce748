/*
 * Lets a user place and size a stamp box on a picture of a document page, then saves that position
 * and hands it back. StampCanvas draws page and box and turns mouse and arrow-key input into
 * changes of a position kept as fractions of the page. SignaturePositionPicker owns the position
 * that becomes the answer: canvas edits reach it by callback and return through refresh, showPage
 * and StampCanvas::show. Server answers, page files and decoded pictures come in by callbacks that
 * check a shared alive flag first. The window appears once page and controls are ready, or after a
 * short wait.
 */
#include "app/approvals/signing/signing_picker.h"

#include <gdkmm/cursor.h>
#include <gdkmm/general.h>
#include <glib.h>
#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/label.h>
#include <gtkmm/overlay.h>
#include <gtkmm/spinner.h>
#include <gtkmm/stack.h>
#include <pangomm/layout.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include "app/approvals/signing/signing_session.h"
#include "app/core/core_desktop_json.h"
#include "app/core/core_translate.h"
#include "app/documents/common/documents_common_api.h"
#include "app/documents/files/documents_files_transfer.h"
#include "app/server/server_api_errors.h"
#include "app/ui_kit/ui_kit_blocks.h"
#include "app/ui_kit/ui_kit_filter_chip.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_icons_documents.h"
#include "app/ui_kit/ui_kit_paint.h"
#include "app/ui_kit/ui_kit_painted_box.h"
#include "app/ui_kit/ui_kit_palette.h"
#include "app/ui_kit/ui_kit_ring_shadow.h"
#include "app/ui_kit/ui_kit_text.h"
#include "app/ui_kit/ui_kit_wrap_row.h"
#include "app/ui_kit/ui_kit_theme.h"
#include "engine/toolkit/toolkit_accessible.h"
#include "platform/clock/platform_clock.h"

namespace qv::signing {

using core::translateText;

namespace {

// Page ratio while the pages are not known.
constexpr double kDefaultRatio = 0.707;
// Used for drawing the handle and for hit testing, so the visible dot and its grab area change
// together.
constexpr double kHandleDiameter = 14;
constexpr double kCanvasMargin = 16;
// How far the keyboard moves or resizes the box per press, as a fraction of the page.
constexpr double kKeyStep = 0.01;
// How long the window waits for its first page's picture before it shows with a spinner instead.
constexpr unsigned kPresentGraceMs = 150;
const ui::AppColor& stampRed() { return ui::status::loss; }

std::string todayText() {
  GDateTime* now = g_date_time_new_from_unix_local(qv::nowMillis() / 1000);
  gchar* text = g_date_time_format(now, "%d/%m/%Y");
  std::string out = text ? text : "";
  g_free(text);
  g_date_time_unref(now);
  return out;
}

}  // namespace

// ---- StampCanvas

StampCanvas::StampCanvas(std::string signerName, std::function<void(const SignaturePosition&)> edited)
    : signerName_(std::move(signerName)), edited_(std::move(edited)) {
  add_events(Gdk::BUTTON_PRESS_MASK | Gdk::BUTTON_RELEASE_MASK | Gdk::POINTER_MOTION_MASK | Gdk::KEY_PRESS_MASK);
  // Arrow keys reach the canvas only while it has the focus, which on_button_press_event also
  // takes on a click.
  set_can_focus(true);
  set_hexpand(true);
  set_vexpand(true);
  setAccessible(*this, translateText("Dấu ký"), AccessibleRole::canvas);
}

// Takes over the picker's state without calling edited_, so an edit that travels canvas, picker,
// canvas ends here instead of looping. A ratio of zero or less falls back to the default, since
// pageRect divides by it.
void StampCanvas::show(const SignaturePosition& position, double ratio, ImageCache::Image image, bool loading) {
  (void)loading;
  position_ = position;
  ratio_ = ratio > 0 ? ratio : kDefaultRatio;
  image_ = std::move(image);
  queue_draw();
}

// The largest rectangle of the page's ratio that fits inside the margins, centred. At 632 x 732
// with ratio 0.707 the room is 600 x 700: h is 700, w 494.9 becomes 494, and the page starts at
// 69, 16. At 432 x 732 the width is the limit: w is 400, h 565, and the page starts at 16, 83.
StampCanvas::Rect StampCanvas::pageRect() const {
  const double availW = std::max(1.0, get_allocated_width() - 2 * kCanvasMargin);
  const double availH = std::max(1.0, get_allocated_height() - 2 * kCanvasMargin);
  double h = availH;
  double w = h * ratio_;
  if (w > availW) {
    w = availW;
    h = w / ratio_;
  }
  // On whole pixels: the sheet, its picture's clip and its shadow's straight sides are then plain
  // rectangles to the X server, not edges to rasterise over the page's area.
  w = std::floor(w);
  h = std::floor(h);
  return {std::floor((get_allocated_width() - w) / 2), std::floor((get_allocated_height() - h) / 2), w, h};
}

// Turns the fractions into widget pixels: x 0.5 on a page that starts at 69 and is 494 wide gives
// 316. The position itself does not change when the window is resized.
StampCanvas::Rect StampCanvas::stampRect() const {
  const Rect page = pageRect();
  return {page.x + position_.x * page.w, page.y + position_.y * page.h, position_.width * page.w,
          position_.height * page.h};
}

StampCanvas::Drag StampCanvas::hit(double x, double y) const {
  const Rect box = stampRect();
  const double reach = kHandleDiameter / 2 + 3;
  // The handle is tested before the body because its inner quarter overlaps the box; the other way
  // round, a press there would move the box. The reach is 7 + 3 = 10 px, a little more than the
  // dot.
  if (std::hypot(x - (box.x + box.w), y - (box.y + box.h)) <= reach) return Drag::resize;
  if (x >= box.x && x <= box.x + box.w && y >= box.y && y <= box.y + box.h) return Drag::move;
  return Drag::none;
}

void StampCanvas::setCursor(Drag drag) {
  // Without a window the wish is not recorded in cursor_, so a later motion event sets it.
  if (drag == cursor_ || !get_window()) return;
  cursor_ = drag;
  const char* name = drag == Drag::move ? "move" : drag == Drag::resize ? "nwse-resize" : nullptr;
  // A null cursor makes GDK use the parent window's one again.
  get_window()->set_cursor(name ? Gdk::Cursor::create(get_display(), name) : Glib::RefPtr<Gdk::Cursor>());
}

bool StampCanvas::on_button_press_event(GdkEventButton* event) {
  // GDK sends a double click as a further event of another type, which is left alone here.
  if (event->button != 1 || event->type != GDK_BUTTON_PRESS) return false;
  grab_focus();
  drag_ = hit(event->x, event->y);
  // The motion handler works with differences, so the press sets the point the first one is
  // measured from.
  lastX_ = event->x;
  lastY_ = event->y;
  return drag_ != Drag::none;
}

bool StampCanvas::on_button_release_event(GdkEventButton*) {
  // The event is claimed only when it ends a drag of the box.
  const bool was = drag_ != Drag::none;
  drag_ = Drag::none;
  return was;
}

bool StampCanvas::on_motion_notify_event(GdkEventMotion* event) {
  if (drag_ == Drag::none) {
    setCursor(hit(event->x, event->y));
    return false;
  }
  const Rect page = pageRect();
  // Pixels become fractions of the page: 10 px on a page 500 px wide is 0.02. Each step counts
  // from the previous event, as lastX_ and lastY_ move on with the pointer.
  const double dx = (event->x - lastX_) / page.w;
  const double dy = (event->y - lastY_) / page.h;
  lastX_ = event->x;
  lastY_ = event->y;
  position_ = drag_ == Drag::move ? position_.movedBy(dx, dy) : position_.resizedBy(dx, dy);
  queue_draw();
  // The picker has to hear of the change, as its own copy of the position is the one that is
  // saved.
  if (edited_) edited_(position_);
  return true;
}

bool StampCanvas::on_key_press_event(GdkEventKey* event) {
  double dx = 0;
  double dy = 0;
  switch (event->keyval) {
    case GDK_KEY_Left: dx = -kKeyStep; break;
    case GDK_KEY_Right: dx = kKeyStep; break;
    case GDK_KEY_Up: dy = -kKeyStep; break;
    case GDK_KEY_Down: dy = kKeyStep; break;
    // Other keys go on to the window, so Tab and the like keep working.
    default: return false;
  }
  // Shift turns an arrow press from a move into a resize of the same step.
  const bool resize = (event->state & GDK_SHIFT_MASK) != 0;
  position_ = resize ? position_.resizedBy(dx, dy) : position_.movedBy(dx, dy);
  queue_draw();
  if (edited_) edited_(position_);
  return true;
}

void StampCanvas::drawPreview(const Cairo::RefPtr<Cairo::Context>& cr, const Rect& box) {
  // The column at its own size, then shrunk (never enlarged) to fit inside the box.
  auto check = create_pango_layout(ui::iconText(ui::glyph::signedMark));
  Pango::FontDescription iconFont(ui::kIconFontFamily);
  iconFont.set_absolute_size(20 * PANGO_SCALE);
  check->set_font_description(iconFont);
  auto name = create_pango_layout(signerName_);
  Pango::FontDescription nameFont("Montserrat");
  nameFont.set_absolute_size(15 * PANGO_SCALE);
  nameFont.set_weight(Pango::WEIGHT_BOLD);
  name->set_font_description(nameFont);
  name->set_alignment(Pango::ALIGN_CENTER);
  int naturalWidth = 0, naturalHeight = 0;
  // Measured before a width is set, so this is the length of the unwrapped name.
  name->get_pixel_size(naturalWidth, naturalHeight);
  // Wrapped at 260 px only when longer: a set width would centre a short name inside it.
  if (naturalWidth > 260) name->set_width(260 * PANGO_SCALE);
  name->set_wrap(Pango::WRAP_WORD_CHAR);
  // A negative height is a number of lines to Pango: at most four per paragraph, the rest cut with
  // an ellipsis.
  name->set_height(-4);
  name->set_ellipsize(Pango::ELLIPSIZE_END);
  auto date = create_pango_layout(translateText("Ký ngày {p}", {{"p", todayText()}}));
  Pango::FontDescription dateFont("Montserrat");
  dateFont.set_absolute_size(11 * PANGO_SCALE);
  date->set_font_description(dateFont);

  int cw = 0, ch = 0, nw = 0, nh = 0, dw = 0, dh = 0;
  check->get_pixel_size(cw, ch);
  name->get_pixel_size(nw, nh);
  // The layout centres its lines inside the full 260 px, while the measured text may be narrower;
  // the offset below has to be half of the layout's width for the name to stay centred.
  if (naturalWidth > 260) nw = 260;
  date->get_pixel_size(dw, dh);
  const double gap = 2;
  const double width = std::max({cw, nw, dw});
  const double height = ch + gap + nh + gap + dh;
  const double pad = 4;
  // A column of 200 x 60 in a box of 148 x 68 gives min(1, 140 / 200, 60 / 60) = 0.7.
  const double scale = std::min({1.0, (box.w - 2 * pad) / std::max(1.0, width), (box.h - 2 * pad) / std::max(1.0, height)});
  // A box of 8 px or less on a side leaves no room within the padding, and a scale of zero would
  // put the cairo context into an error state.
  if (scale <= 0) return;
  cr->save();
  cr->translate(box.x + box.w / 2, box.y + box.h / 2);
  cr->scale(scale, scale);
  // The origin now lies at the middle of the box, so the column starts half its height above it
  // and each line half its own width to the left.
  double y = -height / 2;
  ui::setSource(cr, ui::status::success);
  cr->move_to(-cw / 2.0, y);
  check->show_in_cairo_context(cr);
  y += ch + gap;
  ui::setSource(cr, stampRed());
  cr->move_to(-nw / 2.0, y);
  name->show_in_cairo_context(cr);
  y += nh + gap;
  cr->move_to(-dw / 2.0, y);
  date->show_in_cairo_context(cr);
  cr->restore();
}

bool StampCanvas::on_draw(const Cairo::RefPtr<Cairo::Context>& cr) {
  const Rect page = pageRect();
  // The soft shadow, then the white sheet over all of the page.
  ui::RingShadow shadow;
  shadow.place = Gdk::Rectangle(static_cast<int>(page.x), static_cast<int>(page.y), static_cast<int>(page.w),
                                static_cast<int>(page.h));
  shadow.reach = 3;
  shadow.drop = 2;
  shadow.radius = 2;
  shadow.covered = shadow.place;
  ui::paintRingShadow(cr, shadow, [](int ring) { return ui::status::black.withOpacity(0.04 * (4 - ring)); });
  ui::setSource(cr, ui::status::white);
  cr->rectangle(page.x, page.y, page.w, page.h);
  cr->fill();
  // image_ is null until a picture is decoded; the size check keeps the scale below from dividing
  // by zero. Without a picture the white sheet stays and the stamp can still be placed.
  const bool drewImage = image_ && image_->get_width() > 0 && image_->get_height() > 0;
  if (drewImage) {
    cr->save();
    cr->rectangle(page.x, page.y, page.w, page.h);
    cr->clip();
    cr->translate(page.x, page.y);
    // Each axis has its own scale, so the picture fills the sheet exactly although the sheet's
    // sides were rounded down separately.
    cr->scale(page.w / image_->get_width(), page.h / image_->get_height());
    Gdk::Cairo::set_source_pixbuf(cr, image_, 0, 0);
    cr->paint();
    cr->restore();
  }

  cr->save();
  // This clip holds for the box, the label 20 px above it and the corner handle, so nothing of the
  // stamp is painted beyond the sheet.
  cr->rectangle(page.x, page.y, page.w, page.h);
  cr->clip();
  const Rect box = stampRect();
  ui::setSource(cr, ui::status::white.withOpacity(0.75));
  cr->rectangle(box.x, box.y, box.w, box.h);
  // The path is kept for the red outline that follows.
  cr->fill_preserve();
  ui::setSource(cr, stampRed());
  cr->set_line_width(1.5);
  cr->stroke();
  drawPreview(cr, box);

  auto label = create_pango_layout(translateText("Dấu ký"));
  Pango::FontDescription labelFont("Montserrat");
  labelFont.set_absolute_size(11 * PANGO_SCALE);
  labelFont.set_weight(Pango::WEIGHT_SEMIBOLD);
  label->set_font_description(labelFont);
  int lw = 0, lh = 0;
  label->get_pixel_size(lw, lh);
  ui::setSource(cr, stampRed());
  ui::roundedRect(cr, box.x, box.y - 20, lw + 10, 18, 4);
  cr->fill();
  ui::setSource(cr, ui::status::white);
  cr->move_to(box.x + 5, box.y - 20 + (18 - lh) / 2.0);
  label->show_in_cairo_context(cr);

  const double cx = box.x + box.w;
  const double cy = box.y + box.h;
  ui::setSource(cr, ui::status::white);
  cr->arc(cx, cy, kHandleDiameter / 2, 0, 2 * M_PI);
  cr->fill();
  ui::setSource(cr, stampRed());
  cr->arc(cx, cy, kHandleDiameter / 2 - 2, 0, 2 * M_PI);
  cr->fill();
  cr->restore();

  if (drewImage && imageDrawn_) {
    // Runs once, after the first frame with a picture. The callback is taken out of the member
    // before it is queued, so another draw cannot queue it again, and it runs from the idle loop
    // rather than inside the drawing.
    auto fn = std::move(imageDrawn_);
    imageDrawn_ = nullptr;
    Glib::signal_idle().connect_once(fn);
  }
  return true;
}

// ---- SignaturePositionPicker

SignaturePositionPicker::SignaturePositionPicker(Gtk::Window* parent, Scope& scope, const SignaturePosition& position,
                                                 std::string signerName, std::string token, Done done,
                                                 int pageCountHint)
    : AnswerDialog(std::move(done), std::nullopt),
      scope_(scope),
      token_(std::move(token)),
      position_(position),
      pageCountHint_(std::max(0, pageCountHint)) {
  // A page the caller knows of is asked for first: the window is built while it comes.
  if (pageCountHint_ > 0) {
    currentPage_ = pickerStartPage(position_, pageCountHint_);
    // The canvas does not exist yet, so loadPage and its callbacks test canvas_ before they touch
    // any widget.
    loadPage(currentPage_);
  }
  ui::prepareModalWindow(*this, parent);
  setAccessible(*this, translateText("Chọn vị trí dấu ký"), AccessibleRole::dialog);
  int width = kMaxWidth;
  int height = 760;
  // Sized by the main window, also when opened over the signing dialog.
  Gtk::Window* main = parent;
  while (main && main->get_transient_for()) main = main->get_transient_for();
  if (main) {
    // A main window 800 px wide gives 752; one of 340 gives the floor of 320.
    width = std::min(kMaxWidth, std::max(320, main->get_allocated_width() - 48));
    height = std::min(height, std::max(320, main->get_allocated_height() - 48));
  }
  set_default_size(width, height);
  set_size_request(std::min(width, 360), -1);

  auto* content = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 12);
  content->set_margin_start(20);
  content->set_margin_end(20);
  content->set_margin_top(16);
  content->set_margin_bottom(16);
  content->pack_start(*buildHeader(), false, false);

  canvas_ = Gtk::make_managed<StampCanvas>(std::move(signerName), [this](const SignaturePosition& p) { edited(p); });
  auto* overlay = Gtk::make_managed<Gtk::Overlay>();
  overlay->add(*canvas_);
  auto* spinner = spinner_ = Gtk::make_managed<Gtk::Spinner>();
  spinner->set_size_request(28, 28);
  spinner->set_halign(Gtk::ALIGN_CENTER);
  spinner->set_valign(Gtk::ALIGN_CENTER);
  // The show_all in present would otherwise reveal the spinner; its visibility belongs to
  // showPage.
  spinner->set_no_show_all(true);
  spinner->set_name("signing-picker-spinner");
  overlay->add_overlay(*spinner);
  // The spinner lies over the canvas, and clicks on it go through to the stamp below.
  overlay->set_overlay_pass_through(*spinner, true);
  errorLabel_ = ui::makeColouredText("", 13, 500, ui::status::loss, false);
  errorLabel_->set_line_wrap(true);
  errorLabel_->set_justify(Gtk::JUSTIFY_CENTER);
  stage_ = Gtk::make_managed<Gtk::Stack>();
  stage_->add(*overlay, "page");
  stage_->add(*errorLabel_, "error");
  stage_->set_vexpand(true);
  content->pack_start(*stage_, true, true);

  controls_ = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 10);
  content->pack_start(*controls_, false, false);
  add(*content);
  // A click outside (the focus going back to the window below) closes it; a focus never had, as
  // while the window manager still hands it over, is not lost.
  signal_focus_in_event().connect([this](GdkEventFocus*) {
    // Set by the first real focus and required by the handler below, so a focus-out before that
    // does not close the window.
    focused_ = true;
    return false;
  });
  signal_focus_out_event().connect([this, parent](GdkEventFocus*) {
    if (!focused_ || !get_mapped() || saving_) return false;
    // Only a tap on the window it stands over closes it, not another window taking the focus.
    Glib::signal_idle().connect_once([this, parent, alive = alive_] {
      if (*alive && !finished() && !saving_ && (!parent || parent->is_active())) dismiss();
    });
    return false;
  });
  // Puts the spinner or the picture, the page buttons and the controls in their first state before
  // the page list is asked for.
  refresh();
  start();
}

SignaturePositionPicker::~SignaturePositionPicker() {
  *alive_ = false;
  // The timeout's handler uses this without looking at the alive flag, so it must be gone before
  // the object is.
  grace_.disconnect();
  answerIfUnfinished();
}

Gtk::Widget* SignaturePositionPicker::buildHeader() {
  auto* header = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 10);
  header->pack_start(*ui::makeColouredIcon(ui::glyph::signature, 20, stampRed()), false, false);
  auto* title = ui::makeText(translateText("Chọn vị trí dấu ký"), 16, 600, {}, true);
  title->set_xalign(0);
  header->pack_start(*title, true, true);
  navigation_ = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 4);
  previous_ = ui::makeIconButton(ui::glyph::chevronLeft, 18, translateText("Trang trước"));
  previous_->signal_clicked().connect([this] { goToPage(currentPage_ - 1); });
  next_ = ui::makeIconButton(ui::glyph::chevronRight, 18, translateText("Trang sau"));
  next_->signal_clicked().connect([this] { goToPage(currentPage_ + 1); });
  pageLabel_ = ui::makeText("", 13, 500);
  navigation_->pack_start(*previous_, false, false);
  navigation_->pack_start(*pageLabel_, false, false);
  navigation_->pack_start(*next_, false, false);
  // Left out of the window's show_all: shown only for more than one page.
  navigation_->foreach([](Gtk::Widget& child) { child.show_all(); });
  // refresh later shows or hides the box alone, which is why its children had to be shown
  // beforehand.
  navigation_->set_no_show_all(true);
  header->pack_start(*navigation_, false, false);
  auto* close = ui::makeIconButton(ui::glyph::close, 18, translateText("Đóng"));
  close->signal_clicked().connect([this] { finish(std::nullopt); });
  header->pack_start(*close, false, false);
  return header;
}

// Builds the controls from the state at this moment: the corner buttons, the last-page chip when
// there are several pages, and the dialog buttons. They do not follow later changes by themselves;
// refresh has them rebuilt when its key differs.
Gtk::Widget* SignaturePositionPicker::buildControls() {
  auto* box = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 10);
  auto* row = Gtk::make_managed<ui::WrapRow>(8, 8);
  const std::pair<StampCorner, const char*> corners[] = {{StampCorner::topLeft, "↖ Trên trái"},
                                                         {StampCorner::topRight, "↗ Trên phải"},
                                                         {StampCorner::bottomLeft, "↙ Dưới trái"},
                                                         {StampCorner::bottomRight, "↘ Dưới phải"}};
  for (const auto& [corner, label] : corners) {
    auto* button = ui::buildCompactActionButton(translateText(label), [this, corner] { applyCorner(corner); }, false);
    row->add(*button);
  }
  if (pageCount() > 1) {
    // Both conditions count: with kLastPage stored but page 2 of 5 in view, the chip is not
    // selected.
    const bool selected = position_.page == kLastPage && currentPage_ == pageCount();
    auto* chip = Gtk::make_managed<ui::FilterToggleChip>(translateText("Luôn trang cuối"), selected,
                                                          [this, selected] { setAlwaysLast(!selected); });
    row->add(*chip);
  }
  box->pack_start(*row, false, false);

  auto* foot = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 12);
  auto* hint = ui::makeText(
      translateText("Kéo khung để di chuyển · kéo chấm đỏ để đổi cỡ · vị trí được nhớ cho lần ký sau."), 12, 400,
      "qv-fg-muted");
  hint->set_line_wrap(true);
  hint->set_xalign(0);
  foot->pack_start(*hint, true, true);
  const ui::DialogButtonRow buttons = ui::buildDialogButtonRow(
      translateText("Dùng vị trí này"), [this] { finish(std::nullopt); }, [this] { usePosition(); },
      ui::ConfirmStyle::suggested);
  // saving_ is part of the key in refresh, so the start of a save rebuilds the row with this
  // button disabled.
  buttons.confirm->set_sensitive(!saving_);
  foot->pack_start(*buttons.row, false, false);
  box->pack_start(*foot, false, false);
  box->show_all();
  return box;
}

// The current page's picture (or its spinner) and the box, without making the controls again.
void SignaturePositionPicker::showPage() {
  // Only an answered page has its size.
  const int sized = static_cast<int>(pages_.size());
  double ratio = kDefaultRatio;
  if (currentPage_ >= 1 && currentPage_ <= sized) {
    // Pages count from 1, the list from 0. Width and height are checked as positive numbers
    // because they come from the server: 595 by 842 gives 0.707, while a missing or null value
    // keeps the default ratio.
    const Json& page = pages_[static_cast<std::size_t>(currentPage_ - 1)];
    const Json w = page.value("w", Json());
    const Json h = page.value("h", Json());
    if (w.is_number() && h.is_number() && w.get<double>() > 0 && h.get<double>() > 0) {
      ratio = w.get<double>() / h.get<double>();
    }
  }
  // A page has three states here: no entry means not asked for, an empty entry means on its way, a
  // path means fetched. An error also ends the loading state, so the window comes up with the
  // message instead of waiting.
  const auto entry = pageImages_.find(currentPage_);
  const bool loading = !error_ && (entry == pageImages_.end() || !entry->second);
  const auto decoded = decoded_.find(currentPage_);
  // The decoded picture can come later than the file; until then the sheet is drawn blank, without
  // a spinner.
  canvas_->show(position_, ratio, decoded != decoded_.end() ? decoded->second : ImageCache::Image(), loading);
  // A page on disk is decoded on a worker while the window is laid out and mapped, which takes
  // longer: it is there for the first frame.
  if (!loading) present();
  spinner_->set_visible(loading);
  if (loading) {
    spinner_->start();
  } else {
    spinner_->stop();
  }
}

// Brings the whole window in line with the state: page and box through showPage, then the error,
// the page buttons and the controls. Code that changes the position, the page in view, error_ or
// saving_ calls it afterwards.
void SignaturePositionPicker::refresh() {
  showPage();
  const int count = pageCount();
  if (error_) {
    errorLabel_->set_text(*error_);
    // A GtkStack switches only to a child that is visible, so the label is shown first.
    errorLabel_->show();
    stage_->set_visible_child("error");
  }
  navigation_->set_visible(count > 1);
  if (count > 1) {
    // A label given its own text again still measures itself again.
    const std::string text = "Trang " + std::to_string(currentPage_) + " / " + std::to_string(count);
    if (pageLabel_->get_text() != text) pageLabel_->set_text(text);
    previous_->set_sensitive(currentPage_ > 1);
    next_->set_sensitive(currentPage_ < count);
  }
  // Made again only when what they show changes: a drag edits the position many times a second.
  const ControlsKey key{count > 1, count > 1 && position_.page == kLastPage && currentPage_ == count, saving_};
  // Dragging the box on a three-page document leaves the three flags alone and stops here; turning
  // on the chip on the last page, or starting a save, goes on to a rebuild.
  if (builtControls_ == key) return;
  builtControls_ = key;
  // The click that leads here may come from a button inside controls_, which the rebuild deletes,
  // so the work is handed to rebuildControls_ instead of being done in place.
  rebuildControls_.schedule([this] {
    for (Gtk::Widget* child : controls_->get_children()) {
      controls_->remove(*child);
      // Once removed, a managed widget has no container left to delete it.
      delete child;
    }
    controls_->pack_start(*buildControls(), false, false);
    controls_->show_all();
    if (controlsMade_) return;
    controlsMade_ = true;
    // Its X window is made while the first page is on its way, its content still hidden: GTK
    // measures content again once it validates its styles as the window shows, so content
    // measured before that would be measured twice.
    if (!presented_ && !get_realized()) realize();
    // present holds the window back until controlsMade_ is set; this call lets a page that was
    // ready earlier bring it up now.
    showPage();
  });
}

// The common way in for drags, key presses, corner buttons and the chip, so the picker's position
// and the one on the canvas stay equal.
void SignaturePositionPicker::edited(const SignaturePosition& position) {
  position_ = position;
  refresh();
}

void SignaturePositionPicker::start() {
  // The lambda holds its own reference to the flag, which can thus be read after the picker is
  // gone; the destructor sets it to false.
  auto alive = alive_;
  documents::callDocumentApi(scope_, "sign_pages", Json{{"token", token_}}, [this, alive](server::Outcome outcome) {
    if (!*alive) return;
    pagesAnswered_ = true;
    if (!outcome.ok()) {
      error_ = server::errorText(*outcome.failure);
      return refresh();
    }
    try {
      // An answer that is no object counts as an empty list, and so does one whose list cannot be
      // read.
      pages_ = core::jsonMapList(outcome.value.is_object() ? outcome.value.value("pages", Json()) : Json());
    } catch (const std::exception&) {
      pages_.clear();
    }
    // Replaces the start page guessed from the caller's hint by one worked out from the current
    // count.
    currentPage_ = pickerStartPage(position_, pageCount());
    refresh();
    // When the hint already led to this page, loadPage finds its entry and does not fetch it
    // twice.
    loadPage(currentPage_);
  });
}

void SignaturePositionPicker::loadPage(int page) {
  if (pageImages_.count(page)) return;
  // The entry is made before the fetch, because a file on disk may answer inside the call; made
  // afterwards, it would wipe out the path just stored.
  pageImages_[page] = std::nullopt;
  auto alive = alive_;
  documents::fetchLibraryFile(scope_, pageImagePath(token_, page), pageImageLocalName(token_, page),
                              [this, alive, page](documents::FetchedFile fetched) {
                                if (!*alive) return;
                                if (!fetched.path) {
                                  error_ = fetched.error;
                                  if (canvas_) refresh();
                                  return;
                                }
                                pageImages_[page] = fetched.path;
                                ImageCache::instance().load(*fetched.path, [this, alive, page](const ImageCache::Image& image) {
                                  if (!*alive) return;
                                  // Kept under its own page number even if the user has moved on,
                                  // so coming back finds it; the canvas is redrawn only for the
                                  // page in view.
                                  decoded_[page] = image;
                                  if (page == currentPage_) showPage();
                                });
                                // A page kept on disk answers at once, maybe before the window is built.
                                if (page == currentPage_ && canvas_) showPage();
                              });
  if (canvas_) refresh();
}

void SignaturePositionPicker::goToPage(int page) {
  if (page < 1 || page > pageCount() || page == currentPage_) return;
  // Set before the refresh and the load, as both the drawing and the late callbacks go by
  // currentPage_.
  currentPage_ = page;
  // Needed although loadPage refreshes too: for a page asked for before, loadPage returns at once.
  refresh();
  loadPage(page);
}

void SignaturePositionPicker::applyCorner(StampCorner corner) {
  // The preset depends on the present size of the box, so a box resized by hand is placed by its
  // new size.
  const auto [x, y] = cornerPreset(corner, position_.width, position_.height);
  edited(position_.movedTo(x, y));
}

void SignaturePositionPicker::setAlwaysLast(bool on) {
  SignaturePosition changed = position_;
  // Switching off pins the stamp to the page in view: on page 5 of 5 the stored page becomes 5.
  changed.page = on ? kLastPage : currentPage_;
  edited(changed);
}

void SignaturePositionPicker::usePosition() {
  if (saving_) return;
  // Blocks a second press, and keeps the focus handlers from closing the window while the write is
  // under way.
  saving_ = true;
  // Paging through the document leaves position_.page as it was, so the page to store is settled
  // only now.
  position_.page = pickerStoredPage(position_, currentPage_, pageCount());
  refresh();
  auto alive = alive_;
  // A copy, because the box can still be dragged during the write; the answer is then the position
  // that was sent to be saved.
  const SignaturePosition chosen = position_;
  writeSignaturePosition(scope_, chosen, [this, alive, chosen](bool) {
    // The user may have closed the dialog in the meantime, in which case it has its answer
    // already. The write's own result does not alter the answer given here.
    if (!*alive || finished()) return;
    finish(chosen);
  });
}

void SignaturePositionPicker::presentWhenReady() {
  // Must come before showPage, which may call present, and present does nothing until it has been
  // asked for.
  presentAsked_ = true;
  showPage();
  if (presented_) return;
  grace_ = Glib::signal_timeout().connect(
      [this] {
        graceOver_ = true;
        present();
        // One shot: returning false ends the timeout.
        return false;
      },
      kPresentGraceMs);
}

// Shows the window once, whichever comes first. A page from disk with the controls still missing
// returns here and comes up from the rebuild's showPage; a slow page comes up with its spinner
// when the grace period ends, even without controls.
void SignaturePositionPicker::present() {
  // The controls come in the page's first frame, unless the page is slow to come.
  if (presented_ || !presentAsked_ || (!controlsMade_ && !graceOver_)) return;
  presented_ = true;
  grace_.disconnect();
  show_all();
}

SignaturePositionPicker* showPositionPicker(Gtk::Widget& context, Scope& scope, const SignaturePosition& position,
                                            const std::string& signerName, const std::string& token,
                                            std::function<void(std::optional<SignaturePosition>)> done,
                                            int pageCountHint) {
  // Null when the widget is not inside a window; the constructor then keeps its default size and
  // the focus check skips the parent.
  auto* parent = dynamic_cast<Gtk::Window*>(context.get_toplevel());
  auto* picker =
      new SignaturePositionPicker(parent, scope, position, signerName, token, std::move(done), pageCountHint);
  // Set before the window is presented, so its first frame already has the brightness of the place
  // it was opened from.
  ui::setThemeScope(*picker, ui::brightnessOf(context));
  picker->presentWhenReady();
  return picker;
}

}  // namespace qv::signing
