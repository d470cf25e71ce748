/*
 * Builds the widgets of one agent card from the agent's JSON in a single pass: head row, persona
 * excerpt, chips, edit button. The constructor reads what it shows and keeps no reference to the
 * JSON, so a changed agent needs a new card. What the user does leaves through three callbacks,
 * shared by the switch, the menu and the lower button. Without the right to manage, those controls
 * are not built at all and the card only displays.
 */
#include "app/ai/platform/agents/agents_card.h"

#include <gtkmm/button.h>
#include <gtkmm/label.h>

#include "app/ai/platform/pieces/pieces_agent_roles.h"
#include "app/ai/platform/pieces/pieces_json_read.h"
#include "app/core/core_translate.h"
#include "app/ui_kit/ui_kit_blocks.h"
#include "app/ui_kit/ui_kit_controls.h"
#include "app/ui_kit/ui_kit_entry_menu.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_icons_agents.h"
#include "app/ui_kit/ui_kit_icons_ai.h"
#include "app/ui_kit/ui_kit_text.h"
#include "app/ui_kit/ui_kit_wrap_row.h"
#include "engine/toolkit/toolkit_accessible.h"

namespace qv::ai {

using core::translateText;

namespace {

constexpr int kTileSize = 36;

// The agent glyph on a tinted square: the accent when the agent is on, muted otherwise.
Gtk::Widget* agentTile(bool active) {
  // The tint is picked inside the painter from the palette it is handed, so no colour is stored
  // here; only the flag is captured.
  auto* tile = Gtk::make_managed<ui::PaintedBox>(
      Gtk::ORIENTATION_HORIZONTAL, 0,
      [active](const ui::AppPalette& p) {
        const ui::AppColor tint = active ? p.accent : p.muted;
        return ui::BoxDecoration{tint.withOpacity(0.14), tint.withOpacity(0), 0, 10};
      });
  tile->set_size_request(kTileSize, kTileSize);
  tile->set_valign(Gtk::ALIGN_CENTER);
  // The glyph is coloured by a style class, not by the painter, so the on/off choice is made a
  // second time and has to agree with the tint above.
  auto* glyph = ui::makeIcon(ui::glyph::aiAgent, 18, active ? "qv-fg-accent" : "qv-fg-muted");
  glyph->set_halign(Gtk::ALIGN_CENTER);
  glyph->set_valign(Gtk::ALIGN_CENTER);
  tile->content().pack_start(*glyph, true, true);
  return tile;
}

}  // namespace

char32_t agentChipGlyph(AgentChip::Kind kind) {
  switch (kind) {
    case AgentChip::Kind::channel:
      return ui::glyph::agentChannel;
    case AgentChip::Kind::ai:
      return ui::glyph::agentProvider;
    case AgentChip::Kind::knowledge:
      return ui::glyph::knowledge;
    case AgentChip::Kind::tools:
      return ui::glyph::agentTools;
    case AgentChip::Kind::priority:
      return ui::glyph::agentPriority;
    case AgentChip::Kind::answers:
      return ui::glyph::aiReview;
  }
  // Reached only by a value outside the cases above; without it such a value would run off the end
  // of a non-void function, which is undefined.
  return ui::glyph::agentTools;
}

// The painter captures this because panelDecoration works from the chip widget itself, not only
// from the palette.
AgentInfoChip::AgentInfoChip(const std::string& text, char32_t glyph)
    : ui::PaintedBox(
          Gtk::ORIENTATION_HORIZONTAL, 4,
          [this](const ui::AppPalette&) { return ui::panelDecoration(*this, 6); }, ui::Padding{7, 3, 7, 3}) {
  set_halign(Gtk::ALIGN_START);
  content().pack_start(*ui::makeIcon(glyph, 11, "qv-fg-muted"), false, false);
  content().pack_start(*ui::makeText(text, 11, 400, "qv-fg-muted"), false, false);
  setAccessible(*this, text, AccessibleRole::label);
}

AgentCard::AgentCard(const Json& agent, bool canManage, AgentCardActions actions)
    : AiCard(ui::Padding{16, 14, 12, 14}) {
  // The handlers below outlive this constructor, so they hold the callbacks through one shared
  // copy that goes with the last of them.
  auto shared = std::make_shared<AgentCardActions>(std::move(actions));
  const bool active = agentIsActive(agent);
  const std::string name = memberText(agent, "name");
  setAccessible(*this, name, AccessibleRole::panel);

  auto* head = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 10);
  head->pack_start(*agentTile(active), false, false);
  auto* titles = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 1);
  titles->set_valign(Gtk::ALIGN_CENTER);
  auto* title = ui::makeText(name, 14, 500, "qv-fg-text", true);
  title->set_xalign(0);
  auto* role = ui::makeText(AgentRoleTemplates::label(memberText(agent, "role")), 11.5, 400, "qv-fg-muted", true);
  role->set_xalign(0);
  titles->pack_start(*title, false, false);
  titles->pack_start(*role, false, false);
  head->pack_start(*titles, true, true);
  if (canManage) {
    // A caller may leave a callback unset, and calling an empty std::function throws, so each
    // handler tests its own before the call.
    auto* toggle = Gtk::make_managed<ui::CompactSwitch>(
        active, [shared](bool on) { if (shared->onToggle) shared->onToggle(on); }, std::nullopt,
        translateText("Đang bật"));
    toggle->set_valign(Gtk::ALIGN_CENTER);
    head->pack_start(*toggle, false, false);
    Gtk::Button* menu = ui::buildActionMenuButton(
        [] {
          return std::vector<ui::MenuEntry>{{"edit", ui::glyph::edit, translateText("Sửa")},
                                            {"delete", ui::glyph::trash, translateText("Xoá"), true}};
        },
        [shared](const std::string& key) {
          // A key other than "edit" falls to the delete branch, which fits the two entries built
          // above; a third entry needs a branch of its own before it.
          if (key == "edit") {
            if (shared->onEdit) shared->onEdit();
          } else if (shared->onDelete) {
            shared->onDelete();
          }
        });
    head->pack_start(*menu, false, false);
  }
  content().pack_start(*head, false, false);

  const std::string preview = memberText(agent, "persona_preview");
  // An agent without an excerpt gets no label here, so no blank gap opens between the head and the
  // chips.
  if (!preview.empty()) {
    auto* text = ui::makeWrappedText(preview, 12.5, 400, "qv-fg-text", 3);
    ui::setLineHeight(*text, 1.4);
    text->set_xalign(0);
    text->set_margin_top(10);
    content().pack_start(*text, false, false);
  }

  auto* chips = Gtk::make_managed<ui::WrapRow>(6, 4);
  chips->set_margin_top(10);
  for (const AgentChip& chip : agentChips(agent)) {
    chips->add(*Gtk::make_managed<AgentInfoChip>(chip.text, agentChipGlyph(chip.kind)));
  }
  content().pack_start(*chips, false, false);

  if (canManage) {
    auto* edit = Gtk::make_managed<Gtk::Button>(translateText("Sửa cấu hình"));
    edit->set_relief(Gtk::RELIEF_NONE);
    edit->set_halign(Gtk::ALIGN_END);
    edit->set_margin_top(10);
    edit->signal_clicked().connect([shared] { if (shared->onEdit) shared->onEdit(); });
    content().pack_start(*edit, false, false);
  }
}

}  // namespace qv::ai
