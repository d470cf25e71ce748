#include "app/calls/center/calls_center_ui_agent_status.h"

#include <gtkmm/menu.h>
#include <gtkmm/menuitem.h>

#include "app/calls/center/calls_center_controller.h"
#include "app/calls/center/calls_center_history_texts.h"
#include "app/calls/center/calls_center_ui_call_back.h"
#include "app/calls/center/calls_center_state.h"
#include "app/calls/center/calls_center_ui_notice.h"
#include "app/ui_kit/ui_kit_blocks.h"
#include "app/ui_kit/ui_kit_hover.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_icons_tasks.h"
#include "app/ui_kit/ui_kit_menu_placement.h"
#include "app/ui_kit/ui_kit_painted_box.h"
#include "app/ui_kit/ui_kit_text.h"
#include "engine/toolkit/toolkit_lifetime.h"

namespace qv::calls {

using ui::translateText;

namespace {

// Where the menu's top-left corner goes from the chip's bottom-left one.
constexpr int kMenuShiftLeft = 120;
constexpr int kMenuDrop = 6;

bool agentBusy(const std::string& status) { return status == "on_call" || status == "ringing"; }

Gtk::Widget* dot(double side, ui::AppColor colour) {
  auto* box = Gtk::make_managed<ui::PaintedBox>(
      Gtk::ORIENTATION_HORIZONTAL, 0,
      [colour, side](const ui::AppPalette&) { return ui::BoxDecoration{colour, ui::status::clear, 0, side / 2}; });
  box->set_size_request(static_cast<int>(side), static_cast<int>(side));
  box->set_valign(Gtk::ALIGN_CENTER);
  return box;
}

struct StatusChoice {
  const char* value;
  std::string title;
  std::string line;
  ui::AppColor colour;
  bool enabled;
};

double numberIn(const Json& map, const char* key) {
  if (!map.is_object()) return 0;
  auto found = map.find(key);
  return found != map.end() && found->is_number() ? found->get<double>() : 0;
}

}  // namespace

std::pair<ui::AppColor, std::string> callCenterStatusLabel(const std::string& status) {
  if (status == "available" || status == "wrap_up") return {ui::status::success, translateText("Sẵn sàng")};
  if (status == "break") return {ui::status::waiting, translateText("Tạm nghỉ")};
  if (status == "ringing") return {ui::status::ringing, translateText("Đang đổ chuông")};
  if (status == "on_call") return {ui::status::alert, translateText("Đang gọi")};
  return {ui::status::idle, translateText("Không nhận cuộc gọi")};
}

AgentStatusMenu::AgentStatusMenu() { set_name("agent-status"); }

AgentStatusMenu::~AgentStatusMenu() = default;

Gtk::Menu* AgentStatusMenu::menu() const { return menu_ && menu_->get_visible() ? menu_.get() : nullptr; }

Gtk::Widget* AgentStatusMenu::build() {
  const CallCenterState state = watch(callCenterProvider);
  const auto [colour, label] = callCenterStatusLabel(state.agentStatus);
  const bool busy = agentBusy(state.agentStatus);
  auto* region = Gtk::make_managed<ui::HoverRegion>(label, AccessibleRole::pushButton, [this, busy] {
    if (busy) return;
    if (Gtk::Menu* shown = menu()) {
      shown->popdown();
    } else if (Gtk::Widget* chip = get_child()) {
      openMenu(*chip);
    }
  });
  region->set_name("agent-status-chip");
  region->set_halign(Gtk::ALIGN_END);
  region->set_valign(Gtk::ALIGN_CENTER);
  region->set_sensitive(!busy);
  auto* pill = Gtk::make_managed<ui::PaintedBox>(
      Gtk::ORIENTATION_HORIZONTAL, 6,
      [colour](const ui::AppPalette&) {
        return ui::BoxDecoration{colour.withOpacity(0.1), colour.withOpacity(0.35), 1, 20};
      },
      ui::Padding{10, 5, busy ? 12 : 8, 5});
  pill->content().pack_start(*dot(8, colour), false, false);
  Gtk::Label* text = ui::makeColouredText(label, 12.5, 500, colour);
  text->set_name("agent-status-label");
  pill->content().pack_start(*text, false, false);
  if (!busy) {
    Gtk::Label* arrow = ui::makeColouredIcon(ui::glyph::dropDown, 16, colour);
    arrow->set_name("agent-status-arrow");
    pill->content().pack_start(*arrow, false, false);
  }
  region->add(*pill);
  return region;
}

void AgentStatusMenu::openMenu(Gtk::Widget& chip) {
  const CallCenterState state = scope().read(callCenterProvider);
  const bool canReceive = state.permissions.is_object() && state.permissions.value("can_receive", Json()) == Json(true);
  const std::vector<StatusChoice> choices{
      {"available", translateText("Sẵn sàng"),
       canReceive ? translateText("Nhận cuộc gọi đến từ tổng đài") : translateText("Cần loại tài khoản \"NV tổng đài\""),
       ui::status::success, canReceive},
      {"break", translateText("Tạm nghỉ"), translateText("Tạm không nhận cuộc gọi đến"), ui::status::waiting, true},
      {"offline", translateText("Tắt"), translateText("Chỉ gọi ra"), ui::status::idle, true},
  };
  menu_ = std::make_unique<Gtk::Menu>();
  menu_->set_name("agent-status-menu");
  for (const StatusChoice& choice : choices) {
    const std::string value = choice.value;
    auto* entry = Gtk::make_managed<Gtk::MenuItem>();
    entry->get_style_context()->add_class("qv-menu-entry");
    entry->set_name("agent-status-" + value);
    entry->set_size_request(210, -1);
    entry->set_sensitive(choice.enabled);
    auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 10);
    row->set_margin_top(6);
    row->set_margin_bottom(6);
    Gtk::Widget* mark = dot(9, choice.colour);
    mark->set_valign(Gtk::ALIGN_START);
    mark->set_margin_top(5);
    row->pack_start(*mark, false, false);
    auto* lines = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 1);
    Gtk::Label* title = ui::makeText(choice.title, 13, 500, "qv-fg-text");
    title->set_xalign(0);
    lines->pack_start(*title, false, false);
    Gtk::Label* line = ui::makeWrappedText(choice.line, 11.5, 400, "qv-fg-muted", 2);
    line->set_xalign(0);
    line->set_name("agent-status-line-" + value);
    lines->pack_start(*line, false, false);
    row->pack_start(*lines, true, true);
    if (!choice.enabled) row->set_opacity(0.45);
    entry->add(*row);
    setAccessible(*entry, choice.title, AccessibleRole::menuItem, choice.line);
    entry->signal_activate().connect(whileAlive(*this, [this, value] { choose(value); }));
    menu_->append(*entry);
  }
  menu_->show_all();
  menu_->attach_to_widget(*this);
  ui::popupBelowAt(*menu_, chip, Gdk::Point(-kMenuShiftLeft, kMenuDrop));
}

