/*
 * Builds the settings of a website's chat window as two cards: the embed code with its copy
 * button, and the look with colours, launcher style and the details a guest must give first. The
 * constructor prepares the widget map, and build then reads the current colours, style and
 * required details from it. Choices travel the other way: the handlers for a colour, a launcher
 * chip or a required detail write to the map inside setChannelTabState. The embed code is separate
 * from the map and is only shown and copied.
 */
#include <gtkmm/button.h>
#include <gtkmm/clipboard.h>
#include <gtkmm/drawingarea.h>
#include <gtkmm/flowbox.h>
#include <gtkmm/grid.h>
#include <gtkmm/popover.h>

#include <cmath>

#include "app/ai/platform/pieces/pieces_channel_settings.h"
#include "app/channels/settings/channel_settings_ui_content.h"
#include "app/ui_kit/ui_kit_blocks.h"
#include "app/ui_kit/ui_kit_dialogs.h"
#include "app/ui_kit/ui_kit_hover.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_paint.h"
#include "app/ui_kit/ui_kit_painted_box.h"
#include "app/ui_kit/ui_kit_text.h"
#include "engine/toolkit/toolkit_accessible.h"
#include "engine/toolkit/toolkit_lifetime.h"
#include "engine/toolkit/toolkit_width_switch.h"

namespace qv::channels {

using ui::translateText;

namespace {

// A 22 px circle of a colour choice with a thin border; a press chooses it.
Gtk::Button* colourChoice(const std::string& value, std::function<void()> choose) {
  // The button carries no selected state; it draws value, names it in the tooltip and accessible
  // name, and leaves everything else to choose.
  auto* button = Gtk::make_managed<Gtk::Button>();
  button->set_relief(Gtk::RELIEF_NONE);
  button->get_style_context()->add_class("qv-icon-button");
  auto* area = Gtk::make_managed<Gtk::DrawingArea>();
  area->set_size_request(22, 22);
  area->signal_draw().connect([area, value](const Cairo::RefPtr<Cairo::Context>& cr) {
    const double r = 11;
    ui::setSource(cr, parseHexColor(value));
    // The 1 px border is centred on the path, so radius 10.5 makes it cover 10 to 11 from the
    // centre and stay inside the 22 px area.
    cr->arc(r, r, r - 0.5, 0, 2 * M_PI);
    // The path is preserved because the stroke below draws the border along the same circle; a
    // plain fill would clear it.
    cr->fill_preserve();
    ui::setSource(cr, ui::AppPalette::of(*area).border);
    cr->set_line_width(1);
    cr->stroke();
    return true;
  });
  button->add(*area);
  button->set_tooltip_text(value);
  setAccessible(*button, value, AccessibleRole::pushButton);
  button->signal_clicked().connect(std::move(choose));
  return button;
}

Gtk::Label* webChatCaption(const std::string& text) {
  auto* label = ui::makeText(text, 12.5, 500, "qv-fg-muted");
  label->set_xalign(0);
  label->set_margin_top(14);
  label->set_margin_bottom(8);
  return label;
}

}  // namespace

// widget is edited in place, so the map must outlive this tab. It is prepared here, before build
// reads it for the first time.
WebChatWindowSettings::WebChatWindowSettings(Json& widget, std::string embedCode, std::function<void()> onChange)
    : ChannelTab(std::move(onChange)), widget_(widget), embedCode_(std::move(embedCode)) {
  set_name("web-chat-settings");
  prepareWebChatWidget(widget_);
}

// Makes one cell of the colour grid: swatch, label and the value as text. The value is read once
// here, so a cell shows a new colour only when it is built again.
Gtk::Widget* WebChatWindowSettings::webChatColorButton(const std::string& key, const std::string& label, int) {
  const std::string value = webChatColour(widget_, key, ui::channelSettings::webChatColour);
  auto* button = Gtk::make_managed<Gtk::Button>();
  button->set_name("web-chat-colour-" + key);
  button->set_relief(Gtk::RELIEF_NONE);
  button->get_style_context()->add_class("qv-icon-button");
  button->set_tooltip_text(label);
  button->set_hexpand(true);
  auto* frame = Gtk::make_managed<ui::PaintedBox>(
      Gtk::ORIENTATION_HORIZONTAL, 10,
      [](const ui::AppPalette& p) { return ui::BoxDecoration{p.surface, p.border, 1, 10}; }, ui::Padding{10, 8, 10, 8});
  Gtk::Box* box = &frame->content();
  box->set_spacing(10);
  auto* swatch = Gtk::make_managed<Gtk::DrawingArea>();
  swatch->set_size_request(18, 18);
  swatch->set_valign(Gtk::ALIGN_CENTER);
  const ui::AppColor shownColour = parseHexColor(value);
  // The parsed colour is captured by value because the handler runs on later draws, after this
  // method has returned. The border's colour is looked up on each draw and follows the palette in
  // force then.
  swatch->signal_draw().connect([swatch, shownColour](const Cairo::RefPtr<Cairo::Context>& cr) {
    ui::setSource(cr, shownColour);
    // The half-pixel offset puts the 1 px border on whole pixels: a 17 px square from 0.5 ends at
    // 17.5, so the stroke spans 0 to 18, the swatch's full size.
    ui::roundedRect(cr, 0.5, 0.5, 17, 17, 4);
    cr->fill_preserve();
    ui::setSource(cr, ui::AppPalette::of(*swatch).border);
    cr->set_line_width(1);
    cr->stroke();
    return true;
  });
  box->pack_start(*swatch, false, false);
  auto* texts = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 1);
  auto* name = ui::makeText(label, 12.5, 500, "", true);
  name->set_xalign(0);
  texts->pack_start(*name, false, false);
  auto* shown = ui::makeText(value, 11, 400, "qv-fg-muted", true);
  shown->set_xalign(0);
  texts->pack_start(*shown, false, false);
  box->pack_start(*texts, true, true);
  button->add(*frame);
  setAccessible(*button, label, AccessibleRole::pushButton);
  // Each press makes a new popover attached to this button. key is copied since the handler
  // outlives the call that made the button.
  button->signal_clicked().connect([this, button, key] {
    auto* popover = Gtk::make_managed<Gtk::Popover>(*button);
    popover->set_name("web-chat-colour-menu");
    // Without transitions popdown hides the popover at once, so no closing animation is still
    // running when the choice is applied.
    popover->set_transitions_enabled(false);
    auto* choices = Gtk::make_managed<Gtk::FlowBox>();
    choices->set_selection_mode(Gtk::SELECTION_NONE);
    choices->set_column_spacing(6);
    choices->set_row_spacing(6);
    // Equal maximum and minimum fix the rows at ten choices whatever the width: with 20 choices
    // there would be two rows.
    choices->set_max_children_per_line(10);
    choices->set_min_children_per_line(10);
    choices->set_border_width(10);
    for (const char* choice : ui::channelSettings::webChatChoices) {
      choices->add(*colourChoice(choice, [this, popover, key, choice] {
        // The popover closes before the state changes, because a rebuild of the tab can remove the
        // button it is attached to.
        popover->popdown();
        // The colors map is looked up when the choice is made, not when the popover opens, so no
        // reference into the JSON is held in between.
        setChannelTabState(*this, [this, key, choice] { ensureChildMap(widget_, "colors")[key] = choice; });
      }));
    }
    popover->add(*choices);
    // Only the latest popover is remembered; the guard is made on the same widget as the stored
    // pointer, and the two must be replaced together.
    menu_ = Menu{popover, WidgetGuard(*popover)};
    popover->show_all();
    popover->popup();
  });
  return button;
}

