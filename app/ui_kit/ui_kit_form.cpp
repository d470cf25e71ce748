/*
 * Builds the labelled inputs, choices and layout pieces of a form as GTK widgets, and filters what
 * is typed into entries. Builders return widgets for the caller to pack and report choices through
 * callbacks, several of them from the value given at build time. Text filters share
 * installEditFilter, which works out the text an edit would produce, lets a formatter replace text
 * and caret, and writes the result back in place of GTK's own edit. The formatters themselves are
 * plain functions from EditValue to EditValue.
 */
#include "app/ui_kit/ui_kit_form.h"

#include <gtkmm/checkbutton.h>
#include <gtkmm/comboboxtext.h>
#include <gtkmm/label.h>
#include <gtkmm/scrolledwindow.h>
#include <gtkmm/separator.h>
#include <gtkmm/textview.h>

#include <algorithm>
#include <cstdint>
#include <memory>

#include "app/ui_kit/ui_kit_blocks.h"
#include "app/ui_kit/ui_kit_choice_card.h"
#include "app/ui_kit/ui_kit_controls.h"
#include "app/ui_kit/ui_kit_hover.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_note_field.h"
#include "app/ui_kit/ui_kit_painted_box.h"
#include "app/ui_kit/ui_kit_palette.h"
#include "app/ui_kit/ui_kit_text.h"
#include "engine/toolkit/toolkit_accessible.h"
#include "engine/toolkit/toolkit_width_switch.h"

namespace qv::ui {
namespace {

constexpr int kShortValueChars = 6;  // the narrowest an entry with a unit beside it gets

// ASCII digits only. Digits of other scripts are dropped by the filters, which keeps the result of
// digitsOf at one byte per character, as groupDigits needs.
bool isDigit(gunichar c) { return c >= '0' && c <= '9'; }

Glib::ustring digitsOf(const Glib::ustring& text) {
  Glib::ustring out;
  for (gunichar c : text) {
    if (isDigit(c)) out += c;
  }
  return out;
}

// "1234567" -> "1.234.567".
std::string groupDigits(const std::string& digits) {
  std::string out;
  const std::size_t n = digits.size();
  for (std::size_t i = 0; i < n; ++i) {
    // A dot goes in where the digits still to come are a multiple of three. With seven digits that
    // is before index 1 (six left) and index 4 (three left); i > 0 keeps "123456" from starting
    // with a dot.
    if (i > 0 && (n - i) % 3 == 0) out += '.';
    out += digits[i];
  }
  return out;
}

// Applies formatter to each edit of entry, replacing the edit by the formatted value.
void installEditFilter(Gtk::Entry& entry, std::function<EditValue(const EditValue& oldValue, const EditValue& newValue)> filter) {
  // set_text() emits delete-text and insert-text itself. While busy is true the handlers let those
  // through; otherwise writing the result would run the filter again without end. The flag is
  // shared because each handler holds a copy of apply.
  auto busy = std::make_shared<bool>(false);
  auto apply = [&entry, busy, filter](const Glib::ustring& newText, int newCaret) {
    EditValue oldValue{entry.get_text(), entry.get_position()};
    EditValue result = filter(oldValue, EditValue{newText, newCaret});
    *busy = true;
    entry.set_text(result.text);
    entry.set_position(result.caret);
    *busy = false;
    return result.caret;
  };
  // Both handlers are connected to run before GTK's default one (the false argument), since
  // stopping the emission afterwards would come too late to prevent the plain edit. The insert
  // handler also writes the new caret to position, because GTK places the caret there once the
  // insertion returns.
  entry.signal_insert_text().connect(
      [&entry, busy, apply](const Glib::ustring& text, int* position) {
        if (*busy) return;
        Glib::ustring current = entry.get_text();
        int at = std::clamp(*position, 0, static_cast<int>(current.size()));
        Glib::ustring next = current.substr(0, at) + text + current.substr(at);
        g_signal_stop_emission_by_name(entry.gobj(), "insert-text");
        *position = apply(next, at + static_cast<int>(text.size()));
      },
      false);
  entry.signal_delete_text().connect(
      [&entry, busy, apply](int start, int end) {
        if (*busy) return;
        Glib::ustring current = entry.get_text();
        // GTK passes a negative end to mean the end of the text.
        if (end < 0) end = static_cast<int>(current.size());
        start = std::clamp(start, 0, static_cast<int>(current.size()));
        end = std::clamp(end, start, static_cast<int>(current.size()));
        Glib::ustring next = current.substr(0, start) + current.substr(end);
        g_signal_stop_emission_by_name(entry.gobj(), "delete-text");
        apply(next, start);
      },
      false);
}

Gtk::Widget* column(std::initializer_list<Gtk::Widget*> children, int spacing = 0) {
  auto* box = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, spacing);
  for (auto* child : children) {
    // Null children are skipped, so a caller can pass an optional part straight in.
    if (child) box->pack_start(*child, false, false);
  }
  return box;
}

}  // namespace

