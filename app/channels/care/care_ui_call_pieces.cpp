/*
 * Builds the small gtkmm widgets of the call and customer views, each constructor assembling its
 * whole tree from its arguments. Inner widgets are managed, so the container they are packed into
 * owns them. Tappable pieces put their face inside a HoverRegion that receives the tap handler,
 * and the round ones share circle. Fills are functions of the palette, evaluated when the box asks
 * for its look. For contact history, contactHistoryLines first reduces a record to texts, which
 * ContactHistoryEntry hands to buildTimelineStep.
 */
#include "app/channels/care/care_ui_call_pieces.h"

#include <gtkmm/button.h>
#include <gtkmm/drawingarea.h>
#include <gtkmm/label.h>

#include "app/channels/care/care_ui_pieces.h"
#include "app/channels/care/care_values.h"
#include "app/ui_kit/ui_kit_blocks.h"
#include "app/ui_kit/ui_kit_hover.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_painted_box.h"
#include "app/ui_kit/ui_kit_text.h"

namespace qv::care {

using ui::AppColor;
using ui::translateText;

namespace {

// Both settings are needed: justify centres wrapped lines against each other, halign centres the
// label in its space. The same pointer comes back so a creation call can be wrapped directly.
Gtk::Label* centred(Gtk::Label* label) {
  label->set_justify(Gtk::JUSTIFY_CENTER);
  label->set_line_wrap(true);
  label->set_halign(Gtk::ALIGN_CENTER);
  return label;
}

// A circle of side px filled by fill, holding child in its middle.
Gtk::Widget* circle(int side, std::function<AppColor(const ui::AppPalette&)> fill, Gtk::Widget& child) {
  auto* round = Gtk::make_managed<ui::PaintedBox>(
      Gtk::ORIENTATION_VERTICAL, 0,
      [fill, side](const ui::AppPalette& palette) {
        // A corner radius of half the side makes the square a circle: side 52 gives radius 26.
        return ui::BoxDecoration{fill(palette), ui::status::clear, 0, side / 2.0};
      },
      ui::Padding{});
  round->set_size_request(side, side);
  // The size request is only a minimum, so without this a wider parent would stretch the circle
  // into a pill. A child larger than side still makes it grow.
  round->set_halign(Gtk::ALIGN_CENTER);
  child.set_halign(Gtk::ALIGN_CENTER);
  child.set_valign(Gtk::ALIGN_CENTER);
  // The child gets the full height and its centred alignment then places it in the middle; without
  // the extra space it would sit at the top.
  child.set_vexpand(true);
  round->content().pack_start(child, true, true);
  return round;
}

// The off mark of a muted control: a 2 x 24 bar turned by -0.8 rad about the centre.
class SlashMark : public Gtk::DrawingArea {
 public:
  // 48 is also the side of the circle that CallControlButton draws, so the mark's centre falls on
  // the circle's centre.
  explicit SlashMark(AppColor colour) : colour_(colour) { set_size_request(48, 48); }

 protected:
  bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override {
    // The origin moves to the centre before the turn, so the bar, drawn from -1, -12 with size 2 x
    // 24, rotates about its own middle. Turning first would also turn the offset and push the bar
    // away from the centre.
    cr->translate(get_allocated_width() / 2.0, get_allocated_height() / 2.0);
    // Cairo's y axis points down, so the negative angle turns the bar counterclockwise: it runs
    // from upper left to lower right, at about 46 degrees from upright.
    cr->rotate(-0.8);
    cr->set_source_rgba(colour_.r, colour_.g, colour_.b, colour_.a);
    cr->rectangle(-1, -12, 2, 24);
    cr->fill();
    return true;
  }

 private:
  AppColor colour_;
};

}  // namespace

// Any key other than "overdue" and "today" gets the look of the upcoming group. A look with
// warning set must also carry a colour, because FollowUpGroupHeader dereferences it for the icon
// without a check.
FollowUpGroupLook followUpGroupLook(const std::string& groupKey) {
  if (groupKey == "overdue") return {translateText("QUÁ HẠN — CẦN GỌI NGAY"), ui::status::alert, true};
  if (groupKey == "today") return {translateText("HÔM NAY"), ui::status::success, false};
  return {translateText("SẮP TỚI"), std::nullopt, false};
}

FollowUpGroupHeader::FollowUpGroupHeader(const std::string& groupKey, std::int64_t count)
    : Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 6) {
  set_name("follow-up-group-" + groupKey);
  const FollowUpGroupLook look = followUpGroupLook(groupKey);
  if (look.warning) pack_start(*ui::makeColouredIcon(ui::glyph::warning, 12, *look.colour), false, false);
  // A plain label: the spaced letters are measured with their spacing, so the title never wraps.
  auto* title = Gtk::make_managed<Gtk::Label>(look.title);
  ui::setFont(*title, 11, 700, nullptr, 0.5);
  // A group without its own colour takes the muted colour class instead of a fixed colour.
  if (look.colour) {
    ui::setTextColour(*title, *look.colour);
  } else {
    ui::setColourClass(*title, "qv-fg-muted");
  }
  pack_start(*title, false, false);
  pack_start(*ui::makeText("· " + std::to_string(count), 11, 400, "qv-fg-muted"), false, false);
}

