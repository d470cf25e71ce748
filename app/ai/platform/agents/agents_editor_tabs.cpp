/*
 * Builds the three tab pages and the side panel of the agent editor from the current
 * AgentEditState. Widgets hold no state of their own that matters: each handler writes straight
 * into the editor's state by reference, so the editor must outlive the widgets. Drop-downs, chips,
 * the switch and the tool buttons write first and then call rebuild, since the new widgets are
 * drawn from the state. Text fields and the provider picker only write, so typing does not replace
 * the field under the cursor. Nothing is checked or sent here; numbers and intents remain text
 * until the save.
 */
#include "app/ai/platform/agents/agents_editor_tabs.h"

#include <gtkmm/button.h>
#include <gtkmm/label.h>

#include <algorithm>
#include <cctype>

#include "app/ai/platform/shared/ai_shared_provider_picker.h"
#include "app/ai/platform/pieces/pieces_json_read.h"
#include "app/core/core_translate.h"
#include "app/ui_kit/ui_kit_drawn_chip.h"
#include "app/ui_kit/ui_kit_form.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_icons_agents.h"
#include "app/ui_kit/ui_kit_text.h"
#include "app/ui_kit/ui_kit_wrap_row.h"

namespace qv::ai {

using core::translateText;

namespace {

constexpr int kChipGap = 6;
constexpr int kPairGap = 12;
// Two drop-downs or fields side by side need this much.
constexpr int kPairMinWidth = 320;
constexpr int kSidePickerLabelWidth = 170;
// An example persona's given name for the hints.
constexpr const char* kExampleName = "Lan";

// The body's scroller asks for its content's least width: that is the width the tab takes.
Gtk::Box* tabColumn(const AgentEditor& editor) {
  auto* box = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  // Only the width is fixed; -1 leaves the height to the content.
  box->set_size_request(editor.bodyWidth, -1);
  return box;
}

// Two fields sharing the width, 12 px apart; under each other in a tab too narrow for two.
Gtk::Widget* sideBySide(const AgentEditor& editor, Gtk::Widget* left, Gtk::Widget* right) {
  // A body of 480 puts the two next to each other; one of 272 is under the limit of 320 and stacks
  // them.
  const bool room = editor.bodyWidth >= kPairMinWidth;
  auto* row = Gtk::make_managed<Gtk::Box>(room ? Gtk::ORIENTATION_HORIZONTAL : Gtk::ORIENTATION_VERTICAL, kPairGap);
  // Equal shares are wanted only across the width; stacked, they would force both fields to the
  // height of the taller one.
  row->set_homogeneous(room);
  row->pack_start(*left, true, true);
  row->pack_start(*right, true, true);
  return row;
}

void addRow(Gtk::Box& box, Gtk::Widget* widget) { box.pack_start(*widget, false, false); }

// A one-line field over text, which follows every keystroke.
Gtk::Widget* textField(std::string& text, const std::string& label, const std::string& hint,
                       const std::optional<std::string>& help = std::nullopt, bool required = false) {
  ui::FormTextFieldOptions options;
  options.hint = hint;
  options.help = help;
  options.required = required;
  auto* entry = Gtk::make_managed<Gtk::Entry>();
  // Narrow at least: the form shares a narrow window with the side panel.
  entry->set_width_chars(4);
  // Filled before the signal is connected, so the first text does not run the handler that writes
  // it back.
  entry->set_text(text);
  // The handler keeps a reference, not a copy: text has to be a member of the editor's state or
  // something else that outlives the entry.
  entry->signal_changed().connect([entry, &text] { text = entry->get_text(); });
  return ui::buildFormTextField(*entry, label, options);
}

// Makes the value and label pairs for a drop-down in list order. Values are read in text form,
// which is how the state keeps the chosen role, tone and channel, so the two can be compared.
std::vector<ui::FormOption> optionsOf(const std::vector<Json>& maps, const char* valueKey, const char* labelKey) {
  std::vector<ui::FormOption> options;
  for (const Json& map : maps) options.emplace_back(memberText(map, valueKey), memberText(map, labelKey));
  return options;
}

// A chip that adds its value to the set when chosen and takes it out when chosen again.
Gtk::Widget* setChip(std::vector<std::string>& set, const std::string& value, const std::string& label,
                     const std::function<void()>& rebuild, std::optional<char32_t> glyph = std::nullopt) {
  // The chip's look and its click both come from this one reading. A click sets the opposite, and
  // the rebuild that follows makes a new chip with a new reading, so on is never updated in place.
  const bool on = hasMember(set, value);
  return Gtk::make_managed<ui::DrawnToggleChip>(
      label, on,
      [&set, value, on, rebuild] {
        setMember(set, value, !on);
        rebuild();
      },
      glyph);
}

// Returned as a plain Widget so that addRow takes it directly; callers that fill it cast it back
// to Container first.
Gtk::Widget* chipWrap() { return Gtk::make_managed<ui::WrapRow>(kChipGap, kChipGap); }

std::string upperCase(std::string text) {
  // toupper needs a value in the range of unsigned char, and a byte of a UTF-8 letter can be
  // negative as a plain char, hence the parameter type. The change is made byte by byte, so the
  // text keeps its length.
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::toupper(c); });
  return text;
}

