/*
 * Runs the call section's dial pad: a number or name field with contact suggestions, a key grid
 * and a row with the call and delete buttons. The text lives in the entry and is mirrored in
 * dialPadNumberProvider. Typing, keys, deletion and suggestions all end in onTextChanged, which
 * writes the provider and starts a delayed lookup. Text set by another view comes in the opposite
 * way, through build(), and following_ keeps that from being taken for typing. The panel is drawn
 * anew on each build, but the entry, mode selector, suggestions box and delete button are kept and
 * moved into it. dial() hands the text to the controller and holds busy_ until the answer.
 */
#include "app/calls/center/calls_center_ui_dial_pad.h"

#include <gtkmm/label.h>
#include <gtkmm/spinner.h>
#include <gdk/gdkkeysyms.h>

#include "app/calls/center/calls_center_call_mode.h"
#include "app/calls/center/calls_center_controller.h"
#include "app/calls/center/calls_center_history_loaders.h"
#include "app/calls/center/calls_center_state.h"
#include "app/calls/center/calls_center_ui_dial_pad_mode.h"
#include "app/channels/care/care_ui_call_pieces.h"
#include "app/channels/care/care_values.h"
#include "app/core/core_text_trim.h"
#include "app/ui_kit/ui_kit_animated_height.h"
#include "app/ui_kit/ui_kit_animation.h"
#include "app/ui_kit/ui_kit_avatar.h"
#include "app/ui_kit/ui_kit_dialogs.h"
#include "app/ui_kit/ui_kit_hover.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_painted_box.h"
#include "app/ui_kit/ui_kit_text.h"

