/*
 * Builds one history row in its constructor from a call's JSON and then reacts to the pointer.
 * callLogLook turns the JSON into a look, whose fields decide the colours, texts and optional
 * pieces, packed left to right: direction disc, texts, SIM pill, result chip, play button, time,
 * call-back button. After construction the row changes in three ways: its summary expands, the
 * hover fill appears, and the call-back button fades. With singleCustomer_ set, the hover fill,
 * the fade and the row's own tap are all off. A tap otherwise publishes the number through two
 * providers, which the dial pad and the number lookup share.
 */
#include "app/calls/center/calls_center_ui_call_log_row.h"

#include <gtkmm/label.h>

#include "app/calls/center/calls_center_history_loaders.h"
#include "app/calls/center/calls_center_history_texts.h"
#include "app/calls/center/calls_center_state.h"
#include "app/calls/center/calls_center_ui_call_back.h"
#include "app/calls/center/calls_center_ui_recording_play.h"
#include "app/ui_kit/ui_kit_animation.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_paint.h"
#include "app/ui_kit/ui_kit_painted_box.h"
#include "app/ui_kit/ui_kit_text.h"
#include "engine/toolkit/toolkit_view.h"

namespace qv::calls {

using ui::translateText;

namespace {

// Resting opacity of the call-back button in the section's history; hovering the row takes it to
// 1.
constexpr double kFadedCallBack = 0.35;

// Text and fill colours are separate because the "callback" result pairs amber text with a tint of
// the waiting colour. The fill is drawn at strength 0.1, so the text stays the stronger of the
// two.
Gtk::Widget* chip(const std::string& text, ui::AppColor textColour, ui::AppColor fill, const char* name) {
  auto* box = Gtk::make_managed<ui::PaintedBox>(
      Gtk::ORIENTATION_HORIZONTAL, 4, ui::tintedLook(fill, 0.1, 8), ui::Padding{7, 2, 7, 2});
  box->set_name(name);
  box->set_valign(Gtk::ALIGN_CENTER);
  box->content().pack_start(*ui::makeColouredText(text, 11, 500, textColour), false, false);
  return box;
}

// The call-back button, faded while the row of the section's history is not hovered.
class FadingCallBack : public ui::HoverRegion {
 public:
  // The animation reports each step through the callback, which copies its value to the widget's
  // opacity.
  FadingCallBack(std::function<void()> onTap, bool enabled, double opacity)
      : ui::HoverRegion(translateText("Gọi lại"), AccessibleRole::pushButton, std::move(onTap)),
        fade_(*this, [this] { set_opacity(fade_.value()); }) {
    set_name("call-log-call-back");
    set_tooltip_text(translateText("Gọi lại"));
    set_sensitive(enabled);
    set_valign(Gtk::ALIGN_CENTER);
    // The starting value goes to both the animation and the widget: the first is where a later
    // fadeTo starts from, the second is what shows until then.
    fade_.set(opacity);
    set_opacity(opacity);
    auto* disc = Gtk::make_managed<ui::PaintedBox>(
        Gtk::ORIENTATION_HORIZONTAL, 0, ui::tintedLook(ui::status::success, 0.1, 15));
    disc->set_size_request(30, 30);
    Gtk::Label* glyph = ui::makeColouredIcon(ui::glyph::phone, 16, ui::status::success);
    glyph->set_hexpand(true);
    glyph->set_vexpand(true);
    disc->content().pack_start(*glyph, true, true);
    add(*disc);
  }
  void fadeTo(double opacity) { fade_.animateTo(opacity, 120, ui::Curve::easeOut()); }

 private:
  ui::Animation fade_;
};

}  // namespace

// The JSON is moved into call_, so everything below must read call_ and not the emptied parameter.
// dispositions is used while the row is built and no reference to it is kept.
CallLogRow::CallLogRow(Json call, bool singleCustomer, const Json& dispositions)
    : ui::HoverRegion(std::string(), AccessibleRole::listItem, [this] { onTap(); }),
      call_(std::move(call)),
      singleCustomer_(singleCustomer) {
  set_name("call-log-row");
  set_app_paintable(true);
  const CallLogLook look = callLogLook(call_, singleCustomer_);
  const ui::AppColor accent = ui::AppPalette::of(*this).accent;
  // Missed is tested before inbound, so a missed call that is also inbound gets the alert colour,
  // not the accent. The glyph below groups the two instead: both show the incoming arrow and
  // differ by colour alone.
  const ui::AppColor colour = look.missed ? ui::status::alert : look.inbound ? accent : ui::status::success;
  auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 10);
  row->set_margin_start(8);
  row->set_margin_end(8);
  row->set_margin_top(6);
  row->set_margin_bottom(6);