FollowUpEmptyState::FollowUpEmptyState(char32_t glyph, const std::string& title, const std::optional<std::string>& message)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 0) {
  set_name("follow-up-empty");
  set_margin_top(24);
  set_margin_bottom(24);
  set_margin_start(24);
  set_margin_end(24);
  set_halign(Gtk::ALIGN_CENTER);
  // Centred both ways, the block keeps its natural size in the middle of whatever space its parent
  // gives it.
  set_valign(Gtk::ALIGN_CENTER);
  pack_start(*circle(52, [](const ui::AppPalette& p) { return p.accent.withOpacity(0.1); },
                     *ui::makeIcon(glyph, 22, "qv-fg-muted")),
             false, false);
  Gtk::Label* heading = centred(ui::makeText(title, 14, 500, "qv-fg-text"));
  heading->set_margin_top(12);
  pack_start(*heading, false, false);
  if (message) {
    Gtk::Label* text = centred(ui::makeText(*message, 12.5, 400, "qv-fg-muted"));
    text->set_margin_top(4);
    pack_start(*text, false, false);
  }
}

CallerMetaItem::CallerMetaItem(char32_t glyph, const std::string& text) : Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 4) {
  set_halign(Gtk::ALIGN_START);
  pack_start(*ui::makeIcon(glyph, 12, "qv-fg-muted"), false, false);
  pack_start(*ui::makeText(text, 12, 400, "qv-fg-muted"), false, false);
}

CallActionButton::CallActionButton(AppColor background, AppColor foreground, char32_t glyph, const std::string& label,
                                   std::function<void()> onTap)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 0) {
  set_name("call-action-button");
  // The region gets the label together with the push button role, apart from the label drawn on
  // the face.
  auto* region = Gtk::make_managed<ui::HoverRegion>(label, AccessibleRole::pushButton, std::move(onTap));
  auto* face = Gtk::make_managed<ui::PaintedBox>(
      Gtk::ORIENTATION_HORIZONTAL, 8,
      [background](const ui::AppPalette&) { return ui::BoxDecoration{background, ui::status::clear, 0, 12}; },
      ui::Padding{12, 0, 12, 0});
  // -1 leaves the width to the content, while 42 is the least height.
  face->set_size_request(-1, 42);
  auto* inner = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  // The box takes the spare width yet stays centred in it, which keeps icon and label together in
  // the middle of a wide button.
  inner->set_halign(Gtk::ALIGN_CENTER);
  inner->set_hexpand(true);
  inner->pack_start(*ui::makeColouredIcon(glyph, 17, foreground), false, false);
  inner->pack_start(*ui::makeColouredText(label, 14, 500, foreground), false, false);
  face->content().pack_start(*inner, true, true);
  region->add(*face);
  pack_start(*region, true, true);
}

// A given colour decides everything: it fills the circle, and both icon and slash turn white.
// Without one, the fill is a tint of the accent, and active changes the icon from the text colour
// to the accent. In both cases active adds the slash over the icon.
CallControlButton::CallControlButton(char32_t glyph, const std::string& label, std::function<void()> onTap,
                                     std::optional<AppColor> colour, bool active)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 5), colour_(colour), active_(active) {
  set_name("call-control-button");
  set_halign(Gtk::ALIGN_CENTER);
  auto* region = Gtk::make_managed<ui::HoverRegion>(label, AccessibleRole::pushButton, std::move(onTap));
  auto* layers = Gtk::make_managed<Gtk::Overlay>();
  Gtk::Label* icon = colour ? ui::makeColouredIcon(glyph, 20, ui::status::white)
                     : active ? ui::makeIcon(glyph, 20, "qv-fg-accent")
                              : ui::makeIcon(glyph, 20, "qv-fg-text");
  layers->add(*icon);
  if (active) {
    // Colours of the theme in force are known once the widget is placed; white or the accent.
    AppColor slash = colour ? ui::status::white : ui::AppPalette::light().accent;
    layers->add_overlay(*Gtk::make_managed<SlashMark>(slash));
  }
  // The function captures this and calls fill() at paint time, so the palette is looked up then,
  // not during construction. The circle is a descendant of this box, which ties the captured
  // pointer to the box's own life.
  region->add(*circle(48, [this](const ui::AppPalette&) { return fill(); }, *layers));
  pack_start(*region, false, false);
  Gtk::Label* caption = centred(ui::makeText(label, 11.5, 400, "qv-fg-muted"));
  pack_start(*caption, false, false);
}