FieldLabel::FieldLabel(const std::string& text, bool required, Gtk::Widget* trailing)
    : Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 0) {
  set_margin_bottom(6);
  auto* caption = makeText(text, 12, 400, "qv-fg-muted", true);
  caption->set_valign(Gtk::ALIGN_CENTER);
  // Caption and an empty flexible space share the width left by the mark and the trailing view,
  // so the caption is cut at half of it.
  auto* halves = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 0);
  halves->set_homogeneous(true);
  auto* left = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 0);
  left->pack_start(*caption, false, true);
  // The mark sits in the left half next to the caption, outside its label, so it has its own
  // colour and is not cut off when the caption is.
  if (required) left->pack_start(*makeText(" *", 12, 400, "qv-fg-danger"), false, false);
  halves->pack_start(*left, true, true);
  halves->pack_start(*Gtk::make_managed<Gtk::Box>(), true, true);
  pack_start(*halves, true, true);
  if (trailing) pack_end(*trailing, false, false);
}

void installDigitsOnly(Gtk::Entry& entry) { installAllowedCharacters(entry, ""); }

void installAllowedCharacters(Gtk::Entry& entry, const std::string& alsoAllowed) {
  // The same function filters the whole text and the part before the caret; the length of the
  // second result is the new caret. With digits only, "12a3" and the caret after the "a" become
  // "123" and caret 2.
  const auto kept = [alsoAllowed](const Glib::ustring& text) {
    Glib::ustring out;
    for (gunichar c : text) {
      // The test for c < 0x80 comes before the cast to char, which would otherwise cut a larger
      // code point down to a byte that might match an allowed character.
      if (isDigit(c) || (c < 0x80 && alsoAllowed.find(static_cast<char>(c)) != std::string::npos)) out += c;
    }
    return out;
  };
  installEditFilter(entry, [kept](const EditValue& oldValue, const EditValue& newValue) {
    Glib::ustring text = newValue.text;
    // The caret after the same characters it followed.
    int caret = static_cast<int>(kept(text.substr(0, static_cast<std::size_t>(std::max(0, newValue.caret)))).size());
    (void)oldValue;
    return EditValue{kept(text), caret};
  });
  // The purpose is a hint for input methods such as on-screen keyboards; the filter above is what
  // keeps other characters out.
  entry.set_input_purpose(alsoAllowed.empty() ? Gtk::INPUT_PURPOSE_DIGITS : Gtk::INPUT_PURPOSE_NUMBER);
}

void setEntryPrefixGlyph(Gtk::Entry& entry, char32_t glyph) {
  // The icon font draws the glyph into the entry's leading icon.
  auto layout = entry.create_pango_layout(iconText(glyph));
  Pango::FontDescription font;
  font.set_family(kIconFontFamily);
  // An absolute size is in pixels, so the glyph does not grow with the screen's font resolution.
  font.set_absolute_size(16 * PANGO_SCALE);
  layout->set_font_description(font);
  int w = 0, h = 0;
  layout->get_pixel_size(w, h);
  // An image surface and a pixbuf need at least one pixel each way, so an empty measurement is
  // raised to 1.
  auto surface = Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, std::max(1, w), std::max(1, h));
  auto cr = Cairo::Context::create(surface);
  // The glyph becomes a fixed picture in the muted colour that the entry's palette has at this
  // moment.
  const AppColor muted = AppPalette::of(entry).muted;
  cr->set_source_rgba(muted.r, muted.g, muted.b, muted.a);
  layout->show_in_cairo_context(cr);
  entry.set_icon_from_pixbuf(Gdk::Pixbuf::create(surface, 0, 0, std::max(1, w), std::max(1, h)));
}