void AgentStatusMenu::choose(const std::string& status) {
  auto controller = scope().read(callCenterControllerProvider);
  if (!controller) return;
  controller->setAgentStatus(status, whileAlive(*this, [this](std::optional<std::string> error) {
                               if (error) showCallCenterNotice(*this, *error);
                             }));
}

Gtk::Widget* TodayStatsCard::build() {
  const Json stats = watch(callCenterProvider).statsToday;
  auto* card = Gtk::make_managed<ui::PaintedBox>(Gtk::ORIENTATION_VERTICAL, 8, ui::surfaceCardLook(14),
                                                 ui::Padding{14, 12, 14, 12});
  card->set_name("today-stats-card");
  Gtk::Label* caption = ui::makeText(translateText("HÔM NAY"), 10.5, 500, "qv-fg-muted");
  ui::setFont(*caption, 10.5, 500, nullptr, 0.8);
  caption->set_xalign(0);
  card->content().pack_start(*caption, false, false);
  const double average = numberIn(stats, "avg_talk_sec");
  // The theme's colours by class, so a change of theme repaints them; the status ones are fixed.
  struct Cell {
    const char* name;
    std::string label;
    std::string value;
    std::optional<ui::AppColor> colour;
    const char* themeClass;
  };
  const std::vector<Cell> cells{
      {"total", translateText("Cuộc gọi"), callCountText(numberIn(stats, "total")), std::nullopt, "qv-fg-accent"},
      {"answered", translateText("Đã nghe"), callCountText(numberIn(stats, "answered")), ui::status::success, ""},
      {"missed", translateText("Nhỡ"), callCountText(numberIn(stats, "missed")), ui::status::alert, ""},
      {"average", translateText("TB/cuộc"), average > 0 ? callTalkTimeText(average) : "—", std::nullopt, "qv-fg-text"},
  };
  // Equal cells; each after the first starts with its divider.
  auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 0);
  row->set_homogeneous(true);
  for (std::size_t i = 0; i < cells.size(); ++i) {
    auto* slot = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 0);
    if (i > 0) {
      auto* divider = Gtk::make_managed<ui::PaintedBox>(
          Gtk::ORIENTATION_VERTICAL, 0,
          [](const ui::AppPalette& p) { return ui::BoxDecoration{p.border, ui::status::clear, 0, 0}; });
      divider->set_size_request(1, 26);
      divider->set_valign(Gtk::ALIGN_CENTER);
      slot->pack_start(*divider, false, false);
    }
    auto* cell = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 1);
    cell->set_name(std::string("today-") + cells[i].name);
    cell->set_halign(Gtk::ALIGN_CENTER);
    Gtk::Label* value = cells[i].colour ? ui::makeColouredText(cells[i].value, 16, 500, *cells[i].colour)
                                        : ui::makeText(cells[i].value, 16, 500, cells[i].themeClass, true);
    value->set_name(std::string("today-value-") + cells[i].name);
    cell->pack_start(*value, false, false);
    cell->pack_start(*ui::makeText(cells[i].label, 11, 400, "qv-fg-muted", true), false, false);
    slot->pack_start(*cell, true, true);
    row->pack_start(*slot, true, true);
  }
  card->content().pack_start(*row, false, false);
  return card;
}

}  // namespace qv::calls