AppColor CallControlButton::fill() const {
  // The widget's own palette is asked for only once it is realized; until then the light palette
  // stands in.
  const ui::AppPalette& palette = get_realized() ? ui::AppPalette::of(*this) : ui::AppPalette::light();
  if (colour_) return *colour_;
  // The tint is slightly stronger when active, 0.15 against 0.1.
  return active_ ? palette.accent.withOpacity(0.15) : palette.accent.withOpacity(0.1);
}

// Follows the same three cases as the icon built in the constructor: white on a given colour, the
// accent when active, the text colour otherwise. A change to one needs the same change in the
// other.
AppColor CallControlButton::iconColour() const {
  const ui::AppPalette& palette = get_realized() ? ui::AppPalette::of(*this) : ui::AppPalette::light();
  if (colour_) return ui::status::white;
  return active_ ? palette.accent : palette.text;
}

CallCenterNotice::CallCenterNotice(char32_t glyph, const std::string& title, const std::string& message,
                                   std::function<void()> onRetry)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 0) {
  set_name("call-center-notice");
  set_halign(Gtk::ALIGN_CENTER);
  set_valign(Gtk::ALIGN_CENTER);
  pack_start(*circle(64, [](const ui::AppPalette& p) { return p.accent.withOpacity(0.08); },
                     *ui::makeIcon(glyph, 28, "qv-fg-accent")),
             false, false);
  Gtk::Label* heading = centred(ui::makeText(title, 16, 500, "qv-fg-text"));
  heading->set_margin_top(16);
  // Caps the width the label asks for, so a long title wraps at about 48 characters instead of
  // widening the notice; the message below gets 56.
  heading->set_max_width_chars(48);
  pack_start(*heading, false, false);
  Gtk::Label* text = centred(ui::makeText(message, 13, 400, "qv-fg-muted"));
  text->set_margin_top(8);
  text->set_max_width_chars(56);
  ui::setLineHeight(*text, 1.45);
  pack_start(*text, false, false);
  // An empty function means there is nothing to retry, and the notice then ends with its message.
  if (onRetry) {
    Gtk::Button* retry = ui::buildCompactActionButton(translateText("Thử lại"), std::move(onRetry), false, ui::glyph::resend);
    retry->set_name("call-center-retry");
    retry->set_halign(Gtk::ALIGN_CENTER);
    retry->set_margin_top(16);
    pack_start(*retry, false, false);
  }
}

DialPadKey::DialPadKey(const std::string& digit, const std::string& letters, std::function<void()> onTap)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 0) {
  set_name("dial-pad-key");
  // The region is labelled with the digit alone; the letters are only drawn.
  auto* region = Gtk::make_managed<ui::HoverRegion>(digit, AccessibleRole::pushButton, std::move(onTap));
  auto* lines = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  Gtk::Label* number = ui::makeText(digit, 22, 300, "qv-fg-text");
  ui::setLineHeight(*number, 1.1);
  lines->pack_start(*number, false, false);
  // A key without letters has the digit as its only line, which circle then centres by itself.
  if (!letters.empty()) {
    Gtk::Label* small = ui::makeText(letters, 8.5, 400, "qv-fg-muted");
    ui::setFont(*small, 8.5, 400, nullptr, 1.2);
    // One line: the letter spacing is not in the measured width, so a wrapping label would break "ABC".
    small->set_line_wrap(false);
    lines->pack_start(*small, false, false);
  }
  region->add(*circle(60, [](const ui::AppPalette& p) { return p.accent.withOpacity(0.1); }, *lines));
  pack_start(*region, false, false);
}

