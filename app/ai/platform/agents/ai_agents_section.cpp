/*
 * Builds the agents section as one scrolling virtual list. build() watches the bootstrap and the
 * agent list, copies what it needs into the fields and lays out rows_: a header, then either one
 * state row or the card rows, then a footer. The list's callbacks read those fields when a row is
 * bound, and bindRow() fills the row's empty box from the matching row method. Fields and rows_
 * therefore have to be up to date before the list is reset.
 */
#include "app/ai/platform/agents/ai_agents_section.h"

#include <gtkmm/scrolledwindow.h>
#include <gtkmm/spinner.h>

#include "app/ai/platform/agents/agents_actions.h"
#include "app/ai/platform/agents/agents_card.h"
#include "app/ai/platform/agents/agents_editor.h"
#include "app/ai/platform/agents/agents_loader.h"
#include "app/ai/platform/agents/agents_rules.h"
#include "app/ai/platform/agents/agents_section.h"
#include "app/ai/platform/agents/ai_notice_panel.h"
#include "app/ai/platform/pieces/pieces_json_read.h"
#include "app/ai/platform/store/ai_store_section.h"
#include "app/channels/channels_state.h"
#include "app/core/core_translate.h"
#include "app/ui_kit/ui_kit_blocks.h"
#include "app/ui_kit/ui_kit_dialogs.h"
#include "app/ui_kit/ui_kit_hover.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_icons_agents.h"
#include "app/ui_kit/ui_kit_icons_ai.h"
#include "app/ui_kit/ui_kit_text.h"
#include "app/ui_kit/ui_kit_wrap_row.h"
#include "engine/toolkit/toolkit_accessible.h"
#include "engine/toolkit/toolkit_virtual_list.h"

