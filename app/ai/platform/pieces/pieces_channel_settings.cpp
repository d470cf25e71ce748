/*
 * Builds the cards, rows, chips and text fields of the channel settings, and carries typed text
 * back into the caller's JSON. A keystroke changes the text buffer, whose handler in
 * settingsTextArea updates the hint and passes the whole text to the function from storeInto,
 * which writes it into adv and then runs markChanged. ChannelPersonaSection joins these parts: it
 * derives from the section card and fills its body with two such fields. The toggle row and the
 * option chip take their colours from the state given at construction, so a changed state is shown
 * by building them again.
 */
#include "app/ai/platform/pieces/pieces_channel_settings.h"

#include <gtkmm/label.h>
#include <gtkmm/overlay.h>
#include <gtkmm/scrolledwindow.h>

#include "app/core/core_translate.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_note_field.h"
#include "app/ui_kit/ui_kit_paint.h"
#include "app/ui_kit/ui_kit_painted_box.h"
#include "app/ui_kit/ui_kit_text.h"
#include "app/ui_kit/ui_kit_width_limit.h"

namespace qv::ai {

using core::translateText;

namespace {

// Height counted per text line when a field's line limits are turned into pixels.
constexpr int kLinePx = 20;
constexpr int kChipMaxWidth = 300;

// The goals' example, the same in every language.
constexpr const char* kGoalsHint =
    "1. Hỏi nhu cầu khách.\n2. Tìm sản phẩm phù hợp.\n3. Kiểm tra tồn kho trước khi báo giá.\n"
    "4. Không tự bịa giá / khuyến mãi.\n5. Không chắc chắn → chuyển nhân viên.";

Gtk::Label* leftText(const std::string& text, double px, int weight, const std::string& colourClass) {
  auto* label = ui::makeText(text, px, weight, colourClass);
  label->set_xalign(0);
  label->set_line_wrap(true);
  label->set_line_wrap_mode(Pango::WRAP_WORD_CHAR);
  return label;
}

// Returns an empty string when adv is no object, lacks the key or holds something other than a
// string there; a number is not converted to text.
std::string textAt(const Json& adv, const char* key) {
  if (!adv.is_object()) return "";
  const auto found = adv.find(key);
  return found != adv.end() && found->is_string() ? found->get<std::string>() : "";
}

// Stores each change of the whole text under key of adv, then markChanged.
std::function<void(const std::string&)> storeInto(Json& adv, const char* key, std::function<void()> markChanged) {
  // Holds adv by reference and key as a bare pointer, so both must outlive the field; the callers
  // pass string literals as keys.
  return [&adv, key, markChanged = std::move(markChanged)](const std::string& text) {
    // Replaces a null or any other non-object value on the first edit, discarding what it held.
    // Merely building the field leaves adv untouched.
    if (!adv.is_object()) adv = Json::object();
    adv[key] = text;
    // Runs after the write, so markChanged already finds the new text in adv.
    if (markChanged) markChanged();
  };
}

}  // namespace

// Hands back two things: the text view through the reference parameter, for callers that need the
// field itself, and the overlay as the result, which is the widget to pack. The hint is a separate
// label laid over the view, since a GTK 3 text view has no placeholder of its own.
Gtk::Widget* settingsTextArea(Gtk::TextView*& view, const std::string& text, const std::string& hint, int minLines,
                              int maxLines, std::function<void(const std::string&)> changed) {
  view = Gtk::make_managed<Gtk::TextView>();
  view->set_wrap_mode(Gtk::WRAP_WORD_CHAR);
  // Lets Tab move the focus to the next control instead of typing a tab into the text.
  view->set_accepts_tab(false);
  // Set before the change handler is connected, so the starting text is not reported as an edit.
  view->get_buffer()->set_text(text);
  Gtk::ScrolledWindow* frame = ui::buildTextAreaFrame(*view);
  // The view's own margins count as content height, so they are added to both limits. For 3 to 6
  // lines the frame may be 60 to 120 px high plus this inset.
  const int inset = view->get_top_margin() + view->get_bottom_margin();
  frame->set_min_content_height(minLines * kLinePx + inset);
  frame->set_max_content_height(maxLines * kLinePx + inset);
  // Lets the frame grow with its text between the two limits; without it the frame would not ask
  // for the height of its content.
  frame->set_propagate_natural_height(true);
  auto* overlay = Gtk::make_managed<Gtk::Overlay>();
  overlay->add(*frame);
  auto* shownHint = leftText(hint, 13, 400, "qv-fg-muted");
  shownHint->set_valign(Gtk::ALIGN_START);
  shownHint->set_margin_start(view->get_left_margin() + 1);
  shownHint->set_margin_end(view->get_right_margin() + 1);
  shownHint->set_margin_top(view->get_top_margin() + 1);
  // A show_all on a parent would otherwise reveal the hint over existing text; visibility is set
  // only here and in the change handler.
  shownHint->set_no_show_all(true);
  shownHint->set_visible(view->get_buffer()->size() == 0);
  overlay->add_overlay(*shownHint);
  // Clicks on the hint go through to the text view, so the field can be focused where the hint
  // lies.
  overlay->set_overlay_pass_through(*shownHint, true);
  setAccessible(*view, hint, AccessibleRole::textEntry);
  // view is a reference to the caller's pointer, which may be gone when the handler runs, so the
  // handler captures this copy of its value.
  Gtk::TextView* own = view;
  own->get_buffer()->signal_changed().connect([own, shownHint, changed = std::move(changed)] {
    const std::string now = own->get_buffer()->get_text();
    shownHint->set_visible(now.empty());
    if (changed) changed(now);
  });
  return overlay;
}

// The body is created even when no children are given, so that a derived class can fill it through
// body() afterwards. An absent subtitle or count adds no label. Each child must be non-null, as it
// is dereferenced when packed.
SettingsSectionCard::SettingsSectionCard(const std::string& title, const std::optional<std::string>& subtitle,
                                         const std::optional<std::string>& countText,
                                         const std::vector<Gtk::Widget*>& children)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 0) {
  auto* card = Gtk::make_managed<ui::PaintedBox>(Gtk::ORIENTATION_VERTICAL, 0, ui::surfaceCardLook(14),
                                                 ui::Padding{20, 16, 20, 16});
  auto* head = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 6);
  head->pack_start(*leftText(title, 14.5, 500, "qv-fg-text"), false, false);
  if (countText) head->pack_start(*ui::makeText(*countText, 12.5, 400, "qv-fg-muted"), false, false);
  card->content().pack_start(*head, false, false);
  if (subtitle) {
    auto* sub = leftText(*subtitle, 12, 400, "qv-fg-muted");
    sub->set_margin_top(3);
    card->content().pack_start(*sub, false, false);
  }
  body_ = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  body_->set_margin_top(10);
  for (Gtk::Widget* child : children) body_->pack_start(*child, false, false);
  card->content().pack_start(*body_, false, false);
  set_margin_top(14);
  pack_start(*card, true, true);
}

