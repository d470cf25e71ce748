/*
 * Builds the advanced AI tab as four cards over the form's "adv" map and runs the routing trial of
 * the first card. A build watches the channel's option catalogue, puts the map in order, and then
 * lets the cards read it; the controls' callbacks write to the same map. The router, knowledge and
 * tools cards fill their chips from the catalogue and show a spinner or the error in their place
 * until it is there, while the vision card needs no catalogue. The trial keeps its progress, error
 * and answer in members, and markDirty brings them to the screen.
 */
#include <gtkmm/button.h>
#include <gtkmm/cellrenderertext.h>
#include <gtkmm/comboboxtext.h>
#include <gtkmm/flowbox.h>

#include "app/ai/platform/pieces/pieces_channel_settings.h"
#include "app/channels/channels_api.h"
#include "app/channels/settings/channel_settings_ui_tabs.h"
#include "app/server/server_api_errors.h"
#include "app/ui_kit/ui_kit_controls.h"
#include "app/ui_kit/ui_kit_dialogs.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_painted_box.h"
#include "app/ui_kit/ui_kit_spinner.h"
#include "app/ui_kit/ui_kit_text.h"
#include "engine/toolkit/toolkit_accessible.h"
#include "engine/toolkit/toolkit_lifetime.h"
#include "platform/json/platform_json_fields.h"