// The entry belongs to the caller and is wired in place, so its text is read from it directly.
// What is returned is the column around it: label, entry (with its unit, if there is one) and help
// text.
Gtk::Widget* buildFormTextField(Gtk::Entry& entry, const std::string& label, const FormTextFieldOptions& options) {
  entry.set_hexpand(true);
  if (options.hint) entry.set_placeholder_text(*options.hint);
  if (options.numeric) installDigitsOnly(entry);
  if (options.monospace) {
    Pango::FontDescription mono("monospace 10");
    entry.override_font(mono);
  }
  if (options.prefixGlyph) setEntryPrefixGlyph(entry, *options.prefixGlyph);
  setAccessible(entry, label, AccessibleRole::textEntry);
  if (options.autofocus) {
    // Focus waits for the map signal because the entry is not yet on screen while the form is
    // being built. It is taken again each time the entry is mapped.
    entry.signal_map().connect([&entry] { entry.grab_focus(); });
  }
  Gtk::Widget* field = &entry;
  if (options.suffixText) {
    auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 0);
    // A value with a unit is short: the entry may narrow below GTK's 150 px so the unit stays in
    // a half-width column.
    if (entry.get_width_chars() < 0) entry.set_width_chars(kShortValueChars);
    row->pack_start(entry, true, true);
    auto* suffix = makeText(*options.suffixText, 12.5, 400, "qv-fg-muted", true);
    suffix->set_margin_start(8);
    row->pack_start(*suffix, false, false);
    field = row;
  }
  return column({Gtk::make_managed<FieldLabel>(label, options.required), field, buildFormHelpText(options.help)});
}

Gtk::Widget* buildFormTextArea(const Glib::RefPtr<Gtk::TextBuffer>& buffer, const std::string& label,
                               const FormTextFieldOptions& options) {
  auto* view = Gtk::make_managed<Gtk::TextView>(buffer);
  view->set_wrap_mode(Gtk::WRAP_WORD_CHAR);
  view->set_monospace(options.monospace);
  setAccessible(*view, label, AccessibleRole::textEntry);
  Gtk::ScrolledWindow* scroller = buildTextAreaFrame(*view);
  // One line of 13.5 px at 1.45 line height is about 20 px; grows from lines to maxLines (lines + 4
  // unless given).
  const int line = 20;
  // At least two lines are shown, and most is never below lines, since GTK rejects a maximum
  // content height smaller than the minimum. With lines at 3 and no maxLines, the area starts at
  // 60 px and grows to 140 px, plus the view's top and bottom margins; beyond that it scrolls.
  const int lines = std::max(2, options.lines);
  const int most = std::max(lines, options.maxLines.value_or(lines + 4));
  const int inset = view->get_top_margin() + view->get_bottom_margin();
  scroller->set_min_content_height(lines * line + inset);
  scroller->set_max_content_height(most * line + inset);
  if (options.autofocus) view->signal_map().connect([view] { view->grab_focus(); });
  return column({Gtk::make_managed<FieldLabel>(label, options.required), scroller, buildFormHelpText(options.help)});
}

Gtk::Widget* buildFormDropdown(const std::string& label, const std::string& value, const std::vector<FormOption>& options,
                               std::function<void(const std::string&)> onChanged, const std::optional<std::string>& help,
                               bool required) {
  Gtk::Widget* control = nullptr;
  if (options.empty()) {
    // Nothing to choose: the hint alone, shown unchanged.
    auto* combo = Gtk::make_managed<Gtk::ComboBoxText>();
    combo->append("", "Chọn");
    combo->set_active(0);
    combo->set_sensitive(false);
    control = combo;
  } else {
    auto* combo = Gtk::make_managed<Gtk::ComboBoxText>();
    // A value that matches no option shows the first one instead. The caller is not told, because
    // the changed signal is connected only after the initial choice is set.
    std::string shown = options.front().first;
    for (const auto& [v, text] : options) {
      combo->append(v, text);
      if (v == value) shown = value;
    }
    combo->set_active_id(shown);
    combo->signal_changed().connect([combo, onChanged] {
      if (onChanged) onChanged(combo->get_active_id());
    });
    control = combo;
  }
  setAccessible(*control, label, AccessibleRole::comboBox);
  return column({Gtk::make_managed<FieldLabel>(label, required), control, buildFormHelpText(help)});
}