namespace qv::ai {

using core::translateText;

namespace {

constexpr int kPhoneSide = 14;
constexpr int kWideSide = 28;

// Destroys the children rather than just removing them, so widgets from the row's last binding
// don't pile up. get_children() returns its own vector, which stays valid while the box empties.
void clearRow(Gtk::Box& box) {
  for (Gtk::Widget* child : box.get_children()) gtk_widget_destroy(child->gobj());
}

}  // namespace

Gtk::Widget* buildAiAgentsSection() { return Gtk::make_managed<AiAgentsSection>(); }

AiAgentsSection::AiAgentsSection() { setAccessible(*this, "AI Agent", AccessibleRole::panel); }

Gtk::Widget* AiAgentsSection::build() {
  const AiMapLoad boot = watch(aiAssistBootstrapProvider);
  // A bootstrap that carries an error counts as empty even if it still holds a value, so the
  // managing buttons disappear until it loads properly.
  bootstrap_ = boot.value && !boot.error ? *boot.value : Json::object();
  canManage_ = canManageAgents(bootstrap_);
  const AiMapListLoad load = watch(aiAgentsProvider);
  // True only before any outcome: neither a list nor an error has arrived yet.
  firstLoad_ = !load.value && !load.error;
  // An error is kept only when there is no list to show; a failed reload over an existing list
  // leaves the cards in place without a message.
  error_ = load.value ? std::nullopt : load.error;
  agents_ = load.value.value_or(std::vector<Json>{});
  side_ = ui::isPhoneLayout(*this) ? kPhoneSide : kWideSide;
  // The side margins are added to the limits so that the cards themselves get 1080 or 720 px,
  // three or two times 360. With 28 px sides, three columns start at 1136 px and two at 776 px.
  columns_ = widthAtLeast(1080 + 2 * side_) ? 3 : widthAtLeast(720 + 2 * side_) ? 2 : 1;

  rows_.clear();
  rows_.push_back({RowKind::header});
  if (agents_.empty()) {
    rows_.push_back({RowKind::state});
  } else {
    // Each row stores just the index of its first agent. Seven agents in 3 columns give rows
    // starting at 0, 3 and 6.
    for (std::size_t first = 0; first < agents_.size(); first += static_cast<std::size_t>(columns_)) {
      rows_.push_back({RowKind::cards, first});
    }
  }
  rows_.push_back({RowKind::footer});

  // The callbacks capture this and look rows_ up by index on each call instead of holding a copy,
  // so they follow every later build. The builder also sets list_, which the reset below relies
  // on.
  auto& scroller = keyedRoot<Gtk::ScrolledWindow>("scroller", [this] {
    auto* scroll = Gtk::make_managed<Gtk::ScrolledWindow>();
    scroll->set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
    VirtualListRows rows;
    rows.kindOf = [this](std::size_t i) { return i < rows_.size() ? static_cast<int>(rows_[i].kind) : 0; };
    // Every kind starts as the same empty vertical box; bindRow() depends on that for its cast.
    rows.create = [](int) {
      auto* box = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
      return box;
    };
    rows.bind = [this](Gtk::Widget& widget, std::size_t i) { bindRow(widget, i); };
    // Rough heights in pixels for each kind; 48 covers an index past the end.
    rows.estimateHeight = [this](std::size_t i) {
      if (i >= rows_.size()) return 48;
      switch (rows_[i].kind) {
        case RowKind::header:
          return 130;
        case RowKind::cards:
          return 190;
        default:
          return 90;
      }
    };
    // The column count is part of a card row's id because the same first agent heads a different
    // set of cards when the columns change: "agent:42:2" becomes "agent:42:3". Other kinds occur
    // once per list, so their number is enough, such as "row:0" for the header.
    rows.idOf = [this](std::size_t i) {
      if (i >= rows_.size()) return std::string();
      const Row& row = rows_[i];
      return row.kind == RowKind::cards && row.first < agents_.size()
                 ? "agent:" + memberText(agents_[row.first], "id") + ":" + std::to_string(columns_)
                 : "row:" + std::to_string(static_cast<int>(row.kind));
    };
    list_ = Gtk::make_managed<VirtualList>(rows_.size(), rows);
    list_->setAccessibleName(translateText("Danh sách agent"));
    scroll->add(*list_);
    return scroll;
  });
  // Comes after rows_ and agents_ are replaced, since the list's callbacks read both.
  list_->reset(rows_.size());
  return &scroller;
}

// A box can be bound more than once, so it is emptied before anything else; an index past the end
// leaves it empty. The side margin is set here for all kinds, which keeps the row methods free of
// it.
void AiAgentsSection::bindRow(Gtk::Widget& widget, std::size_t index) {
  auto& box = static_cast<Gtk::Box&>(widget);
  clearRow(box);
  if (index >= rows_.size()) return;
  const Row& row = rows_[index];
  Gtk::Widget* content = nullptr;
  switch (row.kind) {
    case RowKind::header:
      content = headerRow();
      break;
    case RowKind::state:
      content = stateRow();
      break;
    case RowKind::cards:
      content = cardsRow(row.first);
      break;
    case RowKind::footer:
      content = footerRow();
      break;
  }
  content->set_margin_start(side_);
  content->set_margin_end(side_);
  box.pack_start(*content, false, false);
  box.show_all();
}

Gtk::Widget* AiAgentsSection::headerRow() {
  auto* box = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  box->set_margin_top(18);
  auto* heading = ui::makeText("AI Agent", 18, 500, "qv-fg-text");
  heading->set_xalign(0);
  setAccessibleRole(*heading, AccessibleRole::heading);
  box->pack_start(*heading, false, false);
  auto* intro = ui::makeWrappedText(
      "Mỗi agent một vai trò (bán hàng, chăm sóc, hỗ trợ…) với persona, kho tri thức và công cụ riêng. Kênh chat tự "
      "chọn agent theo tình trạng khách và ý định câu hỏi.",
      12.5, 400, "qv-fg-muted", 4);
  intro->set_xalign(0);
  intro->set_margin_top(2);
  box->pack_start(*intro, false, false);
  auto* buttons = Gtk::make_managed<ui::WrapRow>(8, 8);
  buttons->set_margin_top(12);
  // The click handlers hold their own copy, so they pass on the bootstrap this row was built with
  // even after a later build replaces bootstrap_.
  const Json bootstrap = bootstrap_;
  // Creating needs the managing right; the routing test and the trial chat below are offered
  // without it.
  if (canManage_) {
    buttons->add(*ui::buildCompactActionButton(
        translateText("Tạo agent"), [this, bootstrap] { openAgentEditor(*this, bootstrap); }, true, ui::glyph::add));
    buttons->add(*ui::buildCompactActionButton(
        translateText("Từ mẫu"), [this, bootstrap] { showAgentTemplateDialog(*this, bootstrap); }, false,
        ui::glyph::agentTemplate));
  }
  buttons->add(*ui::buildCompactActionButton(
      translateText("Kiểm thử: agent nào trả lời?"), [this, bootstrap] { openAgentRoutingTest(*this, bootstrap); },
      false, ui::glyph::agentRouting));
  buttons->add(*ui::buildCompactActionButton(
      translateText("Chat thử với agent"), [this] { selectAiHubSection(*this, "chat"); }, false,
      ui::glyph::agentChatTest));
  box->pack_start(*buttons, false, false);
  box->set_margin_bottom(16);
  return box;
}

// Used only while there are no agents. The order decides what is shown: a spinner before the first
// outcome, then the error, and the empty notice once a list has arrived with nothing in it.
Gtk::Widget* AiAgentsSection::stateRow() {
  if (firstLoad_) {
    auto* spinner = Gtk::make_managed<Gtk::Spinner>();
    spinner->start();
    spinner->set_size_request(24, 24);
    spinner->set_margin_top(30);
    spinner->set_margin_bottom(30);
    spinner->set_halign(Gtk::ALIGN_CENTER);
    return spinner;
  }
  if (error_) return buildAiNoticePanel(ui::glyph::warning, translateText("Không tải được agent"), *error_);
  // Stays null without the managing right, so the empty notice is built with no button to offer.
  Gtk::Widget* action = nullptr;
  if (canManage_) {
    const Json bootstrap = bootstrap_;
    action = ui::buildCompactActionButton(
        translateText("Tạo từ mẫu"), [this, bootstrap] { showAgentTemplateDialog(*this, bootstrap); }, true);
  }
  return buildAiNoticePanel(ui::glyph::aiAgent, translateText("Chưa có AI Agent"),
                            translateText("Tạo từ mẫu (Sales, Support, After-sale…) rồi gắn kho tri thức và kênh áp dụng."),
                            action);
}

// Columns without an agent get an empty box. As the row is homogeneous, the cards of a short last
// row keep the width of those above: with 7 agents in 3 columns, the row starting at 6 has one
// card and two empty boxes.
Gtk::Widget* AiAgentsSection::cardsRow(std::size_t first) {
  auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, kAgentCardGap);
  row->set_homogeneous(true);
  row->set_margin_bottom(kAgentCardGap);
  const Json bootstrap = bootstrap_;
  for (int c = 0; c < columns_; ++c) {
    const std::size_t i = first + static_cast<std::size_t>(c);
    if (i >= agents_.size()) {
      row->pack_start(*Gtk::make_managed<Gtk::Box>(), true, true);
      continue;
    }
    // Copied per card because agents_ is replaced on every build, while the handlers may run
    // later.
    const Json agent = agents_[i];
    AgentCardActions actions;
    // The editor is given only the id, whereas switching and deleting pass the whole agent map.
    actions.onEdit = [this, bootstrap, agent] { openAgentEditor(*this, bootstrap, memberText(agent, "id")); };
    actions.onToggle = [this, agent](bool on) { toggleAgent(*this, agent, on); };
    actions.onDelete = [this, agent] { deleteAgent(*this, agent); };
    row->pack_start(*Gtk::make_managed<AgentCard>(agent, canManage_, std::move(actions)), true, true);
  }
  return row;
}

