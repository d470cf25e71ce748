/*
 * Draws the small shared pieces of the connections area: source badges, file glyphs, centred
 * notices and the page that invites a Google connection. Both badge builders end in ServiceBadge,
 * where lookOf reduces a kind to one of three looks that decide the accessible name as well as the
 * drawing. The invitation page is made of two feature cards, and a click on one passes its kind to
 * the caller's onConnect. The widgets are managed by GTK, so the container that receives one takes
 * over its lifetime.
 */
#include "app/documents/mail/mail_source_views.h"

#include <gtkmm/label.h>
#include <gtkmm/scrolledwindow.h>

#include <utility>

#include "app/core/core_translate.h"
#include "app/documents/mail/mail_connect.h"
#include "app/ui_kit/ui_kit_empty_state.h"
#include "app/ui_kit/ui_kit_hover.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_icons_tasks.h"
#include "app/ui_kit/ui_kit_paint.h"
#include "app/ui_kit/ui_kit_painted_box.h"
#include "app/ui_kit/ui_kit_painter_marks.h"
#include "app/ui_kit/ui_kit_text.h"
#include "app/ui_kit/ui_kit_wrap_row.h"
#include "engine/toolkit/toolkit_accessible.h"

namespace qv::documents {

using core::translateText;

namespace {

// The data colours of the marks, fixed in both themes.
constexpr ui::AppColor kInternalTeal = ui::AppColor::fromHex("#0F766E");
constexpr ui::AppColor kGmailRed = ui::AppColor::fromHex("#EA4335");
constexpr int kNoticeWidthPx = 420;
constexpr int kFeatureCardWidth = 300;

}  // namespace

// Reads kind_ from here on, since the parameter kind has been moved from.
ServiceBadge::ServiceBadge(std::string kind, int size) : kind_(std::move(kind)) {
  set_size_request(size, size);
  set_halign(Gtk::ALIGN_CENTER);
  set_valign(Gtk::ALIGN_CENTER);
  setAccessible(*this, lookOf(kind_) == "drive" ? "Google Drive" : lookOf(kind_) == "internal" ? translateText("Email nội bộ") : "Gmail",
                AccessibleRole::image);
}

// An unknown or empty kind counts as "gmail", so the badge always has something to draw.
std::string ServiceBadge::lookOf(const std::string& kind) {
  return kind == "drive" || kind == "internal" ? kind : "gmail";
}

// Draws in the largest centred square that fits the allocation, which can be bigger than the size
// asked for: an area of 40 by 36 gives size 36 at x 2, y 0.
bool ServiceBadge::on_draw(const Cairo::RefPtr<Cairo::Context>& cr) {
  const double size = std::min(get_allocated_width(), get_allocated_height());
  const double x = (get_allocated_width() - size) / 2;
  const double y = (get_allocated_height() - size) / 2;
  const std::string look = lookOf(kind_);
  if (look == "drive") {
    // The painter is given a size but no position, so the origin is moved to the square first;
    // restore undoes the shift for whatever draws next with this context.
    cr->save();
    cr->translate(x, y);
    ui::DriveMarkPainter().paint(cr, size, size);
    cr->restore();
    return true;
  }
  const double radius = 0.22 * size;
  if (look == "internal") {
    ui::roundedRect(cr, x, y, size, size, radius);
    ui::setSource(cr, kInternalTeal);
    cr->fill();
    ui::drawCentredIcon(*this, cr, ui::glyph::unread, x + size / 2, y + size / 2, 0.66 * size, ui::status::white);
    return true;
  }
  // A stroke lies half on each side of its path, so the path is inset by half the line width. With
  // a line of 1 and a size of 36 it runs from 0.5 to 35.5 and the border stays within 0 to 36.
  const double line = ui::hairlineWidth(cr);
  ui::roundedRect(cr, x + line / 2, y + line / 2, size - line, size - line, radius);
  ui::setSource(cr, ui::status::white);
  // Keeps the path after filling, because the border below strokes the same outline.
  cr->fill_preserve();
  ui::setSource(cr, ui::status::black.withOpacity(0.08));
  cr->set_line_width(line);
  cr->stroke();
  ui::drawCentredText(*this, cr, "M", x + size / 2, y + size / 2, 0.62 * size, 800, kGmailRed);
  return true;
}

Gtk::Widget* buildServiceBadge(const std::string& kind, int size) { return Gtk::make_managed<ServiceBadge>(kind, size); }

Gtk::Widget* buildSourceLogo(const std::string& source, int size) { return buildServiceBadge(source, size); }

Gtk::Label* buildFileGlyph(const Json& file, double size) {
  const DriveFileGlyph look = driveFileIcon(file);
  // Splits the packed 0xRRGGBB value into channels from 0 to 1, fully opaque: 0x0F766E becomes
  // 15/255, 118/255 and 110/255.
  const ui::AppColor colour{((look.rgb >> 16) & 0xFF) / 255.0, ((look.rgb >> 8) & 0xFF) / 255.0, (look.rgb & 0xFF) / 255.0,
                            1};
  return ui::makeColouredIcon(look.glyph, size, colour);
}

// Expanding claims the free space around the notice, while the centre alignment keeps the notice
// at its own size in the middle of it.
Gtk::Widget* buildCenteredNotice(char32_t glyph, const std::string& title, const std::string& text) {
  auto* notice = Gtk::make_managed<ui::EmptyStateView>(glyph, title, text, nullptr, kNoticeWidthPx);
  notice->set_halign(Gtk::ALIGN_CENTER);
  notice->set_valign(Gtk::ALIGN_CENTER);
  notice->set_hexpand(true);
  notice->set_vexpand(true);
  return notice;
}

namespace {

// The whole card is one button: the hover region takes the click, and the "Kết nối" row at the
// bottom is only a label without a handler of its own. The card's name serves as the region's
// accessible name.
Gtk::Widget* featureCard(const std::string& kind, const std::string& name, const std::string& description,
                         std::function<void(const std::string&)> onConnect) {
  auto* region = Gtk::make_managed<ui::HoverRegion>(name, AccessibleRole::pushButton,
                                                    [kind, onConnect] { if (onConnect) onConnect(kind); });
  region->set_name("connect-card-" + kind);
  auto* card = Gtk::make_managed<ui::PaintedBox>(
      Gtk::ORIENTATION_VERTICAL, 10,
      [](const ui::AppPalette& p) { return ui::BoxDecoration{ui::panelSurfaceColorFor(p), p.border, 1, 14}; },
      ui::Padding{18, 18, 18, 18});
  // Fixes only the minimum width; -1 leaves the height to the texts inside.
  card->set_size_request(kFeatureCardWidth, -1);
  auto* logo = buildSourceLogo(kind, 36);
  logo->set_halign(Gtk::ALIGN_START);
  card->content().pack_start(*logo, false, false);
  auto* title = ui::makeText(name, 15, 600, "qv-fg-text");
  title->set_xalign(0);
  card->content().pack_start(*title, false, false);
  auto* text = ui::makeText(description, 12.5, 400, "qv-fg-muted");
  text->set_line_wrap(true);
  // A very small width limit keeps the label from asking for the length of its whole text on one
  // line. The description then wraps within the card's width instead of stretching it.
  text->set_max_width_chars(1);
  text->set_xalign(0);
  card->content().pack_start(*text, false, false);
  auto* link = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 6);
  link->pack_start(*ui::makeIcon(ui::glyph::quickAdd, 15, "qv-fg-accent"), false, false);
  link->pack_start(*ui::makeText(translateText("Kết nối"), 13, 600, "qv-fg-accent"), false, false);
  card->content().pack_start(*link, false, false);
  region->add(*card);
  return region;
}

}  // namespace