namespace qv::calls {

using ui::translateText;

namespace {

constexpr std::size_t kMaxSuggestions = 4;
// How long the suggestions' box takes to grow or shrink.
constexpr std::int64_t kSuggestionsRunMs = 160;

// digit is what a tap types; letters are just handed to the key for display, so the "+" beside 0
// is not typed by this tap.
struct Key {
  const char* digit;
  const char* letters;
};
constexpr Key kKeys[4][3] = {{{"1", ""}, {"2", "ABC"}, {"3", "DEF"}},
                             {{"4", "GHI"}, {"5", "JKL"}, {"6", "MNO"}},
                             {{"7", "PQRS"}, {"8", "TUV"}, {"9", "WXYZ"}},
                             {{"*", ""}, {"0", "+"}, {"#", ""}}};

// The text without its last character (a whole UTF-8 sequence).
std::string withoutLast(const std::string& text) {
  if (text.empty()) return text;
  const char* start = text.c_str();
  // Steps back to the first byte of the last character. "09é" is 4 bytes long: the search stops at
  // offset 2 and leaves "09", where dropping one byte would leave a broken sequence. If no such
  // start is found, the result is empty.
  const char* last = g_utf8_find_prev_char(start, start + text.size());
  return last ? text.substr(0, static_cast<std::size_t>(last - start)) : std::string();
}

std::string contactText(const Json& contact, const char* key) {
  return contact.is_object() && contact.contains(key) ? textForm(contact.at(key)) : std::string();
}

// 26 px light with spaced letters for the number; the hint's 18 px while the input is empty.
void applyInputFont(Gtk::Entry& input, bool empty) {
  PangoAttrList* font = empty ? ui::newFontAttributes(18, 400, nullptr) : ui::newFontAttributes(26, 300, nullptr, 1.2);
  // With true the wrapper takes a reference of its own, so the one from newFontAttributes has to
  // be released at the end or the list would leak.
  Pango::AttrList attrs = Glib::wrap(font, true);
  input.set_attributes(attrs);
  pango_attr_list_unref(font);
}

}  // namespace

DialPad::DialPad() { set_name("dial-pad"); }

// Lowering the flag silences a dial answer that arrives after the pad is gone; the pending lookup
// is cancelled as well.
DialPad::~DialPad() {
  *alive_ = false;
  if (lookupTimer_ != 0) clock().cancelTimer(lookupTimer_);
}

void DialPad::firstShown() {
  // input_ is set by build(), so it is null until the first build.
  if (input_ != nullptr) input_->grab_focus();
}

// Changes the text from code. following_ mutes the entry's changed handler, and onTextChanged is
// then called once by hand, so the change isn't handled twice. Position -1 puts the cursor at the
// end.
void DialPad::setText(const std::string& text) {
  if (input_ == nullptr) return;
  following_ = true;
  input_->set_text(text);
  input_->set_position(-1);
  following_ = false;
  onTextChanged(text);
}

// Forgets the chosen name, since it belonged to the previous text, and restarts the pause. Only
// the last text of a quick run of keys is therefore looked up.
void DialPad::onTextChanged(const std::string& text) {
  chosenName_.reset();
  if (lookupTimer_ != 0) clock().cancelTimer(lookupTimer_);
  lookupTimer_ = clock().startTimer(kLookupPauseMs, [this, alive = alive_, text] {
    if (!*alive) return;
    // The timer has fired, so its id is cleared before a later change or the destructor could try
    // to cancel it.
    lookupTimer_ = 0;
    const std::string digits = digitsOnly(text);
    if (Scope* here = findScope()) {
      // With 9 digits or more the number is selected for lookup; with 8 or fewer the selection is
      // cleared.
      here->set(selectedCallPhoneProvider, digits.size() >= 9 ? std::optional<std::string>(digits) : std::nullopt);
    }
  });
  // Written at once, without the pause. The next build then finds the provider equal to the entry
  // and doesn't mistake the text for another view's, which would drop chosenName_.
  if (Scope* here = findScope()) here->set(dialPadNumberProvider, text);
  markDirty();
}

// Reached from both Enter and the call button; busy_ lets one request through at a time. A text
// without digits, such as a name still being searched, is ignored.
void DialPad::dial() {
  if (input_ == nullptr || busy_) return;
  const std::string text = input_->get_text();
  if (digitsOnly(text).empty()) return;
  auto controller = scope().read(callCenterControllerProvider);
  if (!controller) return;
  // Set before the controller is called, so that an answer given during the call itself would
  // still leave busy_ false.
  busy_ = true;
  markDirty();
  controller->dial(text, chosenName_, std::nullopt, std::nullopt, [this, alive = alive_](std::optional<std::string> error) {
    // The flag is tested before any member is touched, because the answer may outlive the pad.
    if (!*alive) return;
    busy_ = false;
    markDirty();
    if (error) ui::showSnack(*this, *error);
  });
}

Gtk::Widget* DialPad::build() {
  const std::string shared = watch(dialPadNumberProvider);
  const std::string mode = watch(callModeProvider);
  const bool inCall = hasCallInProgress(watch(callCenterProvider));
  // The factory runs when the entry is first needed; later builds get the same widget, so its
  // handlers are connected once.
  Gtk::Entry& input = keyed<Gtk::Entry>("input", [this, shared] {
    auto* entry = Gtk::make_managed<Gtk::Entry>();
    entry->set_name("dial-pad-input");
    entry->set_has_frame(false);
    entry->set_alignment(0.5);
    entry->set_placeholder_text(translateText("Nhập số hoặc tên"));
    // Filled before the changed handler is connected, so the starting text doesn't count as
    // typing.
    entry->set_text(shared);
    // No frame of its own: the pad's panel is the box around it.
    entry->get_style_context()->add_class("qv-bare-entry");
    entry->signal_changed().connect([this, entry] {
      // A tab or a line end pasted in is taken out.
      std::string text = entry->get_text();
      std::string kept;
      for (char c : text) {
        if (c != '\n' && c != '\r' && c != '\t') kept += c;
      }
      if (kept != text) {
        // Setting the filtered text fires changed again. That inner run finds nothing to remove
        // and reports the text, so this outer one returns without reporting it a second time.
        entry->set_text(kept);
        return;
      }
      if (!following_) onTextChanged(text);
    });
    entry->signal_activate().connect([this] { dial(); });
    return entry;
  });
  input_ = &input;
  // Another view filled the pad: take its text without writing it back.
  if (std::string(input.get_text()) != shared) {
    following_ = true;
    input.set_text(shared);
    input.set_position(-1);
    following_ = false;
    // The name was chosen for the replaced number. No lookup is started here: the view that set
    // the text selects the number itself, as CallLogRow::onTap does.
    chosenName_.reset();
  }
  const std::string text = input.get_text();
  const std::string trimmed = core::trimmedText(text);
  applyInputFont(input, text.empty());

  auto* panel = Gtk::make_managed<ui::PaintedBox>(Gtk::ORIENTATION_VERTICAL, 10, ui::surfaceCardLook(16),
                                                  ui::Padding{14, 14, 14, 16});
  // Kept, so that a change of mode eases its options rather than drawing new ones.
  auto& modes = keyed<CallModeSelector>("modes");
  // A GTK widget can have one parent, and the kept ones still sit in the previous build's panel.
  // Each must be taken out before it is packed into the new one.
  if (modes.get_parent()) modes.get_parent()->remove(modes);
  panel->content().pack_start(modes, false, false);
  if (input.get_parent()) input.get_parent()->remove(input);
  panel->content().pack_start(input, false, false);
  panel->content().pack_start(*Gtk::make_managed<NumberLookupHint>(trimmed, chosenName_), false, false);
  // The suggestions' box grows and shrinks with them.
  auto& suggestions = keyed<ui::AnimatedHeight>("suggestions", [] {
    return Gtk::make_managed<ui::AnimatedHeight>(kSuggestionsRunMs, ui::Curve::easeOut(), true);
  });
  // The box holds a single child, so the old rows are deleted before new ones are added; deleting
  // null does nothing. With no suggestions it stays empty.
  delete suggestions.get_child();
  if (Gtk::Widget* rows = buildSuggestions(text)) suggestions.add(*rows);
  if (suggestions.get_parent()) suggestions.get_parent()->remove(suggestions);
  panel->content().pack_start(suggestions, false, false);
  panel->content().pack_start(*buildKeys(), false, false);
  panel->content().pack_start(*buildBottomRow(text, inCall, mode), false, false);
  return panel;
}

Gtk::Widget* DialPad::buildSuggestions(const std::string& text) {
  const std::string trimmed = core::trimmedText(text);
  // Suggestions stop at 9 digits, the same length at which onTextChanged starts looking the number
  // up, so the two don't compete. "Lan" or "0912" is searched for; "091234567" is not.
  if (trimmed.empty() || digitsOnly(text).size() >= 9) return nullptr;
  const CallListLoad load = watch(contactSearchProvider(trimmed));
  if (!load.value || load.value->empty()) return nullptr;
  auto* list = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
  list->set_name("dial-pad-suggestions");
  for (std::size_t i = 0; i < load.value->size() && i < kMaxSuggestions; ++i) {
    const Json contact = (*load.value)[i];
    const std::string name = contactText(contact, "name");
    const std::string phone = contactText(contact, "phone");
    auto* region = Gtk::make_managed<ui::HoverRegion>(name, AccessibleRole::pushButton, [this, name, phone] {
      // The order matters: setText goes through onTextChanged, which resets chosenName_, so the
      // name must be stored after it.
      setText(phone);
      chosenName_ = name;
      markDirty();
    });
    region->set_name("dial-pad-suggestion");
    ui::useHandCursor(*region);
    auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
    row->set_margin_top(4);
    row->set_margin_bottom(4);
    row->pack_start(*Gtk::make_managed<ui::UserAvatar>(name, std::nullopt, std::nullopt, 28), false, false);
    auto* lines = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 1);
    Gtk::Label* title = ui::makeWrappedText(name, 13, 500, "qv-fg-text", 2);
    title->set_xalign(0);
    lines->pack_start(*title, false, false);
    const std::string meta = care::joinTexts(
        {phone, contactText(contact, "kind") == "lead" ? "Lead" : "", contactText(contact, "company")}, " · ");
    Gtk::Label* below = ui::makeText(meta, 11.5, 400, "qv-fg-muted", true);
    below->set_xalign(0);
    lines->pack_start(*below, false, false);
    row->pack_start(*lines, true, true);
    region->add(*row);
    list->pack_start(*region, false, false);
  }
  return list;
}