LabeledSettingField::LabeledSettingField(const std::string& caption, Gtk::Widget& input)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 5) {
  pack_start(*leftText(caption, 12, 400, "qv-fg-muted"), false, false);
  pack_start(input, false, false);
  set_margin_bottom(12);
}

SettingToggleRow::SettingToggleRow(char32_t glyph, const std::string& title, const std::string& subtitle, bool value,
                                   std::function<void(bool)> onChanged, bool enabled, bool last,
                                   std::optional<ui::AppColor> activeColour)
    : Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 12), last_(last) {
  set_app_paintable(true);
  const ui::AppPalette& p = ui::AppPalette::of(*this);
  const ui::AppColor active = activeColour.value_or(p.accent);
  // Worked out once from the starting value: tile and glyph keep this tone when the switch is
  // flipped later, until the row is built again. The switch gets the active colour itself,
  // whatever its value.
  const ui::AppColor tone = value ? active : p.muted;
  auto* tile = Gtk::make_managed<ui::PaintedBox>(
      Gtk::ORIENTATION_HORIZONTAL, 0,
      [tone](const ui::AppPalette&) { return ui::BoxDecoration{tone.withOpacity(0.10), ui::status::clear, 0, 9}; });
  tile->set_size_request(34, 34);
  tile->set_valign(Gtk::ALIGN_CENTER);
  auto* mark = ui::makeColouredIcon(glyph, 16, tone);
  mark->set_halign(Gtk::ALIGN_CENTER);
  tile->content().pack_start(*mark, true, true);
  pack_start(*tile, false, false);
  auto* texts = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 1);
  texts->set_valign(Gtk::ALIGN_CENTER);
  texts->pack_start(*leftText(title, 13.5, 400, "qv-fg-text"), false, false);
  auto* sub = leftText(subtitle, 12, 400, "qv-fg-muted");
  ui::setLineHeight(*sub, 1.35);
  texts->pack_start(*sub, false, false);
  pack_start(*texts, true, true);
  // A disabled row hands over an empty function, so onChanged can't run from it.
  switch_ = Gtk::make_managed<ui::CompactSwitch>(value, enabled ? std::move(onChanged) : std::function<void(bool)>(),
                                                 active, title);
  switch_->set_valign(Gtk::ALIGN_CENTER);
  pack_start(*switch_, false, false);
  set_margin_top(10);
  set_margin_bottom(10);
  set_opacity(enabled ? 1 : 0.5);
}

