#include "app/channels/channels_ui_list_header.h"

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/label.h>

#include "app/channels/channels_list.h"
#include "app/channels/channels_ui_connect_dialog.h"
#include "app/channels/channels_ui_section_switch.h"
#include "app/ui_kit/ui_kit_dialogs.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_icons_tasks.h"
#include "app/ui_kit/ui_kit_text.h"
#include "app/ui_kit/ui_kit_window_width.h"
#include "engine/toolkit/toolkit_accessible.h"

namespace qv::channels {

using ui::translateText;

namespace {

Gtk::Button* buildAddButton(Gtk::Widget& context, bool iconOnly) {
  const std::string label = translateText("Thêm kết nối");
  auto* button = Gtk::make_managed<Gtk::Button>();
  auto* content = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 6);
  content->pack_start(*ui::makeIcon(ui::glyph::add, 16, "qv-fg-white"), false, false);
  if (!iconOnly) content->pack_start(*ui::makeText(label, 13, 600, "qv-fg-white"), false, false);
  button->add(*content);
  auto style = button->get_style_context();
  style->add_class("qv-compact-action");
  style->add_class("qv-filled");
  style->add_class("suggested-action");
  if (iconOnly) button->set_tooltip_text(label);
  button->set_valign(Gtk::ALIGN_CENTER);
  button->set_name("channels-add-connection");
  setAccessible(*button, label, AccessibleRole::pushButton);
  button->signal_clicked().connect([&context] { showChannelConnectDialog(context, "pending"); });
  return button;
}

}  // namespace

ChannelListHeader::ChannelListHeader()
    : notPhone_(std::make_unique<ui::WindowWidthWatch>(*this, ui::kPhoneLayoutBelowWidth)) {
  set_name("channel-list-header");
}

ChannelListHeader::~ChannelListHeader() = default;

Gtk::Widget* ChannelListHeader::build() {
  const bool phone = !watch(notPhone_->atLeast());
  auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 10);
  auto* titles = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 4);
  auto* title = ui::makeText(translateText("Kênh kết nối"), 22, 700, "qv-fg-text", true);
  title->set_xalign(0);
  setAccessibleRole(*title, AccessibleRole::heading);
  titles->pack_start(*title, false, false);
  auto* about = ui::makeText(translateText("Kết nối Zalo, Facebook, Telegram, Website… và cấu hình AI trả lời tự động, "
                                           "người phụ trách cho từng kênh"),
                             13, 400, "qv-fg-muted");
  about->set_xalign(0);
  about->set_line_wrap(true);
  about->set_line_wrap_mode(Pango::WRAP_WORD_CHAR);
  about->set_ellipsize(Pango::ELLIPSIZE_END);
  about->set_lines(phone ? 2 : 3);
  about->set_max_width_chars(1);  // wraps to the room it gets, not to its natural length
  titles->pack_start(*about, false, false);
  titles->set_valign(Gtk::ALIGN_CENTER);
  row->pack_start(*titles, true, true);

  auto* actions = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 10);
  auto* reload = ui::makeIconButton(ui::glyph::refresh, 18, translateText("Làm mới"));
  reload->set_valign(Gtk::ALIGN_CENTER);
  reload->set_name("channels-reload");
  reload->signal_clicked().connect([this] { reloadChannelList(scope()); });
  actions->pack_start(*reload, false, false);
  actions->pack_start(*Gtk::make_managed<ChannelsSectionSwitch>(), false, false);
  actions->pack_start(*buildAddButton(*this, phone), false, false);
  if (widthAtLeast(kChannelHeaderOneLineWidth)) {
    row->pack_start(*actions, false, false);
    return row;
  }
  auto* stacked = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 10);
  stacked->pack_start(*row, false, false);
  actions->set_halign(Gtk::ALIGN_START);
  stacked->pack_start(*actions, false, false);
  return stacked;
}

}  // namespace qv::channels