Gtk::Widget* buildFormHelpText(const std::optional<std::string>& text) {
  if (!text) {
    // An empty box stands in for missing help, so the result is never null and can be packed
    // without a check.
    auto* none = Gtk::make_managed<Gtk::Box>();
    return none;
  }
  auto* label = makeText(*text, 11.5, 400, "qv-fg-muted");
  label->set_margin_top(5);
  return label;
}

Gtk::Widget* buildFormGap(int height) {
  auto* gap = Gtk::make_managed<Gtk::Box>();
  gap->set_size_request(-1, height);
  return gap;
}

Gtk::Widget* buildFormTwoColumns(Gtk::Widget* left, Gtk::Widget* right) {
  // Both cases take the same two widgets, made by the caller once.
  auto* layout = Gtk::make_managed<WidthSwitch>([left, right](WidthSwitch& s) -> Gtk::Widget* {
    auto* box = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 14);
    auto& l = s.keep<Gtk::Widget>("left", [left] { return left; });
    auto& r = s.keep<Gtk::Widget>("right", [right] { return right; });
    // The alignment is set in both layouts because the widgets move between them and would
    // otherwise keep the other one's. Side by side they align at the top, so a help text under one
    // field does not shift its neighbour.
    l.set_valign(Gtk::ALIGN_FILL);
    r.set_valign(Gtk::ALIGN_FILL);
    box->pack_start(l, false, false);
    box->pack_start(r, false, false);
    return box;
  });
  layout->from(250, [left, right](WidthSwitch& s) -> Gtk::Widget* {
    auto* box = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 12);
    box->set_homogeneous(true);
    auto& l = s.keep<Gtk::Widget>("left", [left] { return left; });
    auto& r = s.keep<Gtk::Widget>("right", [right] { return right; });
    l.set_valign(Gtk::ALIGN_START);
    r.set_valign(Gtk::ALIGN_START);
    box->pack_start(l, true, true);
    box->pack_start(r, true, true);
    return box;
  });
  return layout;
}

Gtk::Widget* buildFormSwitchRow(const std::string& title, bool value, std::function<void(bool)> onChanged,
                                std::optional<char32_t> icon, const std::optional<std::string>& subtitle) {
  // The row's tap and the switch report through one shared callback, which may be empty. The tap
  // sends the opposite of the value the row was built with, while the switch passes on the value
  // it is given. The icon's colour is also set once from value, so a change is shown in full only
  // by building the row again.
  auto shared = std::make_shared<std::function<void(bool)>>(std::move(onChanged));
  auto* region = Gtk::make_managed<HoverRegion>(title, AccessibleRole::unchanged, [shared, value] {
    if (*shared) (*shared)(!value);
  });
  auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 0);
  row->get_style_context()->add_class("qv-bordered-row");
  if (icon) {
    auto* glyph = makeIcon(*icon, 16, value ? "qv-fg-accent" : "qv-fg-muted");
    glyph->set_margin_end(10);
    row->pack_start(*glyph, false, false);
  }
  auto* texts = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
  texts->set_valign(Gtk::ALIGN_CENTER);
  texts->pack_start(*makeText(title, 13, 500), false, false);
  if (subtitle) texts->pack_start(*makeText(*subtitle, 11.5, 400, "qv-fg-muted"), false, false);
  row->pack_start(*texts, true, true);
  auto* toggle = Gtk::make_managed<CompactSwitch>(value, [shared](bool v) {
    if (*shared) (*shared)(v);
  }, std::nullopt, title);
  toggle->set_margin_start(12);
  row->pack_end(*toggle, false, false);
  region->add(*row);
  return region;
}

Gtk::Widget* buildFormSectionHeader(char32_t glyph, const std::string& title, bool first,
                                    const std::optional<std::string>& subtitle) {
  auto* box = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  // Every section but the first is set off by 20 px, a divider and another 16 px; the first starts
  // flush with the top of the form.
  box->set_margin_top(first ? 0 : 20);
  box->set_margin_bottom(12);
  if (!first) {
    auto* line = buildDivider();
    line->set_margin_bottom(16);
    box->pack_start(*line, false, false);
  }
  auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  row->pack_start(*makeIcon(glyph, 15, "qv-fg-accent"), false, false);
  auto* heading = makeText(title, 13, 600);
  setAccessible(*heading, title, AccessibleRole::heading);
  row->pack_start(*heading, false, false);
  if (subtitle) row->pack_start(*makeText(*subtitle, 11.5, 400, "qv-fg-muted", true), true, true);
  box->pack_start(*row, false, false);
  return box;
}