bool SettingToggleRow::on_draw(const Cairo::RefPtr<Cairo::Context>& cr) {
  if (!last_) {
    // The hairline sits in the 10 px below the row's content.
    ui::setSource(cr, ui::AppPalette::of(*this).border);
    // Measured from the row's own top: with a height of 50 and the bottom margin of 10, the line
    // is at y = 59, the last pixel row of the margin.
    cr->rectangle(0, get_allocated_height() + get_margin_bottom() - 1, get_allocated_width(), 1);
    // The margin lies outside the area GTK clips drawing to, so the clip is lifted for this one
    // fill and then restored for the children. The rectangle survives the save because Cairo
    // doesn't keep the path in its saved state.
    cr->save();
    cr->reset_clip();
    cr->fill();
    cr->restore();
  }
  return Gtk::Box::on_draw(cr);
}

SettingOptionChip::SettingOptionChip(const std::string& label, const std::optional<std::string>& second, bool selected,
                                     std::function<void()> onTap, const ui::AppColor& colour, bool warning)
    : ui::HoverRegion(label, AccessibleRole::toggleButton, std::move(onTap)) {
  // Selection and colour are captured by value and there is no setter, so a tap changes nothing
  // here; the owner builds a new chip to show the new choice.
  auto* box = Gtk::make_managed<ui::PaintedBox>(
      Gtk::ORIENTATION_HORIZONTAL, 6,
      [selected, colour](const ui::AppPalette& p) {
        return selected ? ui::BoxDecoration{colour.withOpacity(0.12), colour, 1, 10}
                        : ui::BoxDecoration{ui::status::clear, p.border, 1, 10};
      },
      ui::Padding{10, 6, 10, 6});
  box->content().pack_start(*(selected ? ui::makeColouredIcon(ui::glyph::check, 13, colour)
                                       : ui::makeIcon(ui::glyph::add, 13, "qv-fg-muted")),
                            false, false);
  auto* texts = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  texts->set_valign(Gtk::ALIGN_CENTER);
  Gtk::Label* name = selected ? ui::makeColouredText(label, 12.5, 500, colour, true)
                              : ui::makeText(label, 12.5, 500, "qv-fg-text", true);
  name->set_xalign(0);
  texts->pack_start(*name, false, false);
  // An empty second text counts as none, so the chip keeps a single line instead of gaining a
  // blank one.
  if (second && !second->empty()) {
    auto* line = ui::makeText(*second, 11, 400, warning ? "qv-fg-danger" : "qv-fg-muted", true);
    line->set_xalign(0);
    texts->pack_start(*line, false, false);
  }
  box->content().pack_start(*texts, true, true);
  // The limit goes between the tap region and the painted box, so the border and fill are held to
  // the same width as the text.
  auto* limit = Gtk::make_managed<ui::WidthLimit>();
  limit->setMaxWidth(kChipMaxWidth);
  limit->add(*box);
  add(*limit);
  set_halign(Gtk::ALIGN_START);
}

// A counter of 4 gives "p4". Equal counters give equal keys, so the section counts as new only if
// the counter has moved on.
std::string channelPersonaKey(int loadCounter) { return "p" + std::to_string(loadCounter); }

// The base card gets no children because the fields can't be made yet: settingsTextArea stores
// into persona_ and goals_, and these members are initialised to null only after the base
// constructor ends. They are therefore built here and packed into body().
ChannelPersonaSection::ChannelPersonaSection(Json& adv, std::function<void()> markChanged)
    : SettingsSectionCard(
          translateText("Persona & mục tiêu"),
          translateText("Dùng khi không có AI Agent riêng cho kênh. Thông tin sản phẩm, giá… nên đưa vào Kho tri thức "
                        "(RAG), không viết ở đây."),
          std::nullopt, {}) {
  Gtk::Widget* persona = settingsTextArea(
      persona_, textAt(adv, "agent_persona"),
      translateText("VD: Linh — trợ lý bán hàng của cửa hàng ABC. Xưng \"em\", gọi khách \"anh/chị\". Thân thiện, ngắn gọn."),
      3, 6, storeInto(adv, "agent_persona", markChanged));
  body().pack_start(*Gtk::make_managed<LabeledSettingField>(translateText("Persona — AI là ai, xưng hô, phong cách nói"),
                                                            *persona),
                    false, false);
  // The last use of markChanged, so it is moved; the persona field above had to take a copy.
  Gtk::Widget* goals = settingsTextArea(goals_, textAt(adv, "agent_goals"), kGoalsHint, 4, 8,
                                         storeInto(adv, "agent_goals", std::move(markChanged)));
  body().pack_start(*Gtk::make_managed<LabeledSettingField>(
                        translateText("Mục tiêu — liệt kê 3–6 bước theo thứ tự ưu tiên"), *goals),
                    false, false);
}

}  // namespace qv::ai