CustomerStatTile::CustomerStatTile(const std::string& label, const std::string& value)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 0) {
  set_name("customer-stat-tile");
  // Lets tiles placed side by side take up the spare width of their row.
  set_hexpand(true);
  auto* tile = Gtk::make_managed<ui::PaintedBox>(
      Gtk::ORIENTATION_VERTICAL, 2,
      [](const ui::AppPalette& p) { return ui::BoxDecoration{p.accent.withOpacity(0.1), ui::status::clear, 0, 10}; },
      ui::Padding{10, 8, 10, 8});
  Gtk::Label* number = ui::makeText(value, 16, 500, "qv-fg-text", true);
  // The label fills the tile's width and GTK centres label text by default, so 0 is what puts the
  // number at the left edge, in line with the caption.
  number->set_xalign(0);
  tile->content().pack_start(*number, false, false);
  Gtk::Label* caption = ui::makeText(label, 11.5, 400, "qv-fg-muted", true);
  caption->set_xalign(0);
  tile->content().pack_start(*caption, false, false);
  pack_start(*tile, true, true);
}

CustomerInfoRow::CustomerInfoRow(char32_t glyph, const std::string& text) : Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 6) {
  pack_start(*ui::makeIcon(glyph, 14, "qv-fg-muted"), false, false);
  Gtk::Label* value = ui::makeText(text, 12.5, 400, "qv-fg-text");
  value->set_xalign(0);
  value->set_line_wrap(true);
  // The label takes the width left by the icon, which gives long text room before it wraps; the
  // zero xalign keeps short text next to the icon.
  pack_start(*value, true, true);
}

// The children must be non-null and not yet inside another container, as each is dereferenced and
// packed into the card in the given order.
CustomerPanelSection::CustomerPanelSection(const std::string& title, const std::vector<Gtk::Widget*>& children,
                                           const std::optional<std::string>& trailing)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 0) {
  set_name("customer-panel-section");
  auto* card = Gtk::make_managed<ui::PaintedBox>(Gtk::ORIENTATION_VERTICAL, 8, ui::surfaceCardLook(14),
                                                 ui::Padding{14, 12, 14, 12});
  auto* head = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 6);
  head->pack_start(*ui::makeText(title, 13.5, 500, "qv-fg-text"), false, false);
  // Packed from the start without expanding, so the trailing text follows the title directly and
  // does not move to the far edge.
  if (trailing) head->pack_start(*ui::makeText(*trailing, 12, 400, "qv-fg-muted"), false, false);
  card->content().pack_start(*head, false, false);
  for (Gtk::Widget* child : children) card->content().pack_start(*child, false, false);
  pack_start(*card, true, true);
}

// A record that is not an object gives empty texts, so its title is the translated "Liên hệ" and
// no body is set. For an object the title is the first non-empty of subject and contact type.
ContactHistoryLines contactHistoryLines(const Json& record) {
  ContactHistoryLines lines;
  const auto text = [&](const char* key) { return record.is_object() ? textOf(record.value(key, Json())) : std::string(); };
  lines.title = !text("subject").empty() ? text("subject")
                : !text("contact_type_display").empty() ? text("contact_type_display")
                                                        : translateText("Liên hệ");
  std::string at;
  // "HH:mm dd/MM/yyyy": the date-time text "dd/MM/yyyy HH:mm" turned around.
  if (const auto dayTime = formatCareDateTime(record.is_object() ? record.value("created_at", Json()) : Json())) {
    // "05/03/2024 14:30" has its date in characters 0 to 9 and its time from 11 on, giving "14:30
    // 05/03/2024". This relies on the fixed width of formatCareDateTime's text: substr(11) throws
    // on anything shorter than 11 characters.
    at = dayTime->substr(11) + " " + dayTime->substr(0, 10);
  }
  lines.meta = joinTexts({at, text("contact_person"), text("contact_method")}, " · ");
  const std::string outcome = text("outcome");
  // The outcome wins unless it is blank, then the description is used. Trimming serves only the
  // test; the body keeps its original spacing.
  const std::string body = !trimmedText(outcome).empty() ? outcome : text("description");
  if (!trimmedText(body).empty()) lines.body = body;
  return lines;
}

ContactHistoryEntry::ContactHistoryEntry(const Json& record, bool last)
    : Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 0), last_(last) {
  // The last entry carries a name of its own, so it can be told apart by widget name; the same
  // flag goes on to buildTimelineStep.
  set_name(last ? "history-entry-last" : "history-entry");
  const ContactHistoryLines lines = contactHistoryLines(record);
  pack_start(*buildTimelineStep(lines.title, lines.meta, lines.body, last), true, true);
}

}  // namespace qv::care