// Lays out the texts that describe how the agent speaks. The role and tone lists come from the
// bootstrap; a role or tone already in the state is passed on as the chosen value whether or not
// the list has it.
Gtk::Widget* personaTab(AgentEditor& editor, const std::function<void()>& rebuild) {
  AgentEditState& state = editor.state;
  auto* box = tabColumn(editor);
  addRow(*box, textField(state.name, translateText("Tên agent"),
                      translateText("VD: {p} — tư vấn bán hàng", {{"p", kExampleName}}), std::nullopt, true));
  addRow(*box, ui::buildFormGap());
  addRow(*box, sideBySide(editor, ui::buildFormDropdown(translateText("Vai trò"), state.role, optionsOf(state.roles, "value", "label"),
                                       [&state, rebuild](const std::string& v) {
                                         // Stored before the rebuild, or the new drop-down would
                                         // be drawn with the old role.
                                         state.role = v;
                                         rebuild();
                                       }),
                 ui::buildFormDropdown(translateText("Giọng điệu"), state.tone, optionsOf(state.tones, "value", "label"),
                                       [&state, rebuild](const std::string& v) {
                                         state.tone = v;
                                         rebuild();
                                       })));
  addRow(*box, ui::buildFormGap());
  addRow(*box, textField(state.description, translateText("Mô tả ngắn (nội bộ)"), translateText("Agent này dùng cho việc gì")));
  addRow(*box, ui::buildFormGap());
  // The {shop} placeholder is replaced by its own name, so the hint shows the braces literally as
  // part of the example, while {p} becomes a given name.
  addRow(*box, buildAgentTextArea(
                state.persona, translateText("Persona — tự xưng, văn phong"),
                translateText("VD: Mình là {p}, nhân viên tư vấn của {shop}. Xưng \"mình\", gọi khách \"anh/chị\"…",
                              {{"p", kExampleName}, {"shop", "{shop}"}}),
                4));
  addRow(*box, ui::buildFormGap());
  addRow(*box, buildAgentTextArea(state.goals, translateText("Mục tiêu cụ thể"),
                               translateText("VD: Hỏi nhu cầu → gợi ý 2-3 sản phẩm → xin SĐT / chốt đơn"), 3));
  addRow(*box, ui::buildFormGap());
  addRow(*box, buildAgentTextArea(state.extraSystem, translateText("Hướng dẫn thêm (system prompt mở rộng)"),
                               translateText("Quy tắc, điều cấm, cách xử lý tình huống…"), 3));
  return box;
}