namespace qv::channels {

using ui::translateText;

namespace {


// Compares text forms, the same form in which the chips below pass their ids and names to
// toggleListValue, so a chip's mark and its click agree on what is in the list. Anything but an
// array holds nothing.
bool listHas(const Json& list, const std::string& value) {
  if (!list.is_array()) return false;
  for (const Json& item : list) {
    if (jsonTextForm(item) == value) return true;
  }
  return false;
}

// The small muted line above a group of controls; it wraps so that a long translation does not
// widen the tab.
Gtk::Label* caption(const std::string& text) {
  auto* label = ui::makeText(text, 12, 400, "qv-fg-muted");
  label->set_xalign(0);
  label->set_line_wrap(true);
  label->set_margin_top(4);
  label->set_margin_bottom(6);
  return label;
}

// A line of text in place of a list or for an error; colour is a style class such as
// "qv-fg-danger", and may be left empty.
Gtk::Label* note(const std::string& text, const std::string& colour = {}) {
  auto* label = ui::makeText(text, 12.5, 400, colour);
  label->set_xalign(0);
  label->set_line_wrap(true);
  return label;
}

// A wrapping row for option chips. The box's own selection is off because each chip shows by
// itself whether it is chosen. The limit of 30 replaces GTK's default of 7 a line, so the width
// decides where lines break, and each chip keeps its own width.
Gtk::FlowBox* chipFlow(const std::string& name) {
  auto* flow = Gtk::make_managed<Gtk::FlowBox>();
  flow->set_name(name);
  flow->set_selection_mode(Gtk::SELECTION_NONE);
  flow->set_column_spacing(6);
  flow->set_row_spacing(6);
  flow->set_homogeneous(false);
  flow->set_max_children_per_line(30);
  flow->set_margin_bottom(8);
  return flow;
}

// Where a catalogue list goes while it loads, or when it failed.
Gtk::Widget* catalogueHolder(const ChannelDetailLoad& options) {
  // The error is tested first, so it is shown even when a value from an earlier load is still
  // held.
  if (options.error) {
    auto* failed = note(*options.error, "qv-fg-danger");
    failed->set_name("channel-adv-options-error");
    return failed;
  }
  // A reload counts as loading too: the list gives way to the spinner although an older value
  // exists.
  if (!options.value || options.loading()) {
    Gtk::Widget* spinner = ui::buildCentredSpinner(16);
    spinner->set_halign(Gtk::ALIGN_START);
    spinner->set_margin_bottom(8);
    return spinner;
  }
  // Null tells the caller that the value is there. The cards rely on this and dereference
  // options.value only after getting null.
  return nullptr;
}


}  // namespace

Gtk::Widget* ChannelAiTab::build() {
  // Watched on each build, so the tab follows the catalogue from loading to its value or error.
  const ChannelDetailLoad options = watch(channelAiOptionsProvider(model_->channelId()));
  // Has to run before the cards are built: they index nested maps and lists such as
  // rag["tag_names"] through const references, which cannot add a missing key.
  normaliseAdvancedAi(adv());
  auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  column->set_name("channel-adv-tab");
  for (Gtk::Widget* card : {routerCard(options), knowledgeCard(options), toolsCard(options), visionCard()}) {
    card->set_hexpand(true);
    column->pack_start(*card, false, false);
  }
  return column;
}

// The router's switch, the agents it may choose from, and the trial with its outcome. The agents
// and the trial stay visible when the switch is off, unlike the rows of the cards built with
// sectionSwitch.
Gtk::Widget* ChannelAiTab::routerCard(const ChannelDetailLoad& options) {
  std::vector<Gtk::Widget*> rows;
  auto* router = Gtk::make_managed<ai::SettingToggleRow>(
      ui::glyph::richAi, translateText("Bật định tuyến agent"),
      translateText("Tắt: kênh luôn dùng Persona & nhà cung cấp AI của kênh."),
      switchOnUnlessFalse(adv(), "agent_router_enabled"),
      [this](bool on) { setChannelTabState(*this, [this, on] { adv()["agent_router_enabled"] = on; }); }, true, false,
      ui::channelAi::agents);
  router->set_name("channel-adv-router");
  rows.push_back(router);
  rows.push_back(caption(translateText("Agent áp dụng cho kênh (để trống = tất cả agent đang bật)")));
  // The order of the branches matters: optionMaps dereferences options.value, which is sure to be
  // there only once catalogueHolder has returned null.
  if (Gtk::Widget* holder = catalogueHolder(options)) {
    rows.push_back(holder);
  } else if (const std::vector<Json> agents = optionMaps(*options.value, "agents"); agents.empty()) {
    rows.push_back(note(translateText("Chưa có AI Agent nào.")));
  } else {
    Gtk::FlowBox* flow = chipFlow("channel-adv-agents");
    for (const Json& agent : agents) {
      const std::string id = jsonTextForm(memberOf(agent, "id"));
      const AgentChipText text = agentChipText(agent);
      // A chip is marked when its id is in enabled_agents. As the caption says, an empty list
      // stands for all active agents, so with [] no chip is marked and yet none is excluded;
      // unmarking the last chip leads back to that state.
      flow->add(*Gtk::make_managed<ai::SettingOptionChip>(
          text.label, text.second, listHas(adv()["enabled_agents"], id),
          [this, id] { setChannelTabState(*this, [this, id] { toggleListValue(adv()["enabled_agents"], id); }); },
          ui::channelAi::agents, text.warning));
    }
    rows.push_back(flow);
  }

  rows.push_back(caption(translateText("Thử định tuyến (không gọi AI, không tốn phí) — dùng cấu hình đã lưu")));
  auto* testRow = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  // Kept over rebuilds, since a trial rebuilds the tab when it starts and when it ends, and a new
  // entry would lose the typed text. The function runs only when the entry is made, which is also
  // when testInput_ is set for testRouting to read.
  auto& input = keyed<Gtk::Entry>("test-input", [this] {
    auto* entry = Gtk::make_managed<Gtk::Entry>();
    entry->set_name("channel-adv-test-input");
    entry->set_width_chars(4);
    entry->set_placeholder_text(translateText("VD: Cho mình hỏi giá sản phẩm này"));
    setAccessible(*entry, translateText("Thử định tuyến"), AccessibleRole::textEntry);
    // Enter starts a trial even while one is running, because only the button is made insensitive;
    // testRouting numbers its runs for this case.
    entry->signal_activate().connect([this] { testRouting(); });
    testInput_ = entry;
    return entry;
  });
  input.set_hexpand(true);
  testRow->pack_start(input, true, true);
  // Made anew on each build, so its label and sensitivity simply follow testing_.
  auto* run = Gtk::make_managed<Gtk::Button>(testing_ ? translateText("Đang thử…") : translateText("Thử"));
  run->set_name("channel-adv-test-run");
  run->set_size_request(76, -1);
  run->set_sensitive(!testing_);
  run->signal_clicked().connect([this] { testRouting(); });
  testRow->pack_start(*run, false, false);
  rows.push_back(testRow);
  // The error and the answer are independent. A failed trial leaves answer_ as it was, so an
  // earlier answer can stand below the new error.
  if (error_) {
    auto* failed = note(*error_, "qv-fg-danger");
    failed->set_name("channel-adv-test-error");
    failed->set_margin_top(6);
    rows.push_back(failed);
  }
  if (answer_) {
    const RoutingAnswerText text = routingAnswerText(*answer_);
    auto* box = Gtk::make_managed<ui::PaintedBox>(
        Gtk::ORIENTATION_VERTICAL, 2,
        [](const ui::AppPalette& p) { return ui::BoxDecoration{p.accent.withOpacity(0.08), ui::status::clear, 0, 10}; },
        ui::Padding{12, 10, 12, 10});
    box->set_name("channel-adv-test-answer");
    box->set_margin_top(8);
    // An answer that names an agent gets a larger, heavier first line (13.5 at weight 500) than
    // one without (13 at 400).
    auto* first = ui::makeText(text.first, text.agent ? 13.5 : 13, text.agent ? 500 : 400);
    first->set_xalign(0);
    first->set_line_wrap(true);
    box->content().pack_start(*first, false, false);
    auto* second = ui::makeText(text.second, 12, 400, "qv-fg-muted");
    second->set_xalign(0);
    second->set_line_wrap(true);
    box->content().pack_start(*second, false, false);
    rows.push_back(box);
  }
  return Gtk::make_managed<ai::SettingsSectionCard>(
      "Multi-agent",
      translateText("Bộ định tuyến chọn AI Agent phù hợp theo nội dung tin nhắn. Tạo / sửa agent ở mục AI & Ứng dụng."),
      std::nullopt, rows);
}

// The switch that heads the knowledge, tools and vision cards, bound to "enabled" in the given
// section of the map. The callback keeps the section pointer itself, not a copy of the text, so
// callers must pass a string that outlives the widget, as the literals here do. The last argument
// is true when the section is off, as the switch is then the card's only row.
Gtk::Widget* ChannelAiTab::sectionSwitch(const char* section, char32_t glyph, const std::string& title,
                                         const std::string& subtitle, const std::string& name) {
  const bool on = switchOn(adv()[section], "enabled");
  auto* toggle = Gtk::make_managed<ai::SettingToggleRow>(
      glyph, title, subtitle, on,
      [this, section](bool value) { setChannelTabState(*this, [&] { adv()[section]["enabled"] = value; }); }, true,
      !on);
  toggle->set_name(name);
  return toggle;
}

Gtk::Widget* ChannelAiTab::knowledgeCard(const ChannelDetailLoad& options) {
  std::vector<Gtk::Widget*> rows;
  // Off hides the rows below but erases nothing: top_k, score_threshold and the tags stay in the
  // map and show again when the switch is turned back on.
  const bool on = switchOn(adv()["rag"], "enabled");
  rows.push_back(sectionSwitch("rag", ui::glyph::documents, translateText("Bật RAG cho kênh"),
                               translateText("Tắt: AI chỉ dựa vào Persona & mục tiêu."), "channel-adv-rag"));
  if (on) {
    // This reference serves the current build only. The callbacks go through adv() again, so they
    // write to the map as it is when they run.
    const Json& rag = adv()["rag"];
    // A missing top_k shows as 5 and a missing score_threshold as 0.5. The last part of each range
    // agrees with the flag given to settingNumber: false for the count from 1 to 20, true for the
    // fraction from 0 to 1. Change the two together.
    rows.push_back(twoColumnRow(
        &numberInput("top_k", translateText("Số đoạn tài liệu lấy ra (1–20)"), shownOrDefault(rag, "top_k", 5),
                     [this](double v) { adv()["rag"]["top_k"] = settingNumber(v, false); }, {1, 20, false}),
        &numberInput("score_threshold", translateText("Độ khớp tối thiểu (0–1)"), shownOrDefault(rag, "score_threshold", 0.5),
                     [this](double v) { adv()["rag"]["score_threshold"] = settingNumber(v, true); }, {0, 1, true})));
    rows.push_back(caption(translateText("Chỉ lấy tài liệu có tag (để trống = tất cả)")));
    if (Gtk::Widget* holder = catalogueHolder(options)) {
      rows.push_back(holder);
    } else if (const std::vector<Json> tags = optionMaps(*options.value, "rag_tags"); tags.empty()) {
      rows.push_back(note(translateText("Kho tri thức chưa có tag nào.")));
    } else {
      Gtk::FlowBox* flow = chipFlow("channel-adv-tags");
      // The fallback handed to parseHexColor for each tag's own colour.
      const ui::AppColor accent = ui::AppPalette::of(*this).accent;
      for (const Json& tag : tags) {
        // The name identifies the tag and is what tag_names stores; display_name is only shown. A
        // tag named "gia" with an empty display_name shows "gia".
        const std::string name = jsonTextForm(memberOf(tag, "name"));
        const std::string shown = jsonTextForm(memberOf(tag, "display_name"));
        flow->add(*Gtk::make_managed<ai::SettingOptionChip>(
            shown.empty() ? name : shown, std::nullopt, listHas(rag["tag_names"], name),
            [this, name] { setChannelTabState(*this, [this, name] { toggleListValue(adv()["rag"]["tag_names"], name); }); },
            parseHexColor(memberOf(tag, "color"), accent)));
      }
      rows.push_back(flow);
    }
  }
  return Gtk::make_managed<ai::SettingsSectionCard>(
      translateText("Kho tri thức (RAG)"),
      translateText("AI tra cứu tài liệu trong Kho tri thức trước khi trả lời để dùng đúng số liệu mới nhất."),
      std::nullopt, rows);
}

// The switch, the limit of calls, the key and the allowed tools by group. With the switch off only
// the first is built, and allowed_tools stays in the map unchanged.
Gtk::Widget* ChannelAiTab::toolsCard(const ChannelDetailLoad& options) {
  std::vector<Gtk::Widget*> rows;
  const bool on = switchOn(adv()["mcp"], "enabled");
  rows.push_back(sectionSwitch("mcp", ui::glyph::server, translateText("Cho phép AI gọi công cụ"),
                               translateText("Chỉ các công cụ được chọn bên dưới."), "channel-adv-mcp"));
  if (on) {
    const Json& mcp = adv()["mcp"];
    Gtk::Widget& calls =
        numberInput("max_calls_per_turn", translateText("Số lần gọi tối đa mỗi lượt (1–10)"),
                    shownOrDefault(mcp, "max_calls_per_turn", 3),
                    [this](double v) { adv()["mcp"]["max_calls_per_turn"] = settingNumber(v, false); }, {1, 10, false});
    // Kept over rebuilds, so the cursor and the text stay in place when a chip is clicked. mcp is
    // borrowed only for filling the entry while it is made; the handler, which runs much later,
    // asks adv() instead.
    auto& key = keyed<Gtk::Box>("mcp-key", [this, &mcp] {
      auto* holder = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
      auto* entry = Gtk::make_managed<Gtk::Entry>();
      entry->set_name("channel-adv-mcp-key");
      // Filled before the handler is connected, so that showing the stored key does not mark the
      // page as changed.
      entry->set_text(jsonTextForm(memberOf(mcp, "api_key")));
      // The key is the channel's secret: it goes into the form only, never to the log.
      entry->signal_changed().connect([this, entry] {
        // The map gets the trimmed text while the entry keeps what was typed: " ab " is stored as
        // "ab". Edits are reported through reportChange and not through setChannelTabState, which
        // the chips use.
        adv()["mcp"]["api_key"] = trimmedText(entry->get_text());
        reportChange();
      });
      entry->set_width_chars(4);
      const std::string label = translateText("API key MCP (để trống = dùng key hệ thống)");
      holder->pack_start(*Gtk::make_managed<ai::LabeledSettingField>(label, *ui::buildSecretEntryRow(*entry, label, "")),
                         false, false);
      return holder;
    });
    rows.push_back(twoColumnRow(&calls, &key));
    if (Gtk::Widget* holder = catalogueHolder(options)) {
      rows.push_back(holder);
    } else if (const std::vector<Json> tools = optionMaps(*options.value, "mcp_tools"); tools.empty()) {
      rows.push_back(note(translateText("Hệ thống chưa có công cụ MCP.")));
    } else {
      // One header with its button and one row of chips for each group, in the order toolGroups
      // gives.
      for (const ToolGroup& group : toolGroups(tools)) {
        auto* header = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
        // Only the shown title is changed; group.key itself goes on naming the widgets. The loop
        // touches a to z alone, so "kho_2" becomes "KHO_2", and the bytes of accented UTF-8
        // letters, which lie outside that range, pass through whole.
        std::string upper = group.key;
        for (char& c : upper) {
          if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        }
        auto* title = ui::makeColouredText(upper, 11, 600, ui::channelAi::agents.withOpacity(0.9), true);
        ui::setFont(*title, 11, 600, nullptr, 0.4);
        title->set_xalign(0);
        header->pack_start(*title, true, true);
        // Worked out from the current list on each build, so ticking the last missing chip of a
        // group by hand also turns the button's text to the one that clears the group.
        const bool all = groupAllowed(mcp["allowed_tools"], group);
        auto* button = Gtk::make_managed<Gtk::Button>();
        button->get_style_context()->add_class("flat");
        button->add(*ui::makeText(all ? translateText("Bỏ cả nhóm") : translateText("Chọn cả nhóm"), 12, 500,
                                  "qv-fg-accent"));
        setAccessible(*button, all ? translateText("Bỏ cả nhóm") : translateText("Chọn cả nhóm"),
                      AccessibleRole::pushButton);
        button->set_name("channel-adv-group-" + group.key);
        // The group is copied into the handler because the loop's reference is gone by the time of
        // a click. The inner function borrows that copy, so setChannelTabState has to run it
        // before the handler returns.
        button->signal_clicked().connect([this, group] {
          setChannelTabState(*this, [this, &group] { toggleToolGroup(adv()["mcp"]["allowed_tools"], group); });
        });
        header->pack_start(*button, false, false);
        rows.push_back(header);
        Gtk::FlowBox* flow = chipFlow("channel-adv-tools-" + group.key);
        // Replaces the margin of 8 from chipFlow, to set the groups further apart.
        flow->set_margin_bottom(10);
        for (const Json& tool : group.tools) {
          const std::string name = jsonTextForm(memberOf(tool, "name"));
          // The chip shows the tool's label, but the list holds its name; the tooltip gives the
          // name and the scope, for telling similar labels apart.
          auto* chip = Gtk::make_managed<ai::SettingOptionChip>(
              jsonTextForm(memberOf(tool, "label")), std::nullopt, listHas(mcp["allowed_tools"], name),
              [this, name] {
                setChannelTabState(*this, [this, name] { toggleListValue(adv()["mcp"]["allowed_tools"], name); });
              },
              ui::channelAi::agents);
          chip->set_tooltip_text(name + " · " + jsonTextForm(memberOf(tool, "scope")));
          flow->add(*chip);
        }
        rows.push_back(flow);
      }
    }
  }
  return Gtk::make_managed<ai::SettingsSectionCard>(
      translateText("Công cụ MCP"),
      translateText("Cho AI gọi công cụ của hệ thống (tra sản phẩm, tồn kho, tạo đơn…) khi trả lời khách."), std::nullopt,
      rows);
}

// Takes no options because nothing here comes from the catalogue: the modes are fixed, and the
// dataset ids are typed in by hand.
Gtk::Widget* ChannelAiTab::visionCard() {
  std::vector<Gtk::Widget*> rows;
  const bool on = switchOn(adv()["vision"], "enabled");
  rows.push_back(sectionSwitch("vision", ui::glyph::picture, translateText("Bật phân tích ảnh"),
                               translateText("Train mô hình ở Trung tâm Train ảnh trên web rồi dán Dataset ID vào đây."),
                               "channel-adv-vision"));
  if (on) {
    auto* mode = Gtk::make_managed<Gtk::ComboBoxText>();
    mode->set_name("channel-adv-vision-mode");
    mode->set_hexpand(true);
    mode->append("auto", translateText("Tự động (đọc chữ + AI khi cần)"));
    mode->append("ocr_only", translateText("Chỉ đọc chữ (OCR)"));
    mode->append("vision_llm", translateText("Luôn dùng AI đọc ảnh"));
    // Chosen before the handler below is connected; otherwise each build would itself count as a
    // change of mode.
    mode->set_active_id(shownVisionMode(adv()["vision"]));
    // A long choice is cut in a narrow column rather than widening the tab past the window.
    for (Gtk::CellRenderer* cell : mode->get_cells()) {
      // get_cells returns renderers of the base type, and only text renderers have these two
      // properties, so others are passed over.
      if (auto* text = dynamic_cast<Gtk::CellRendererText*>(cell)) {
        text->property_ellipsize() = Pango::ELLIPSIZE_END;
        text->property_width_chars() = 4;
      }
    }
    setAccessible(*mode, translateText("Chế độ"), AccessibleRole::comboBox);
    mode->signal_changed().connect([this, mode] {
      // No active row gives an empty id, which is stored as "auto".
      const std::string chosen = mode->get_active_id();
      setChannelTabState(*this, [this, chosen] { adv()["vision"]["mode"] = chosen.empty() ? "auto" : chosen; });
    });
    // The threshold lies one level deeper than the other vision settings, under
    // "confidence_gates"; the callback below writes to that same place. A missing value shows as
    // 0.65.
    const Json& gates = adv()["vision"]["confidence_gates"];
    rows.push_back(twoColumnRow(
        Gtk::make_managed<ai::LabeledSettingField>(translateText("Chế độ"), *mode),
        &numberInput("display_threshold", translateText("Ngưỡng hiển thị kết quả (0–1)"),
                     shownOrDefault(gates, "display_threshold", 0.65),
                     [this](double v) { adv()["vision"]["confidence_gates"]["display_threshold"] = settingNumber(v, true); },
                     {0, 1, true})));
    // Makes a labelled entry for one dataset id. Both ids sit directly in the adv map and not
    // under "vision", so the key serves for reading, for writing and as the entry's name in
    // formEntry. The edit callback keeps the key pointer, so the key must be a literal or live as
    // long.
    auto dataset = [this](const char* key, const std::string& label, const std::string& hint) -> Gtk::Widget* {
      Gtk::Entry& entry = formEntry(key, jsonTextForm(memberOf(adv(), key)),
                                    [this, key](const std::string& text) { adv()[key] = trimmedText(text); });
      entry.set_placeholder_text(hint);
      setAccessible(entry, label, AccessibleRole::textEntry);
      return Gtk::make_managed<ai::LabeledSettingField>(label, entry);
    };
    // The second hint tells the user that an empty YOLO id means the classification dataset is
    // used; the empty text is stored as it is.
    rows.push_back(twoColumnRow(dataset("image_dataset_id", translateText("Dataset phân loại ảnh (EfficientNet)"), ""),
                                dataset("yolo_dataset_id", translateText("Dataset phát hiện vật thể (YOLO)"),
                                        translateText("Để trống = dùng dataset phân loại"))));
  }
  return Gtk::make_managed<ai::SettingsSectionCard>(
      translateText("Phân tích ảnh (Vision)"),
      translateText("AI đọc ảnh khách gửi (chữ trong ảnh, nhận diện sản phẩm theo mô hình đã train)."), std::nullopt,
      rows);
}

// Sends only the channel's id and the message, so unsaved edits of this tab have no effect on the
// answer, as the caption above the entry says. The outcome arrives later and is shown by a
// rebuild.
void ChannelAiTab::testRouting() {
  // The number tells this run from later ones. If run 2 starts while run 1 is under way, the end
  // of run 1 is ignored and testing_ stays true until run 2 ends.
  const int run = runs_.start();
  testing_ = true;
  error_.reset();
  // Rebuilds at once, so the button shows the running state and the old error disappears before
  // the reply comes.
  markDirty();
  // testInput_ is null until the router card has been built once; the message is empty then, and
  // an empty message is sent like any other.
  const std::string message = testInput_ ? trimmedText(testInput_->get_text()) : std::string();
  callChannelApi(scope(), "test_routing", Json{{"id", model_->channelId()}, {"message", message}},
                 [this, run, guard = WidgetGuard(*this)](server::Outcome outcome) {
                   // A test that ends after a later one started shows nothing: the later one's answer counts.
                   if (!guard.alive() || !runs_.isLatest(run)) return;
                   // A success whose value is no object becomes an empty one, so routingAnswerText
                   // is always handed an object.
                   if (outcome.ok()) answer_ = outcome.value.is_object() ? outcome.value : Json::object();
                   else error_ = server::errorText(*outcome.failure);
                   // Reached after success and failure alike, so the button becomes usable again
                   // either way.
                   testing_ = false;
                   markDirty();
                 });
}

}  // namespace qv::channels
