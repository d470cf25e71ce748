/*
 * Builds the pieces that the settings tabs are assembled from, each taking a starting value and
 * handing edits back through callbacks. A tab's edit goes through setChannelTabState, which
 * changes the data, then asks for a rebuild, then tells the page. The name-and-colour dialog keeps
 * its state in a shared Form held by its body, its save step and its closing callback, so typed
 * text outlives the rebuild that follows a tap on a swatch. Colours arrive as loosely written
 * text, and parseHexColor reads them for the swatches here and for stored values in other tabs.
 */
#include "app/channels/settings/channel_settings_ui_kit.h"

#include <gtkmm/button.h>
#include <gtkmm/entry.h>
#include <gtkmm/flowbox.h>
#include <gtkmm/grid.h>

#include <memory>

#include "app/ai/platform/pieces/pieces_channel_settings.h"
#include "app/ui_kit/ui_kit_dialogs.h"
#include "app/ui_kit/ui_kit_hover.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_paint.h"
#include "app/ui_kit/ui_kit_painted_box.h"
#include "app/ui_kit/ui_kit_text.h"
#include "engine/toolkit/toolkit_accessible.h"
#include "engine/toolkit/toolkit_lifetime.h"
#include "platform/json/platform_json_fields.h"

namespace qv::channels {

using ui::translateText;

namespace {

// The -1 lets parseHexColor refuse a pair before combining it; 'f' gives 'f' - 'a' + 10 = 15.
int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Only A to Z change, so the bytes of multi-byte UTF-8 letters pass through untouched.
std::string lowerCase(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

// A 26 px swatch circle; the chosen one ringed in the on-surface colour with a white check.
class Swatch : public ui::HoverRegion {
 public:
  Swatch(const std::string& value, bool chosen, std::function<void()> tap)
      : HoverRegion(value, AccessibleRole::pushButton, std::move(tap)), value_(value), chosen_(chosen) {
    set_size_request(26, 26);
    area_.set_size_request(26, 26);
    area_.signal_draw().connect([this](const Cairo::RefPtr<Cairo::Context>& cr) {
      const double r = 13;
      ui::setSource(cr, parseHexColor(value_));
      // The chosen disc shrinks to radius 10 while its 2 px ring is stroked along radius 12,
      // covering 11 to 13: a 1 px gap stays between them and the ring ends at the edge of the 26
      // px area.
      cr->arc(r, r, chosen_ ? r - 3 : r, 0, 2 * M_PI);
      cr->fill();
      if (!chosen_) return true;
      ui::setSource(cr, ui::AppPalette::of(area_).text);
      cr->set_line_width(2);
      cr->arc(r, r, r - 1, 0, 2 * M_PI);
      cr->stroke();
      ui::drawCentredIcon(area_, cr, ui::glyph::check, r, r, 13, ui::status::white);
      return true;
    });
    add(area_);
  }

 private:
  std::string value_;
  bool chosen_;
  Gtk::DrawingArea area_;
};

}  // namespace

// The change runs before the other two calls, so whatever the rebuild and the page's callback read
// is already the new data. An empty change still rebuilds and reports.
void setChannelTabState(ChannelTab& tab, const std::function<void()>& change) {
  if (change) change();
  tab.markDirty();
  tab.reportChange();
}

ui::AppColor parseHexColor(const Json& value, ui::AppColor fallback) {
  std::string text = trimmedText(jsonTextForm(value));
  // One "#" goes, wherever it stands; "##abc" keeps four characters and so ends as fallback.
  if (const auto hash = text.find('#'); hash != std::string::npos) text.erase(hash, 1);
  // "#abc" has become "abc" here and turns into "aabbcc", which reads as 170, 187, 204.
  if (text.size() == 3) text = std::string{text[0], text[0], text[1], text[1], text[2], text[2]};
  if (text.size() != 6) return fallback;
  int parts[3];
  for (int i = 0; i < 3; ++i) {
    const int hi = hexValue(text[2 * i]);
    const int lo = hexValue(text[2 * i + 1]);
    if (hi < 0 || lo < 0) return fallback;
    parts[i] = hi * 16 + lo;
  }
  // Bytes are scaled to the range 0 to 1: "ff8000" gives 1, 128 / 255 (about 0.502) and 0.
  return ui::AppColor{parts[0] / 255.0, parts[1] / 255.0, parts[2] / 255.0, 1};
}

Gtk::Widget* numberSettingField(const std::string& label, const Json& value, std::function<void(double)> onChanged,
                                double min, std::optional<double> max, bool decimal) {
  auto* entry = Gtk::make_managed<Gtk::Entry>();
  // Set before signal_changed is connected, so the starting text is not reported as an edit.
  entry->set_text(jsonTextForm(value));
  // A number needs few characters: two of these side by side still fit a narrow window.
  entry->set_width_chars(4);
  // The purpose is a hint to input methods and blocks no typing; numberSettingValue does the
  // checking. Plain digits would leave no key for a decimal sign or a minus, hence the wider
  // purpose for those.
  entry->set_input_purpose(decimal || min < 0 ? Gtk::INPUT_PURPOSE_NUMBER : Gtk::INPUT_PURPOSE_DIGITS);
  setAccessible(*entry, label, AccessibleRole::textEntry);
  const NumberSettingRule rule{min, max, decimal};
  entry->signal_changed().connect([entry, rule, onChanged = std::move(onChanged)] {
    const std::optional<double> number = numberSettingValue(entry->get_text(), rule);
    if (number && onChanged) onChanged(*number);
  });
  return Gtk::make_managed<ai::LabeledSettingField>(label, *entry);
}

// Both widgets are dereferenced, so neither may be null. Aligning them to the top keeps the
// shorter one from being stretched to the height of the taller.
Gtk::Widget* twoColumnRow(Gtk::Widget* left, Gtk::Widget* right) {
  auto* row = Gtk::make_managed<Gtk::Grid>();
  row->set_column_spacing(12);
  row->set_column_homogeneous(true);
  for (Gtk::Widget* side : {left, right}) {
    side->set_valign(Gtk::ALIGN_START);
    side->set_hexpand(true);
  }
  row->attach(*left, 0, 0);
  row->attach(*right, 1, 0);
  return row;
}

Gtk::Widget* rowActionButtons(std::function<void()> remove, std::function<void()> edit, std::function<void()> up,
                              std::function<void()> down) {
  auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 0);
  // An empty action leaves the button in its place, dimmed and insensitive, so the buttons of
  // neighbouring rows stay in line.
  auto add = [row](char32_t glyph, const char* text, std::function<void()> action, const char* colour) {
    Gtk::Button* button = ui::makeIconButton(glyph, 15, translateText(text));
    if (colour) ui::setColourClass(*button->get_children().front(), colour);
    if (action) {
      button->signal_clicked().connect(std::move(action));
    } else {
      button->set_sensitive(false);
      button->set_opacity(0.35);
    }
    row->pack_start(*button, false, false);
  };
  if (up || down) {
    add(ui::glyph::arrowUp, "Lên", up, nullptr);
    add(ui::glyph::arrowDown, "Xuống", down, nullptr);
  }
  // This button is added even with an empty edit, then disabled; an empty remove leaves its button
  // out altogether.
  add(ui::glyph::edit, "Sửa", std::move(edit), "qv-fg-muted");
  if (remove) add(ui::glyph::trash, "Xoá", std::move(remove), "qv-fg-danger");
  return row;
}

void showNameColorDialog(Gtk::Widget& context, const std::string& color, const std::string& label,
                         const std::string& name, const std::string& title,
                         std::function<void(std::optional<NameColor>)> done) {
  // Lives as long as a closure of the dialog holds it. typed follows each keystroke, because a
  // rebuild replaces the entry and fills the new one from here.
  struct Form {
    std::string color;
    Gtk::Entry* entry = nullptr;
    std::string typed;
    std::optional<NameColor> answer;
    std::function<void()> submit;
  };
  auto form = std::make_shared<Form>();
  form->color = color;
  form->typed = name;
  auto body = [form, label](std::function<void()> rebuild) -> Gtk::Widget* {
    auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
    column->set_size_request(380, -1);
    auto* entry = Gtk::make_managed<Gtk::Entry>();
    entry->set_text(form->typed);
    // Enter is handled by signal_activate below; activating the default widget as well could
    // submit twice.
    entry->set_activates_default(false);
    setAccessible(*entry, label, AccessibleRole::textEntry);
    entry->signal_changed().connect([form, entry] { form->typed = entry->get_text(); });
    entry->signal_activate().connect([form] {
      if (form->submit) form->submit();
    });
    form->entry = entry;
    column->pack_start(*Gtk::make_managed<ai::LabeledSettingField>(label, *entry), false, false);
    auto* swatches = Gtk::make_managed<Gtk::FlowBox>();
    swatches->set_selection_mode(Gtk::SELECTION_NONE);
    swatches->set_column_spacing(8);
    swatches->set_row_spacing(8);
    swatches->set_max_children_per_line(16);
    for (const char* value : ui::channelSettings::swatches) {
      // Only the stored colour is lowered, so the swatch strings must be lower case to match. A
      // colour outside the list rings no swatch and is returned unchanged unless one is tapped.
      swatches->add(*Gtk::make_managed<Swatch>(value, lowerCase(form->color) == value, [form, value, rebuild] {
        form->color = value;
        rebuild();
      }));
    }
    column->pack_start(*Gtk::make_managed<ai::LabeledSettingField>(translateText("Màu"), *swatches), false, false);
    // Once shown; a rebuild of the form (a save under way) may have replaced the entry by then.
    Glib::signal_idle().connect_once([entry, guard = WidgetGuard(*entry)] {
      if (guard.alive()) entry->grab_focus();
    });
    return column;
  };
  auto save = [form](std::function<void(std::optional<std::string>)> finished) {
    const std::string trimmed = trimmedText(form->typed);
    // A blank name keeps the dialog open: nothing to show, nothing done.
    if (trimmed.empty()) return finished(std::string());
    // The answer must be in place before finished is called, since the closing callback reads it.
    form->answer = NameColor{trimmed, form->color};
    finished(std::nullopt);
  };
  ui::FormDialogOptions options;
  options.confirmLabel = "Xong";
  // 380 is the width the body column asks for; the two change together.
  options.width = 380 + 48;
  ui::FormDialog* dialog = ui::showFormDialog(context, body, ui::glyph::edit, save, title, options,
                                              [form, done = std::move(done)](bool saved) {
                                                if (done) done(saved ? form->answer : std::nullopt);
                                              });
  // Filled only now because the dialog does not exist earlier, which is why the entry's handler
  // tests submit first.
  form->submit = [dialog] { dialog->submit(); };
}

// done is passed on as it is, so a caller whose callback touches a widget wraps it in whileAlive.
void confirmSettingsAction(Gtk::Widget& context, const std::string& message, std::function<void(bool)> done) {
  ui::showConfirmDialog(context, translateText("Xác nhận"), message, std::move(done), translateText("Đồng ý"), false);
}

}  // namespace qv::channels