// Lays out what weighs in when an agent is chosen for a customer. Only the customer state chips
// rebuild the form; the three text fields just follow the typing.
Gtk::Widget* routingTab(AgentEditor& editor, const std::function<void()>& rebuild) {
  AgentEditState& state = editor.state;
  auto* box = tabColumn(editor);
  auto* intro = ui::makeWrappedText(
      translateText("Khi nào agent này được chọn trả lời khách (so với các agent khác cùng kênh)."), 12.5, 400,
      "qv-fg-muted", 4);
  ui::setLineHeight(*intro, 1.4);
  intro->set_xalign(0);
  addRow(*box, intro);
  addRow(*box, ui::buildFormGap());
  addRow(*box, Gtk::make_managed<ui::FieldLabel>(translateText("Tình trạng khách ưu tiên")));
  auto* states = chipWrap();
  // The chips come from the bootstrap's options, not from the agent, so a state the agent holds
  // that is not offered gets no chip but stays in the set and is saved again.
  for (const Json& option : state.customerStateOptions) {
    static_cast<Gtk::Container*>(states)->add(
        *setChip(state.customerStates, memberText(option, "value"), memberText(option, "label"), rebuild));
  }
  addRow(*box, states);
  addRow(*box, ui::buildFormGap());
  // One free text for the whole list: splitIntents cuts it at the commas on saving, so a trailing
  // comma while typing does no harm.
  addRow(*box, textField(state.intents, translateText("Từ khoá ý định (phân cách dấu phẩy)"),
                      translateText("báo giá, bảo hành, đổi trả, giao hàng…"),
                      translateText("Câu khách có từ khoá này → agent được cộng điểm.")));
  addRow(*box, ui::buildFormGap());
  // The hints 50 and 60 are also what agentSaveFields sends when a field is left blank or is not a
  // whole number. A typed 0 is kept, which the help line for the minutes relies on.
  addRow(*box, sideBySide(editor, textField(state.priority, translateText("Ưu tiên (0–100)"), "50",
                           translateText("Cao thắng khi nhiều agent cùng hợp.")),
                 textField(state.stickyMinutes, translateText("Giữ agent (phút)"), "60",
                           translateText("0 = mỗi tin chọn lại."))));
  return box;
}

// Lays out the knowledge bases and then the tools by module. Both are sets in the state, but an
// empty one means something different for tools: every tool is allowed, so taking out the last
// chosen chip widens the choice to all.
Gtk::Widget* toolsTab(AgentEditor& editor, const std::function<void()>& rebuild) {
  AgentEditState& state = editor.state;
  auto* box = tabColumn(editor);
  addRow(*box, Gtk::make_managed<ui::FieldLabel>(translateText("Kho tri thức (RAG)")));
  if (state.knowledgeBases.empty()) {
    addRow(*box, ui::buildFormHelpText(translateText("Chưa có kho tri thức — tạo trên web (Kho tri thức).")));
  } else {
    auto* bases = chipWrap();
    for (const Json& base : state.knowledgeBases) {
      // Comparing with true as JSON accepts only a real boolean; a missing key yields null, which
      // is not equal, and the mark is left off.
      const std::string label = memberText(base, "name") + (base.value("is_default", Json()) == true ? " · mặc định" : "");
      // The id is taken in text form, as textSet does on loading, so a numeric id such as 7
      // matches the stored "7" and its chip shows as chosen.
      static_cast<Gtk::Container*>(bases)->add(*setChip(state.knowledgeBaseIds, memberText(base, "id"), label, rebuild));
    }
    addRow(*box, bases);
  }
  addRow(*box, ui::buildFormGap());
  auto* head = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 4);
  head->pack_start(*Gtk::make_managed<ui::FieldLabel>(translateText("Công cụ được phép (MCP)")), true, true);
  auto* every = Gtk::make_managed<Gtk::Button>(translateText("Mọi công cụ"));
  every->set_relief(Gtk::RELIEF_NONE);
  every->signal_clicked().connect([&state, rebuild] {
    // Emptying the set is how every tool is allowed; no list of all names is stored, so the choice
    // is not tied to the tools listed now.
    state.allowedTools.clear();
    rebuild();
  });
  auto* readOnly = Gtk::make_managed<Gtk::Button>(translateText("Chỉ đọc"));
  readOnly->set_relief(Gtk::RELIEF_NONE);
  // Kept in step with allowReadToolsOnly, which changes nothing when there are no reading tools;
  // the button is then greyed out instead of doing nothing.
  readOnly->set_sensitive(!readOnlyToolNames(state).empty());
  readOnly->signal_clicked().connect([&state, rebuild] {
    allowReadToolsOnly(state);
    rebuild();
  });
  head->pack_start(*every, false, false);
  head->pack_start(*readOnly, false, false);
  addRow(*box, head);
  // The line is worked out anew on each build, so it switches between the "all tools" text and the
  // count as soon as a chip has called rebuild. The count is the size of the set, like the one in
  // the tab's badge.
  addRow(*box, ui::buildFormHelpText(
                state.allowedTools.empty()
                    ? translateText("Không chọn gì = dùng mọi công cụ kênh cho phép. Công cụ ghi (tạo đơn, đổi trạng "
                                    "thái…) nên cân nhắc.")
                    : translateText("Đã chọn {length} công cụ.", {{"length", std::to_string(state.allowedTools.size())}})));
  // The groups were formed once when the state was made, so their order does not change while the
  // editor is open.
  for (const AgentToolGroup& group : state.toolGroups) {
    auto* caption = ui::makeText(upperCase(group.module), 10.5, 600, "qv-fg-muted");
    caption->set_xalign(0);
    caption->set_margin_top(8);
    caption->set_margin_bottom(4);
    addRow(*box, caption);
    auto* tools = chipWrap();
    for (const Json& tool : group.tools) {
      // Any action other than "read", a missing one included, gets the edit glyph, so a tool is
      // marked as reading only when its data says so.
      const bool reads = memberText(tool, "action") == "read";
      // The set holds the tool's name, which is what the save sends and what readOnlyToolNames
      // collects; the label is only for display.
      static_cast<Gtk::Container*>(tools)->add(*setChip(state.allowedTools, memberText(tool, "name"),
                                                        memberText(tool, "label"), rebuild,
                                                        reads ? ui::glyph::agentView : ui::glyph::agentEdit));
    }
    addRow(*box, tools);
  }
  return box;
}

}  // namespace