Gtk::Widget* AiAgentsSection::footerRow() {
  auto* box = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  box->set_margin_top(agents_.empty() ? 20 : 20 - kAgentCardGap);  // the last card row keeps its gap below
  box->set_margin_bottom(28);
  auto* hint = ui::makeWrappedText(
      translateText("Bật \"MCP\" trong cấu hình AI của từng kênh thì agent mới được gọi công cụ (tra đơn, tồn kho…). "
                    "Hoạt động thật của agent xem ở \"Duyệt câu trả lời AI\"."),
      12, 400, "qv-fg-muted", 4);
  ui::setLineHeight(*hint, 1.4);
  hint->set_xalign(0);
  box->pack_start(*hint, false, false);
  const std::string linkText = translateText("Cấu hình AI cho kênh chat →");
  auto* link = Gtk::make_managed<ui::HoverRegion>(linkText, AccessibleRole::link, [this] {
    // The scope is looked up at the click; if none is found, the link does nothing.
    if (Scope* scope = findScope()) scope->set(channels::channelsSectionProvider, "channels");
  });
  link->add(*ui::makeText(linkText, 12.5, 500, "qv-fg-accent"));
  link->set_halign(Gtk::ALIGN_START);
  link->set_margin_top(4);
  box->pack_start(*link, false, false);
  return box;
}

}  // namespace qv::ai