Gtk::Widget* buildFormCheckTile(const std::string& title, const std::string& subtitle, bool value,
                                std::function<void(bool)> onChanged, std::optional<char32_t> icon) {
  auto shared = std::make_shared<std::function<void(bool)>>(std::move(onChanged));
  // A tap on the tile reports the opposite of the value it was built with, whereas the check box
  // below reports its own current state. Both use the same callback, which may be empty.
  auto* region = Gtk::make_managed<HoverRegion>(title, AccessibleRole::unchanged, [shared, value] {
    if (*shared) (*shared)(!value);
  });
  region->set_margin_bottom(6);
  auto* tile = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 6);
  tile->get_style_context()->add_class("qv-check-tile");
  setClass(*tile, "qv-selected", value);
  auto* check = Gtk::make_managed<Gtk::CheckButton>();
  // Set before the toggled handler is connected, so the initial state is not reported as a change.
  check->set_active(value);
  check->set_size_request(26, 22);
  check->set_valign(Gtk::ALIGN_CENTER);
  setAccessible(*check, title, AccessibleRole::checkBox);
  check->signal_toggled().connect([shared, check] {
    if (*shared) (*shared)(check->get_active());
  });
  tile->pack_start(*check, false, false);
  if (icon) {
    auto* glyph = makeIcon(*icon, 15, "qv-fg-muted");
    glyph->set_margin_end(2);
    tile->pack_start(*glyph, false, false);
  }
  auto* texts = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  texts->set_valign(Gtk::ALIGN_CENTER);
  texts->pack_start(*makeText(title, 12.5, 500, {}, true), false, false);
  if (!subtitle.empty()) texts->pack_start(*makeText(subtitle, 11, 400, "qv-fg-muted", true), false, false);
  tile->pack_start(*texts, true, true);
  region->add(*tile);
  return region;
}

// Lays out one equally wide card per option and marks those whose value equals selected; if no
// option matches, none is marked. Tapping a card reports its value, even when that card is already
// the selected one. The cards do not restyle themselves on a tap, as their look follows from the
// selected value passed in.
Gtk::Widget* buildFormOptionCards(const std::string& selected, const std::vector<FormOptionCard>& options,
                                  std::function<void(const std::string&)> onChanged,
                                  const std::optional<std::string>& shownBefore) {
  auto shared = std::make_shared<std::function<void(const std::string&)>>(std::move(onChanged));
  auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 10);
  row->set_homogeneous(true);
  for (const auto& option : options) {
    const bool on = option.value == selected;
    auto* region = Gtk::make_managed<HoverRegion>(option.title, AccessibleRole::radioButton, [shared, value = option.value] {
      if (*shared) (*shared)(value);
    });
    // Copied out of the option because the paint functions below outlive this loop and the
    // caller's list.
    const std::optional<AppColor> colour = option.colour;
    auto* card = Gtk::make_managed<ChoiceCard>(
        Gtk::ORIENTATION_HORIZONTAL, 10,
        [](const AppPalette& p) { return BoxDecoration{status::clear, p.border, 1, 12}; },
        [colour](const AppPalette& p) {
          const AppColor tint = colour.value_or(p.accent);
          return BoxDecoration{tint.withOpacity(0.08), tint, 1.5, 12};
        },
        on, shownBefore ? *shownBefore == option.value : on, Padding{12, 12, 12, 12});
    // Colours a label by the card's state: the plain class, if given, when off; the option's own
    // colour when on, or the accent class if it has none. It captures by reference, so it must not
    // be kept beyond this pass of the loop.
    auto paint = [&](Gtk::Label* label, const char* plainClass) {
      if (!on) {
        if (plainClass) label->get_style_context()->add_class(plainClass);
      } else if (colour) {
        setTextColour(*label, *colour);
      } else {
        label->get_style_context()->add_class("qv-fg-accent");
      }
      return label;
    };
    auto* glyph = paint(makeIcon(option.glyph, 18), "qv-fg-muted");
    glyph->set_valign(Gtk::ALIGN_START);
    card->content().pack_start(*glyph, false, false);
    auto* texts = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
    texts->pack_start(*paint(makeText(option.title, 13, 600), nullptr), false, false);
    if (option.badge) {
      auto* badge = Gtk::make_managed<PaintedBox>(
          Gtk::ORIENTATION_HORIZONTAL, 0,
          [colour](const AppPalette& p) {
            return BoxDecoration{colour.value_or(p.accent).withOpacity(0.12), status::clear, 0, 5};
          },
          Padding{6, 1, 6, 1});
      // A badge keeps its colour whether or not the card is selected, unlike the texts that go
      // through paint.
      auto* text = makeText(*option.badge, 11, 600, colour ? "" : "qv-fg-accent");
      if (colour) setTextColour(*text, *colour);
      badge->content().pack_start(*text, false, false);
      badge->set_halign(Gtk::ALIGN_START);
      badge->set_margin_bottom(2);
      texts->pack_start(*badge, false, false);
    }
    texts->pack_start(*makeText(option.subtitle, 11.5, 400, "qv-fg-muted"), false, false);
    card->content().pack_start(*texts, true, true);
    if (on) {
      auto* mark = paint(makeIcon(glyph::check, 15), nullptr);
      mark->set_valign(Gtk::ALIGN_START);
      card->content().pack_start(*mark, false, false);
    }
    region->add(*card);
    row->pack_start(*region, true, true);
  }
  return row;
}