// Builds just the page of the current tab, so the fields of the other two do not exist meanwhile
// and their texts live in the state alone. An index other than 1 or 2 gives the persona page.
Gtk::Widget* buildAgentTab(AgentEditor& editor, const std::function<void()>& rebuild) {
  switch (editor.state.tab) {
    case 1:
      return routingTab(editor, rebuild);
    case 2:
      return toolsTab(editor, rebuild);
    default:
      return personaTab(editor, rebuild);
  }
}

// Takes no notice of the tab: it edits the settings that hold for the whole agent, in the same
// state as the pages.
Gtk::Widget* buildAgentSidePanel(AgentEditor& editor, const std::function<void()>& rebuild) {
  AgentEditState& state = editor.state;
  auto* box = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  addRow(*box, ui::buildFormSwitchRow(translateText("Đang bật"), state.active,
                                   [&state, rebuild](bool on) {
                                     state.active = on;
                                     rebuild();
                                   },
                                   std::nullopt, translateText("Tắt = không được chọn trả lời")));
  addRow(*box, ui::buildFormGap());
  // The entry for all channels is put first by hand because the bootstrap lists only real
  // channels; its value is the one a new agent's channelId starts with, so it is the choice shown
  // then.
  std::vector<ui::FormOption> channels{{"", translateText("Mọi kênh (global)")}};
  for (const ui::FormOption& option : optionsOf(state.channels, "id", "name")) channels.push_back(option);
  addRow(*box, ui::buildFormDropdown(translateText("Kênh áp dụng"), state.channelId, channels,
                                  [&state, rebuild](const std::string& id) {
                                    state.channelId = id;
                                    rebuild();
                                  }));
  addRow(*box, ui::buildFormGap());
  addRow(*box, Gtk::make_managed<ui::FieldLabel>(translateText("Nhà cung cấp AI")));
  // Storing the id is enough here: no other part built from the state depends on the provider, so
  // this handler does not call rebuild.
  addRow(*box, Gtk::make_managed<AiProviderPicker>(
                state.providers, state.providerId, [&state](const std::string& id) { state.providerId = id; }, true,
                kSidePickerLabelWidth, translateText("Theo cấu hình kênh"), translateText("Dùng AI đã chọn cho kênh")));
  addRow(*box, ui::buildFormHelpText(translateText("Để \"theo kênh\" nếu không cần model riêng.")));
  addRow(*box, ui::buildFormGap());
  addRow(*box, textField(state.model, translateText("Model riêng (tuỳ chọn)"), "gpt-4.1-mini, claude-sonnet-5-5…"));
  addRow(*box, ui::buildFormGap());
  // Kept as typed and parsed on saving; blank or unreadable text is sent as null, which means no
  // temperature of its own.
  addRow(*box, textField(state.temperature, translateText("Temperature (0–2, tuỳ chọn)"), "0.3"));
  return box;
}

}  // namespace qv::ai