Gtk::Widget* DialPad::buildKeys() {
  auto* grid = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 10);
  for (const auto& keys : kKeys) {
    auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 0);
    row->set_homogeneous(true);
    for (const Key& key : keys) {
      const std::string digit = key.digit;
      auto* tile = Gtk::make_managed<care::DialPadKey>(digit, key.letters, [this, digit] {
        // Adds the digit at the end of the text, wherever the cursor stands, and takes the same
        // path as typing.
        if (input_ != nullptr) setText(std::string(input_->get_text()) + digit);
      });
      tile->set_name("dial-key-" + digit);
      tile->set_halign(Gtk::ALIGN_CENTER);
      row->pack_start(*tile, true, true);
    }
    grid->pack_start(*row, false, false);
  }
  return grid;
}

Gtk::Widget* DialPad::buildBottomRow(const std::string& text, bool inCall, const std::string& mode) {
  auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 0);
  row->set_homogeneous(true);
  row->set_margin_top(4);
  // An empty cell as large as the delete button's slot; in three equal columns it keeps the call
  // button in the middle.
  auto* spacer = Gtk::make_managed<Gtk::Box>();
  spacer->set_size_request(60, 60);
  row->pack_start(*spacer, true, true);

  // Needs no current call, no request under way and at least one digit; a name alone leaves the
  // button faded.
  const bool enabled = !inCall && !busy_ && !digitsOnly(text).empty();
  auto* call = Gtk::make_managed<ui::HoverRegion>(translateText("Gọi"), AccessibleRole::pushButton, [this] { dial(); });
  call->set_name("dial-pad-call");
  call->set_halign(Gtk::ALIGN_CENTER);
  call->set_sensitive(enabled);
  call->set_opacity(enabled ? 1 : 0.35);
  // A call in progress is tested first, since it explains why the button is disabled whatever the
  // mode.
  call->set_tooltip_text(inCall             ? translateText("Đang có cuộc gọi")
                         : mode == "trunk" ? translateText("Gọi (Enter)")
                                           : translateText("Gọi bằng điện thoại của tôi (Enter)"));
  auto* disc = Gtk::make_managed<ui::PaintedBox>(Gtk::ORIENTATION_HORIZONTAL, 0,
                                                 ui::tintedLook(ui::status::success, 1, 30));
  disc->set_size_request(60, 60);
  // dial() marks the pad dirty when it starts and when the answer comes, which swaps the glyph for
  // the spinner and back.
  if (busy_) {
    auto* ring = Gtk::make_managed<Gtk::Spinner>();
    ring->set_size_request(20, 20);
    ring->set_halign(Gtk::ALIGN_CENTER);
    ring->set_valign(Gtk::ALIGN_CENTER);
    ring->get_style_context()->add_class("qv-fg-white");
    ring->start();
    disc->content().pack_start(*ring, true, true);
  } else {
    Gtk::Label* glyph = ui::makeColouredIcon(ui::glyph::phone, 24, ui::status::white);
    disc->content().pack_start(*glyph, true, true);
  }
  call->add(*disc);
  row->pack_start(*call, true, true);

  // Kept between builds because the long-press gesture is attached to this very widget.
  auto& erase = keyed<ui::HoverRegion>("delete", [this] {
    auto* region = Gtk::make_managed<ui::HoverRegion>(translateText("Xoá (giữ để xoá hết)"), AccessibleRole::pushButton,
                                                      [this] {
                                                        if (input_ != nullptr) setText(withoutLast(input_->get_text()));
                                                      });
    region->set_name("dial-pad-delete");
    region->set_tooltip_text(translateText("Xoá (giữ để xoá hết)"));
    region->set_size_request(60, 60);
    region->add(*ui::makeIcon(ui::glyph::backspace, 22, "qv-fg-muted"));
    // In GTK 3 a widget doesn't own its gestures, so without the reference in longPress_ this one
    // would end with the factory. The capture phase lets it see the press before the region's own
    // handling.
    longPress_ = Gtk::GestureLongPress::create(*region);
    longPress_->set_propagation_phase(Gtk::PHASE_CAPTURE);
    longPress_->signal_pressed().connect([this](double, double) { setText(""); });
    return region;
  });
  erase.set_visible(!text.empty());
  // Keeps a show_all on the new panel from revealing the button while the text is empty. That call
  // then passes over its icon too, so the icon is shown by hand.
  erase.set_no_show_all(true);
  if (erase.get_child()) erase.get_child()->show();
  if (erase.get_parent()) erase.get_parent()->remove(erase);
  auto* slot = Gtk::make_managed<Gtk::Box>();
  // The slot keeps its 60 px even while the button is hidden, so the row doesn't shift with the
  // first digit.
  slot->set_size_request(60, 60);
  slot->set_halign(Gtk::ALIGN_CENTER);
  slot->pack_start(erase, false, false);
  row->pack_start(*slot, true, true);
  return row;
}

}  // namespace qv::calls