// Groups the digits by thousands and keeps the caret after the same digit, by counting digits
// before it rather than characters. Typing 5 at the end of "1.234" arrives as "1.2345" with the
// caret at 6; five digits precede it, so "12.345" also gets caret 6. Deleting just the dot of
// "1.234" brings the same text back, with the caret after the 1.
EditValue formatAmountInput(const EditValue& newValue) {
  const Glib::ustring text = newValue.text;
  if (text.empty()) return newValue;
  const int caret = std::clamp(newValue.caret, 0, static_cast<int>(text.size()));
  const int digitsBefore = static_cast<int>(digitsOf(text.substr(0, static_cast<std::size_t>(caret))).size());
  std::string digits = digitsOf(text);
  std::size_t firstNonZero = digits.find_first_not_of('0');
  // Leading zeros go while a digit remains; the caret keeps to the digits that stay.
  std::size_t dropped = firstNonZero == std::string::npos ? (digits.empty() ? 0 : digits.size() - 1) : firstNonZero;
  digits.erase(0, dropped);
  // Dropped zeros no longer count towards the caret: "007" with the caret at 2 becomes "7" with
  // the caret at 0. For "000" two zeros go and one stays, so a caret at the end lands after it.
  int wanted = std::max(0, digitsBefore - static_cast<int>(dropped));
  const std::string formatted = groupDigits(digits);
  int at = 0;
  // Walks the formatted text until the wanted number of digits has passed and stops right behind
  // that digit, before any dot that follows it.
  for (int seen = 0; wanted > 0 && at < static_cast<int>(formatted.size()); ++at) {
    if (formatted[static_cast<std::size_t>(at)] != '.') ++seen;
    if (seen == wanted) {
      ++at;
      break;
    }
  }
  return {formatted, wanted == 0 ? 0 : at};
}

// Unlike formatAmountInput, this puts the caret at the end after each accepted edit. "0005"
// becomes "5", zeros alone become "0", and text without digits empties the entry.
EditValue formatThousandsInput(const EditValue& oldValue, const EditValue& newValue) {
  std::string digits = digitsOf(newValue.text);
  if (digits.empty()) return {"", 0};
  std::size_t first = digits.find_first_not_of('0');
  digits = first == std::string::npos ? "0" : digits.substr(first);
  // A signed 64-bit whole number holds 18 digits safely; longer input keeps the old value.
  if (digits.size() > 18) return oldValue;
  std::string formatted = groupDigits(digits);
  return {formatted, static_cast<int>(formatted.size())};
}

// The format is fixed when the filter is installed. Only the thousands format uses the old value,
// to go back to it when an edit makes the number too long.
void installAmountFormatter(Gtk::Entry& entry, AmountFormat format) {
  installEditFilter(entry, [format](const EditValue& oldValue, const EditValue& newValue) {
    return format == AmountFormat::amount ? formatAmountInput(newValue) : formatThousandsInput(oldValue, newValue);
  });
  entry.set_input_purpose(Gtk::INPUT_PURPOSE_DIGITS);
}

}  // namespace qv::ui