// The content sits in a centred column inside a scroller that expands, so it stays in the middle
// of a wide pane and can still be reached in a low one.
Gtk::Widget* buildGoogleConnectCard(std::function<void(const std::string& kind)> onConnect) {
  auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  column->set_name("google-connect-card");
  column->set_halign(Gtk::ALIGN_CENTER);
  column->set_margin_start(16);
  column->set_margin_end(16);
  column->set_margin_bottom(24);
  // An empty box as a spacer: the padding applies on both sides of it, so 15 makes a gap of 30
  // pixels. The spacer before the cards makes 24 in the same way.
  column->pack_start(*Gtk::make_managed<Gtk::Box>(), false, false, 15);
  auto* title = ui::makeText(translateText("Kết nối Google Drive & Gmail"), 19, 600, "qv-fg-text");
  title->set_justify(Gtk::JUSTIFY_CENTER);
  title->set_line_wrap(true);
  setAccessible(*title, title->get_text(), AccessibleRole::heading);
  column->pack_start(*title, false, false);
  auto* text = ui::makeText(translateText("Xem file Drive, thư Gmail ngay trong Tài liệu — lưu file / tệp đính kèm "
                                          "vào thư mục công ty bằng một cú bấm."),
                            13, 400, "qv-fg-muted");
  text->set_justify(Gtk::JUSTIFY_CENTER);
  text->set_line_wrap(true);
  // Limits the line length, so the text wraps at about 64 characters even in a wide window.
  text->set_max_width_chars(64);
  text->set_margin_top(8);
  column->pack_start(*text, false, false);
  column->pack_start(*Gtk::make_managed<Gtk::Box>(), false, false, 12);
  auto* cards = Gtk::make_managed<ui::WrapRow>(16, 16);
  cards->set_halign(Gtk::ALIGN_CENTER);
  // The first argument is more than a label: it picks the logo, becomes part of the widget name
  // ("connect-card-drive") and is the value onConnect receives.
  cards->add(*featureCard("drive", "Google Drive",
                          translateText("Duyệt, tải lên, kéo thả file, lưu file Drive vào Thư mục tài liệu."), onConnect));
  cards->add(*featureCard("gmail", "Gmail",
                          translateText("Đọc thư, mở / tải tệp đính kèm, lưu chứng từ trong thư vào Tài liệu."),
                          onConnect));
  column->pack_start(*cards, false, false);
  auto* scroller = Gtk::make_managed<Gtk::ScrolledWindow>();
  scroller->set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  scroller->add(*column);
  scroller->set_hexpand(true);
  scroller->set_vexpand(true);
  return scroller;
}

}  // namespace qv::documents