  auto* disc = Gtk::make_managed<ui::PaintedBox>(Gtk::ORIENTATION_HORIZONTAL, 0, ui::tintedLook(colour, 0.12, 18));
  disc->set_size_request(36, 36);
  disc->set_valign(Gtk::ALIGN_START);
  Gtk::Label* glyph = ui::makeColouredIcon(
      look.missed || look.inbound ? ui::glyph::callIncoming : ui::glyph::callOutgoing, 17, colour);
  glyph->set_name(look.missed || look.inbound ? "call-glyph-incoming" : "call-glyph-outgoing");
  glyph->set_hexpand(true);
  glyph->set_vexpand(true);
  disc->content().pack_start(*glyph, true, true);
  row->pack_start(*disc, false, false);

  auto* texts = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
  Gtk::Label* title = ui::makeWrappedText(look.title, 13.5, 500, look.missed ? "qv-fg-alert" : "qv-fg-text", 2);
  title->set_name("call-log-title");
  title->set_xalign(0);
  texts->pack_start(*title, false, false);
  if (!look.subtitle.empty()) {
    Gtk::Label* subtitle = ui::makeText(look.subtitle, 12, 400, "qv-fg-muted", true);
    subtitle->set_name("call-log-subtitle");
    subtitle->set_xalign(0);
    texts->pack_start(*subtitle, false, false);
  }
  // A finished summary wins over the transcribing note, so at most one of them appears.
  if (!look.summary.empty()) {
    // The region has no tap of its own (nullptr); the release handler connected below does the
    // work.
    auto* line = Gtk::make_managed<ui::HoverRegion>(look.summary, AccessibleRole::pushButton, nullptr);
    line->set_name("call-log-summary");
    auto* box = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 6);
    Gtk::Label* mark = ui::makeIcon(ui::glyph::preview, 13, "qv-fg-accent");
    mark->set_valign(Gtk::ALIGN_START);
    box->pack_start(*mark, false, false);
    Gtk::Label* text = ui::makeWrappedText(look.summary, 12.5, 400, "qv-fg-text", 4);
    text->set_name("call-log-summary-text");
    text->set_xalign(0);
    box->pack_start(*text, true, true);
    line->add(*box);
    ui::useHandCursor(*line);
    // The summary's own tap: the row's tap stays for the rest of the row.
    line->signal_button_release_event().connect(
        [this, text](GdkEventButton*) {
          // Collapsed, the text is cut with an ellipsis after 4 lines. GTK applies a label's line
          // limit only while it ellipsizes, so both settings must change together. Returning true
          // ends the event here and keeps the release from reaching the row around it.
          summaryExpanded_ = !summaryExpanded_;
          text->set_lines(summaryExpanded_ ? -1 : 4);
          text->set_ellipsize(summaryExpanded_ ? Pango::ELLIPSIZE_NONE : Pango::ELLIPSIZE_END);
          return true;
        },
        false);
    texts->pack_start(*line, false, false);
  } else if (look.transcribing) {
    Gtk::Label* note = ui::makeWrappedText(translateText("AI đang chuyển chữ và tóm tắt ghi âm…"), 12, 400,
                                           "qv-fg-muted", 2);
    note->set_name("call-log-transcribing");
    note->set_xalign(0);
    // set_attributes replaces the whole list, so the italic is added to the label's present
    // attributes to keep those it already has.
    Pango::AttrList attrs = note->get_attributes();
    auto italic = Pango::Attribute::create_attr_style(Pango::STYLE_ITALIC);
    attrs.insert(italic);
    note->set_attributes(attrs);
    texts->pack_start(*note, false, false);
  }
  row->pack_start(*texts, true, true);

  if (look.sim) {
    auto* pill = Gtk::make_managed<ui::PaintedBox>(
        Gtk::ORIENTATION_HORIZONTAL, 4,
        [](const ui::AppPalette& p) { return ui::BoxDecoration{p.softFill, p.border, 1, 8}; },
        ui::Padding{6, 2, 7, 2});
    pill->set_name("call-log-sim");
    pill->set_valign(Gtk::ALIGN_CENTER);
    pill->set_tooltip_text(look.simTooltip);
    pill->content().pack_start(*ui::makeIcon(ui::glyph::callViaAndroid, 12, "qv-fg-muted"), false, false);
    pill->content().pack_start(*ui::makeText(look.simLabel, 11, 500, "qv-fg-muted", true), false, false);
    row->pack_start(*pill, false, false);
  }
  if (!look.disposition.empty()) {
    const std::string label = dispositionLabel(dispositions, look.disposition);
    // The id decides the colours, while the label shown comes from the dispositions list.
    const bool callback = look.disposition == "callback";
    row->pack_start(*chip(label, callback ? ui::notice::amberText : accent,
                          callback ? ui::status::waiting : accent, "call-log-disposition"),
                    false, false);
  }
  if (look.hasRecording) row->pack_start(*Gtk::make_managed<RecordingPlayButton>(call_), false, false);
  Gtk::Label* time = ui::makeText(look.timeText, 12, 400, "qv-fg-muted");
  time->set_name("call-log-time");
  time->set_xalign(1);
  // A minimum width keeps the times of neighbouring rows in one column; one customer's history
  // gets the wider 84 px.
  time->set_size_request(singleCustomer_ ? 84 : 44, -1);
  time->set_valign(Gtk::ALIGN_CENTER);
  row->pack_start(*time, false, false);
  // Copies for the tap handler, since look ends with the constructor.
  const std::string phone = look.phone;
  const std::optional<std::string> name = look.name;
  // Without a number the button stays in place but insensitive, so the columns still line up.
  auto* callBack = Gtk::make_managed<FadingCallBack>([this, phone, name] { callFromContext(*this, phone, name); },
                                                    !phone.empty(), singleCustomer_ ? 1 : kFadedCallBack);
  // Kept as a plain widget because the header cannot name a class from this unnamed namespace;
  // onHover casts it back.
  callBack_ = callBack;
  row->pack_start(*callBack, false, false);
  add(*row);
  setOnHoverChanged([this](bool hovered) { onHover(hovered); });
  // The same two conditions under which onTap does something, so the cursor promises a tap just
  // where there is one.
  if (!singleCustomer_ && !phone.empty()) ui::useHandCursor(*this);
}