Gtk::Widget* WebChatWindowSettings::build() {
  auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);

  auto* code = Gtk::make_managed<ui::PaintedBox>(
      Gtk::ORIENTATION_VERTICAL, 0,
      [](const ui::AppPalette& p) { return ui::BoxDecoration{p.softFill, p.border, 1, 8}; }, ui::Padding{12, 10, 12, 10});
  // An empty code changes three things together: a muted placeholder is shown, the text can't be
  // selected and the copy button is disabled.
  auto* codeText = ui::makeText(embedCode_.empty() ? translateText("(chưa có mã)") : embedCode_, 11.5, 400,
                                embedCode_.empty() ? "qv-fg-muted" : "");
  codeText->set_name("web-chat-embed-code");
  ui::setFont(*codeText, 11.5, 400, "monospace");
  ui::setLineHeight(*codeText, 1.45);
  // Code is cut anywhere but never gains a hyphen that would be copied by eye.
  PangoAttrList* attributes = pango_attr_list_copy(gtk_label_get_attributes(codeText->gobj()));
  // A label without attributes gives a null list, so a new one is started. The copy is taken after
  // the font and line height are set, which keeps any attributes those calls left on the label.
  if (!attributes) attributes = pango_attr_list_new();
  pango_attr_list_insert(attributes, pango_attr_insert_hyphens_new(FALSE));
  gtk_label_set_attributes(codeText->gobj(), attributes);
  // The label holds its own reference to the list, so the one made here is released. The inserted
  // attribute belongs to the list and must not be freed separately.
  pango_attr_list_unref(attributes);
  codeText->set_xalign(0);
  codeText->set_line_wrap(true);
  codeText->set_line_wrap_mode(Pango::WRAP_CHAR);
  codeText->set_selectable(!embedCode_.empty());
  code->content().pack_start(*codeText, false, false);
  Gtk::Button* copy = ui::buildCompactActionButton(
      translateText("Sao chép mã"),
      [this] {
        // Copies the stored code rather than the label's text, so the placeholder can never reach
        // the clipboard.
        Gtk::Clipboard::get()->set_text(embedCode_);
        ui::showSnack(*this, translateText("Đã sao chép mã nhúng"));
      },
      false, ui::glyph::copy);
  copy->set_name("web-chat-copy");
  copy->set_sensitive(!embedCode_.empty());
  copy->set_halign(Gtk::ALIGN_START);
  copy->set_margin_top(10);
  auto* embed = Gtk::make_managed<ai::SettingsSectionCard>(
      translateText("Mã nhúng website"), translateText("Dán đoạn mã này vào website, ngay trước thẻ </body>."),
      std::nullopt, std::vector<Gtk::Widget*>{code, copy});
  embed->set_name("web-chat-embed");
  column->pack_start(*embed, false, false);

  // Returns a builder for a given column count, letting both layouts share one cell loop. The
  // inner lambda copies columns because it is called after grid has returned.
  auto grid = [this](int columns) {
    return [this, columns](WidthSwitch&) -> Gtk::Widget* {
      auto* cells = Gtk::make_managed<Gtk::Grid>();
      cells->set_name("web-chat-colours");
      cells->set_column_spacing(10);
      cells->set_row_spacing(10);
      cells->set_column_homogeneous(true);
      for (std::size_t i = 0; i < kWebChatColourKeys.size(); ++i) {
        const WebChatColourKey& entry = kWebChatColourKeys[i];
        // Cells fill row by row: with two columns index 3 lands in column 1, row 1; with one
        // column it lands in column 0, row 3.
        cells->attach(*webChatColorButton(entry.key, translateText(entry.label), 0), static_cast<int>(i) % columns,
                      static_cast<int>(i) / columns);
      }
      return cells;
    };
  };
  // One column is the base layout, and two columns take over from a width of 561.
  auto* colours = Gtk::make_managed<WidthSwitch>(grid(1));
  colours->from(561, grid(2));

  auto* launcher = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  const std::string style = webChatLauncherStyle(widget_);
  const ui::AppColor accent = ui::AppPalette::of(*this).accent;
  for (const auto& [value, label] : {std::pair<const char*, const char*>{"bubble", "Bong bóng tròn góc phải"},
                                     std::pair<const char*, const char*>{"bar", "Thanh ngang dưới cùng"}}) {
    // style is a std::string, so the comparison is by content, not by pointer. The selected look
    // is settled here, and a new choice appears when the chips are next built.
    auto* chip = Gtk::make_managed<ai::SettingOptionChip>(
        translateText(label), std::nullopt, style == value,
        [this, value] { setChannelTabState(*this, [this, value] { widget_["launcher_style"] = value; }); }, accent);
    chip->set_name(std::string("web-chat-launcher-") + value);
    launcher->pack_start(*chip, false, false);
  }

  std::vector<Gtk::Widget*> look{colours, webChatCaption(translateText("Kiểu nút mở chat")), launcher,
                                 webChatCaption(translateText("Bắt khách nhập trước khi chat"))};
  const struct {
    const char* key;
    const char* title;
    char32_t glyph;
  } details[] = {{"name", "Họ và tên", ui::glyph::person},
                 {"phone", "Số điện thoại", ui::glyph::phone},
                 {"email", "Email", ui::glyph::richMail}};
  for (std::size_t i = 0; i < std::size(details); ++i) {
    const auto& d = details[i];
    const std::string title = translateText(d.title);
    // An own copy of the key goes into the toggle's callback, which outlives the local details
    // array.
    const std::string key = d.key;
    // Glib's lowercase handles UTF-8, so "Số điện thoại" becomes "số điện thoại" inside the
    // sentence; a bytewise conversion would miss accented capitals. The closing argument is true
    // for the email row alone, where i + 1 reaches 3.
    auto* row = Gtk::make_managed<ai::SettingToggleRow>(
        d.glyph, title, translateText("Bắt buộc khách nhập {toLowerCase}.", {{"toLowerCase", Glib::ustring(title).lowercase()}}),
        preChatRequired(widget_, key),
        [this, key](bool on) { setChannelTabState(*this, [this, key, on] { setPreChatRequired(widget_, key, on); }); },
        true, i + 1 == std::size(details));
    row->set_name("web-chat-pre-chat-" + key);
    look.push_back(row);
  }
  auto* window = Gtk::make_managed<ai::SettingsSectionCard>(translateText("Giao diện khung chat website"), std::nullopt,
                                                            std::nullopt, look);
  window->set_name("web-chat-look");
  column->pack_start(*window, false, false);
  return column;
}

}  // namespace qv::channels
