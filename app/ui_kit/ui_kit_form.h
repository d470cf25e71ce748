// Form pieces: the field caption, labelled fields, rows and tiles that every form is built from,
// and the amount formatters. The calling screen owns the values and rebuilds the pieces.
#pragma once

#include <gtkmm/box.h>
#include <gtkmm/entry.h>

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/ui_kit/ui_kit_palette.h"

namespace qv::ui {

// The caption above a field: text (cut at half the line), " *" when required, a trailing view.
class FieldLabel : public Gtk::Box {
 public:
  explicit FieldLabel(const std::string& text, bool required = false, Gtk::Widget* trailing = nullptr);
};

struct FormTextFieldOptions {
  std::optional<char32_t> prefixGlyph;
  std::optional<std::string> help;
  bool monospace = false;
  bool autofocus = false;
  int lines = 1;
  std::optional<int> maxLines;  // of a text area; lines + 4 when none
  std::optional<std::string> suffixText;
  bool numeric = false;
  bool required = false;
  std::optional<std::string> hint;
};

// Caption, field and help line. The field is the entry given (single line) or, with lines >= 2,
// a text view over buffer; numeric fields drop every character outside 0 .. 9.
Gtk::Widget* buildFormTextField(Gtk::Entry& entry, const std::string& label, const FormTextFieldOptions& options = {});
Gtk::Widget* buildFormTextArea(const Glib::RefPtr<Gtk::TextBuffer>& buffer, const std::string& label,
                               const FormTextFieldOptions& options = {});
// Keeps only the digits 0 .. 9 of what is typed or pasted into entry.
void installDigitsOnly(Gtk::Entry& entry);
// Keeps only the digits and the ASCII characters of alsoAllowed (".," for a decimal quantity).
void installAllowedCharacters(Gtk::Entry& entry, const std::string& alsoAllowed);
// Shows glyph at 16 px in the muted colour at the start inside entry.
void setEntryPrefixGlyph(Gtk::Entry& entry, char32_t glyph);

using FormOption = std::pair<std::string, std::string>;  // value, label
Gtk::Widget* buildFormDropdown(const std::string& label, const std::string& value, const std::vector<FormOption>& options,
                               std::function<void(const std::string&)> onChanged,
                               const std::optional<std::string>& help = std::nullopt, bool required = false);
Gtk::Widget* buildFormHelpText(const std::optional<std::string>& text);
Gtk::Widget* buildFormGap(int height = 14);
// Side by side from 250 px of width, else stacked with a 14 px gap.
Gtk::Widget* buildFormTwoColumns(Gtk::Widget* left, Gtk::Widget* right);
Gtk::Widget* buildFormSwitchRow(const std::string& title, bool value, std::function<void(bool)> onChanged,
                                std::optional<char32_t> icon = std::nullopt,
                                const std::optional<std::string>& subtitle = std::nullopt);
Gtk::Widget* buildFormSectionHeader(char32_t glyph, const std::string& title, bool first = false,
                                    const std::optional<std::string>& subtitle = std::nullopt);
Gtk::Widget* buildFormCheckTile(const std::string& title, const std::string& subtitle, bool value,
                                std::function<void(bool)> onChanged, std::optional<char32_t> icon = std::nullopt);
struct FormOptionCard {
  std::string value;
  char32_t glyph;
  std::string title;
  std::string subtitle;
  // The chosen card's tint, border, glyph and title; the accent when unset.
  std::optional<AppColor> colour = std::nullopt;
  // A small tinted tag under the title ("Khuyên dùng").
  std::optional<std::string> badge = std::nullopt;
};
// shownBefore is the value the cards showed before the body was rebuilt: its card eases out and
// the selected one eases in.
Gtk::Widget* buildFormOptionCards(const std::string& selected, const std::vector<FormOptionCard>& options,
                                  std::function<void(const std::string&)> onChanged,
                                  const std::optional<std::string>& shownBefore = std::nullopt);

// An edit value: the text and the caret (a collapsed selection), in characters.
struct EditValue {
  std::string text;
  int caret = 0;
  bool operator==(const EditValue&) const = default;
};
// Groups the digits by three with "." and keeps the caret after the same digit.
EditValue formatAmountInput(const EditValue& newValue);
// Groups the digits by three with "." and puts the caret at the end; more than 18 digits keep the
// old value.
EditValue formatThousandsInput(const EditValue& oldValue, const EditValue& newValue);
enum class AmountFormat { amount, thousands };
// Reformats entry after each edit.
void installAmountFormatter(Gtk::Entry& entry, AmountFormat format);

}  // namespace qv::ui