// on_draw reads hovered(), so a redraw has to be asked for on entering and on leaving.
void CallLogRow::onHover(bool hovered) {
  if (singleCustomer_) return;
  queue_draw();
  if (auto* fading = dynamic_cast<FadingCallBack*>(callBack_)) fading->fadeTo(hovered ? 1 : kFadedCallBack);
}

bool CallLogRow::on_draw(const Cairo::RefPtr<Cairo::Context>& cr) {
  // The fill is painted before the base class draws the children, which puts it beneath them.
  if (hovered() && !singleCustomer_) {
    const ui::AppColor fill = ui::AppPalette::of(*this).softFill;
    cr->set_source_rgba(fill.r, fill.g, fill.b, fill.a);
    ui::roundedRect(cr, 0, 0, get_allocated_width(), get_allocated_height(), 10);
    cr->fill();
  }
  return ui::HoverRegion::on_draw(cr);
}

// Gives the pad the number as written and the lookup its digits. The pad takes over a text set
// from outside without starting its own lookup, so the selection has to be set here too. If
// digitsOnly leaves nothing, the selection is cleared rather than set to an empty number.
void CallLogRow::onTap() {
  if (singleCustomer_) return;
  const std::string phone = callLogLook(call_, false).phone;
  if (phone.empty()) return;
  Scope* scope = scopeAround(*this);
  if (scope == nullptr) return;
  scope->set(dialPadNumberProvider, phone);
  const std::string digits = digitsOnly(phone);
  scope->set(selectedCallPhoneProvider, digits.empty() ? std::nullopt : std::optional<std::string>(digits));
}

}  // namespace qv::calls
