/*
 * Shows and edits a channel's quick replies and their topics straight in the model's form JSON,
 * reached through templates() and topics(). The search and the topic filter narrow the templates
 * to shown_, a list of indexes that refilter() makes and the virtual list's callbacks read. A
 * keystroke in the search only refilters, while a choice of topic rebuilds the tab; an edit also
 * marks the page unsaved, through setChannelTabState. Dialogs answer later, so their callbacks
 * fetch the arrays afresh instead of keeping references to them.
 */
#include <gtkmm/scrolledwindow.h>

#include <map>

#include "app/ai/platform/pieces/pieces_channel_settings.h"
#include "app/channels/settings/channel_settings_ui_content.h"
#include "app/core/core_desktop_words.h"
#include "app/ui_kit/ui_kit_blocks.h"
#include "app/ui_kit/ui_kit_filter_chip.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_painted_box.h"
#include "app/ui_kit/ui_kit_search_box.h"
#include "app/ui_kit/ui_kit_text.h"
#include "app/ui_kit/ui_kit_wrap_row.h"
#include "engine/toolkit/toolkit_accessible.h"
#include "engine/toolkit/toolkit_lifetime.h"
#include "engine/toolkit/toolkit_virtual_list.h"
#include "platform/clock/platform_clock.h"
#include "platform/json/platform_json_fields.h"

namespace qv::channels {

using ui::translateText;

namespace {

// The list shows this much before it scrolls inside its card.
constexpr int kQrListHeight = 520;
// The height given to the virtual list as an estimate for a row. At 66 px the 520 px list holds
// just under 8 rows, though real rows vary with the length of their text.
constexpr int kQrRowEstimate = 66;

Gtk::Label* qrMuted(const std::string& text, double size) {
  auto* label = ui::makeText(text, size, 400, "qv-fg-muted");
  label->set_xalign(0);
  return label;
}

Gtk::Widget* qrShortcutBadge(const std::string& shortcut) {
  auto* badge = Gtk::make_managed<ui::PaintedBox>(
      Gtk::ORIENTATION_HORIZONTAL, 0,
      [](const ui::AppPalette& p) { return ui::BoxDecoration{p.accent.withOpacity(0.1), ui::status::clear, 0, 6}; },
      ui::Padding{8, 3, 8, 3});
  badge->content().pack_start(*ui::makeText("/" + shortcut, 12, 500, "qv-fg-accent"), false, false);
  // Keeps the badge as small as its text instead of growing to the height of a row with several
  // lines.
  badge->set_valign(Gtk::ALIGN_START);
  badge->set_halign(Gtk::ALIGN_START);
  return badge;
}

}  // namespace

ChannelQuickReplyTab::ChannelQuickReplyTab(std::shared_ptr<ChannelSettingsModel> model, Json detail)
    : ChannelFormTab(std::move(model), std::move(detail)) {
  set_name("channel-qr-tab");
  // The search and the filter stay while the tab does, also over a new load of the form.
  const Json& memory = model_->tabMemory();
  search_ = jsonText(memory, "qr_search");
  // Anything but a string means no filter; remember() writes null for that.
  if (memory.contains("qr_topic") && memory["qr_topic"].is_string()) topic_ = memory["qr_topic"].get<std::string>();
}

// Reading can write: a missing or non-array value becomes an empty array in the form, so callers
// can always index, append and erase. Fetch the reference again in each callback, since the form
// may have been loaded anew in between.
Json& ChannelQuickReplyTab::templates() {
  Json& list = form()["quick_replies"];
  if (!list.is_array()) list = Json::array();
  return list;
}

Json& ChannelQuickReplyTab::topics() {
  Json& list = form()["quick_reply_categories"];
  if (!list.is_array()) list = Json::array();
  return list;
}

void ChannelQuickReplyTab::remember() {
  Json& memory = model_->tabMemory();
  memory["qr_search"] = search_;
  // Null for no filter keeps it apart from a filter on an empty id, which is stored as a string.
  memory["qr_topic"] = topic_ ? Json(*topic_) : Json();
}

void ChannelQuickReplyTab::setSearch(const std::string& text) {
  const std::string trimmed = trimmedText(text);
  // Compared after trimming, so a space typed after "abc" does not filter again.
  if (trimmed == search_) return;
  search_ = trimmed;
  remember();
  refilter();
}

// The chips draw their chosen state when built, so a new choice needs a rebuild and not just
// refilter(). The filter is not part of the form, hence no reportChange() and no unsaved page.
void ChannelQuickReplyTab::chooseTopic(const std::optional<std::string>& topic) {
  if (topic == topic_) return;
  topic_ = topic;
  remember();
  markDirty();
}

// Recomputes shown_, then brings the empty message and the list into line with it. shown_ holds
// positions in templates(): with {1, 4}, row 0 shows template 1 and row 1 shows template 4.
void ChannelQuickReplyTab::refilter() {
  const Json& list = templates();
  if (search_.empty()) {
    shown_ = visibleQuickReplies(list, topic_, "");
  } else {
    // The texts are folded once per build, so a keystroke only compares.
    if (!foldedReady_ || folded_.size() != list.size()) {
      // The size test notices a list that grew or shrank since the last folding; an edit that
      // keeps the length is covered by build(), which clears foldedReady_.
      folded_.clear();
      folded_.reserve(list.size());
      for (const Json& tmpl : list) folded_.push_back(core::foldSearchText(quickReplySearchText(tmpl)));
      foldedReady_ = true;
    }
    // Each word is looked for by itself as a substring, so their order in the text does not
    // matter, but one missing word drops the template.
    const std::vector<std::string> words = core::foldedQueryWords(search_);
    shown_.clear();
    for (std::size_t i = 0; i < list.size(); ++i) {
      if (topic_ && quickReplyTopicId(list[i]) != *topic_) continue;
      bool all = true;
      for (const std::string& word : words) {
        if (folded_[i].find(word) == std::string::npos) {
          all = false;
          break;
        }
      }
      // Positions are added in rising order, so the results keep the order of the form.
      if (all) shown_.push_back(i);
    }
  }
  if (emptyText_) {
    emptyText_->set_text(list.empty() ? translateText("Chưa có mẫu trả lời nào.") : translateText("Không có mẫu khớp."));
    emptyText_->set_visible(shown_.empty());
  }
  // Still null on the first build, when the list's factory calls this before the list exists.
  if (list_) {
    list_->reset(shown_.size());
    // The whole scroller is hidden when nothing fits, so no empty frame stands under the message.
    if (Gtk::Widget* scroller = list_->get_parent()) scroller->set_visible(!shown_.empty());
  }
}

// Fills a row box for the given place in shown_. The virtual list can hand over a box it used
// before, so the old children are deleted first; get_children() returns a copy, which makes
// deleting inside the loop valid.
void ChannelQuickReplyTab::bindRow(Gtk::Widget& widget, std::size_t index) {
  auto& row = dynamic_cast<Gtk::Box&>(widget);
  for (Gtk::Widget* child : row.get_children()) delete child;
  const Json& list = templates();
  // A row asked for after the lists have shrunk stays blank instead of reading past the end.
  if (index >= shown_.size() || shown_[index] >= list.size()) return;
  // The buttons need the position in templates(), not the row number; under a filter the two
  // differ. It holds until the list changes, and a change made through this tab rebuilds the rows.
  const std::size_t at = shown_[index];
  const Json& tmpl = list[at];
  auto* line = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 10);
  line->pack_start(*qrShortcutBadge(jsonTextForm(tmpl.value("shortcut", Json()))), false, false);
  auto* texts = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 4);
  const std::string content = jsonTextForm(tmpl.value("content", Json()));
  auto* body = ui::makeText(content.empty() ? translateText("(chỉ có tệp đính kèm)") : content, 13, 400,
                            content.empty() ? "qv-fg-muted" : "");
  body->set_xalign(0);
  body->set_line_wrap(true);
  body->set_line_wrap_mode(Pango::WRAP_WORD_CHAR);
  // GTK applies the limit of four lines only to a label that both wraps and ellipsizes, so these
  // settings belong together.
  body->set_lines(4);
  body->set_ellipsize(Pango::ELLIPSIZE_END);
  texts->pack_start(*body, false, false);
  auto* meta = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 6);
  bool hasMeta = false;
  // A template without a topic, or with one that findTopic does not find, simply gets no dot and
  // no name.
  if (const Json* topic = tmpl.value("category_id", Json()).is_null() ? nullptr : findTopic(topics(), quickReplyTopicId(tmpl))) {
    meta->pack_start(*colourDot(parseHexColor(topic->value("color", Json())), 8), false, false);
    meta->pack_start(*qrMuted(jsonTextForm(topic->value("name", Json())), 11.5), false, false);
    hasMeta = true;
  }
  const Json files = tmpl.value("attachments", Json());
  if (files.is_array() && !files.empty()) {
    auto* glyph = ui::makeIcon(ui::glyph::attachment, 12, "qv-fg-muted");
    // The gap is there to part the clip from a topic name before it; with no topic the clip starts
    // at the edge.
    glyph->set_margin_start(hasMeta ? 8 : 0);
    meta->pack_start(*glyph, false, false);
    meta->pack_start(*qrMuted(translateText("{length} tệp", {{"length", std::to_string(files.size())}}), 11.5), false,
                     false);
    hasMeta = true;
  }
  if (hasMeta) texts->pack_start(*meta, false, false);
  line->pack_start(*texts, true, true);
  auto* actions = rowActionButtons([this, at] { deleteQuickReply(at); }, [this, at] { addOrEditQuickReply(at); });
  actions->set_valign(Gtk::ALIGN_START);
  line->pack_start(*actions, false, false);
  Gtk::Widget* divided = dividedRow(line);
  setAccessible(*divided, "/" + jsonTextForm(tmpl.value("shortcut", Json())), AccessibleRole::listItem);
  row.pack_start(*divided, true, true);
  // Binding can happen after the tab was shown, and new GTK 3 widgets start hidden.
  row.show_all();
}

Gtk::Widget* ChannelQuickReplyTab::build() {
  // A rebuild may follow an edit that changed a text but not the number of templates, which the
  // size test in refilter() cannot see.
  foldedReady_ = false;
  auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  Json& list = templates();
  Json& groups = topics();
  // A filter on a topic that has gone shows nothing, as the filter says.
  std::vector<Gtk::Widget*> first;

  auto* searchRow = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  // Kept across rebuilds, so choosing a topic does not replace the field the user types in.
  // search_ is only its starting text, used when the box is first made.
  searchBox_ = &keyed<ui::SearchBox>("qr-search", [this] {
    auto* box = Gtk::make_managed<ui::SearchBox>(translateText("Tìm mẫu…"), search_,
                                                 [this](const std::string& text) { setSearch(text); }, 0);
    box->entry().set_name("channel-qr-search");
    // The field fills the row; it may narrow so the tab fits a narrow window beside the rail.
    box->entry().set_width_chars(6);
    return box;
  });
  searchRow->pack_start(*searchBox_, true, true);
  Gtk::Button* add = ui::buildCompactActionButton(translateText("Thêm mẫu"), [this] { addOrEditQuickReply(); }, true,
                                                  ui::glyph::add);
  add->set_name("channel-qr-add");
  searchRow->pack_start(*add, false, false);
  first.push_back(searchRow);

  if (!groups.empty()) {
    auto* chips = Gtk::make_managed<ui::WrapRow>(6, 6);
    chips->set_name("channel-qr-topics");
    chips->set_margin_top(10);
    chips->add(*Gtk::make_managed<ui::FilterToggleChip>(translateText("Tất cả"), !topic_,
                                                        [this] { chooseTopic(std::nullopt); }));
    for (const Json& topic : groups) {
      const std::string id = jsonTextForm(topic.value("id", Json()));
      // An unset topic_ equals no id, so without a filter only the first chip is lit.
      chips->add(*Gtk::make_managed<ui::FilterToggleChip>(
          jsonTextForm(topic.value("name", Json())), topic_ == id, [this, id] { chooseTopic(id); }, std::nullopt,
          parseHexColor(topic.value("color", Json()))));
    }
    first.push_back(chips);
  }

  emptyText_ = qrMuted("", 13);
  emptyText_->set_margin_top(10);
  first.push_back(emptyText_);
  // Tells whether the factory ran. It calls refilter() itself, because the new list needs the row
  // count; a kept list gets its refilter() after the call instead, to take over the new count and
  // the new message label.
  bool made = false;
  auto& scroller = keyed<Gtk::ScrolledWindow>("qr-list", [this, &made] {
    made = true;
    VirtualListRows rows;
    // Rows start as bare boxes; bindRow gives them their content.
    rows.create = [](int) -> Gtk::Widget* { return Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0); };
    rows.bind = [this](Gtk::Widget& row, std::size_t index) { bindRow(row, index); };
    rows.estimateHeight = [](std::size_t) { return kQrRowEstimate; };
    // Identifies a row by its template's id and not by its place, which shifts with each filter.
    // An outdated index gives an empty string.
    rows.idOf = [this](std::size_t index) {
      const Json& all = templates();
      if (index >= shown_.size() || shown_[index] >= all.size()) return std::string();
      return jsonTextForm(all[shown_[index]].value("id", Json()));
    };
    // Has to come before the list is constructed, since shown_.size() is its first row count.
    refilter();
    auto* virtualList = Gtk::make_managed<VirtualList>(shown_.size(), rows);
    virtualList->set_name("channel-qr-list");
    virtualList->setAccessibleName(translateText("Mẫu trả lời nhanh"));
    auto* window = Gtk::make_managed<Gtk::ScrolledWindow>();
    // The rows take the card's width and wrap in it rather than widen the page.
    window->set_policy(Gtk::POLICY_EXTERNAL, Gtk::POLICY_AUTOMATIC);
    // A short list makes a short card; from 520 px on the height stops growing and the rows
    // scroll.
    window->set_propagate_natural_height(true);
    window->set_max_content_height(kQrListHeight);
    window->set_margin_top(8);
    window->add(*virtualList);
    list_ = virtualList;
    return window;
  });
  // Taken from the scroller, so the pointer is right whether the list was just made or kept.
  list_ = dynamic_cast<VirtualList*>(scroller.get_child());
  if (!made) refilter();
  emptyText_->set_text(list.empty() ? translateText("Chưa có mẫu trả lời nào.") : translateText("Không có mẫu khớp."));
  // Keeps a show_all() further up from revealing the message while there are rows; its visibility
  // is set by hand.
  emptyText_->set_no_show_all(true);
  emptyText_->set_visible(shown_.empty());
  scroller.set_no_show_all(false);
  first.push_back(&scroller);
  // The number on the card is the size of the whole list, not of the filtered part.
  auto* templatesCard = Gtk::make_managed<ai::SettingsSectionCard>(
      translateText("Mẫu trả lời nhanh"),
      translateText("Trong khung chat gõ \"/\" + ký tự tắt để chèn mẫu. Mẫu có thể kèm ảnh, video, tệp."),
      std::to_string(list.size()), first);
  templatesCard->set_name("channel-qr-templates");
  column->pack_start(*templatesCard, false, false);

  std::map<std::string, std::size_t> counts;
  // One pass counts the templates of each topic over the whole list, so neither the search nor the
  // filter changes the figures. Templates without a topic are left out.
  for (const Json& tmpl : list) {
    if (tmpl.is_object() && !tmpl.value("category_id", Json()).is_null()) ++counts[quickReplyTopicId(tmpl)];
  }
  std::vector<Gtk::Widget*> second;
  if (groups.empty()) second.push_back(qrMuted(translateText("Chưa có chủ đề nào."), 13));
  for (std::size_t i = 0; i < groups.size(); ++i) {
    const Json& topic = groups[i];
    auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 10);
    row->pack_start(*colourDot(parseHexColor(topic.value("color", Json())), 12), false, false);
    auto* name = ui::makeText(jsonTextForm(topic.value("name", Json())), 13.5, 400, "", true);
    name->set_xalign(0);
    row->pack_start(*name, true, true);
    // find() leaves the map alone for a topic no template uses, which then shows 0.
    const auto count = counts.find(jsonTextForm(topic.value("id", Json())));
    row->pack_start(*qrMuted(translateText("{length} mẫu", {{"length", std::to_string(count == counts.end() ? 0 : count->second)}}), 12),
                    false, false);
    // i is the topic's position, captured by value; it holds until topics change, and edits made
    // here rebuild these rows.
    row->pack_start(*rowActionButtons([this, i] { deleteQuickReplyTopic(i); }, [this, i] { addOrEditQuickReplyTopic(i); }),
                    false, false);
    Gtk::Widget* divided = dividedRow(row);
    divided->set_name("channel-qr-topic-" + std::to_string(i));
    second.push_back(divided);
  }
  Gtk::Button* addTopic = ui::buildCompactActionButton(translateText("Thêm chủ đề"), [this] { addOrEditQuickReplyTopic(); },
                                                       false, ui::glyph::add);
  addTopic->set_name("channel-qr-add-topic");
  addTopic->set_halign(Gtk::ALIGN_START);
  addTopic->set_margin_top(8);
  second.push_back(addTopic);
  auto* topicsCard = Gtk::make_managed<ai::SettingsSectionCard>(
      translateText("Chủ đề"), translateText("Nhóm các mẫu trả lời theo chủ đề để tìm nhanh."),
      std::to_string(groups.size()), second);
  topicsCard->set_name("channel-qr-topics-card");
  column->pack_start(*topicsCard, false, false);
  return column;
}

// An upload call set on the tab takes precedence; otherwise the account's worker call is used.
ChannelWorkerCall ChannelQuickReplyTab::uploader() { return upload_ ? upload_ : accountWorkerCall(*this); }

// Without an index the editor starts empty and its result is appended; with one it starts from
// that template. An index past the end does nothing.
void ChannelQuickReplyTab::addOrEditQuickReply(std::optional<std::size_t> index) {
  Json& list = templates();
  if (index && *index >= list.size()) return;
  QuickReplyTemplateEditor::Inputs inputs;
  inputs.tmpl = index ? &list[*index] : nullptr;
  inputs.topics = topics();
  inputs.takenShortcuts = takenShortcuts(list, index);
  inputs.templates = list;
  inputs.upload = uploader();
  const std::string editedId = index ? jsonTextForm(list[*index].value("id", Json())) : std::string();
  editor_ = QuickReplyTemplateEditor::open(
      *this, std::move(inputs), whileAlive(*this, [this, index, editedId](std::optional<Json> result) {
        // Cancelled: returning here avoids setChannelTabState, which would mark the page unsaved
        // with nothing changed.
        if (!result) return;
        // The inner lambda can hold result by reference because setChannelTabState runs it before
        // returning.
        setChannelTabState(*this, [this, index, &result] {
          Json& all = templates();
          // The same map stays at its place, filled with what the editor made.
          if (index && *index < all.size()) {
            all[*index] = std::move(*result);
          } else {
            // Also taken when the edited position lies past the end by now, so what the user wrote
            // is added and not lost.
            all.push_back(std::move(*result));
          }
        });
      }));
}

// The index is tested twice, once before the shortcut is read for the question and again after the
// answer, as the list may have shrunk while the dialog was open.
void ChannelQuickReplyTab::deleteQuickReply(std::size_t index) {
  if (index >= templates().size()) return;
  const std::string shortcut = jsonTextForm(templates()[index].value("shortcut", Json()));
  confirmSettingsAction(*this, translateText("Xoá mẫu \"/{p}\"?", {{"p", shortcut}}),
                        whileAlive(*this, [this, index](bool confirmed) {
                          if (!confirmed) return;
                          setChannelTabState(*this, [this, index] {
                            Json& all = templates();
                            if (index < all.size()) all.erase(all.begin() + static_cast<std::ptrdiff_t>(index));
                          });
                        }));
}

void ChannelQuickReplyTab::addOrEditQuickReplyTopic(std::optional<std::size_t> index) {
  Json& groups = topics();
  if (index && *index >= groups.size()) return;
  // A copy that only supplies the starting name and colour; the answer is written to a freshly
  // fetched array.
  const Json topic = index ? groups[*index] : Json::object();
  const Json colour = topic.value("color", Json());
  // A topic without a colour, which includes a new one, starts with the default tag colour.
  showNameColorDialog(*this, colour.is_null() ? std::string(ui::channelSettings::tagColour) : jsonTextForm(colour),
                      translateText("Tên chủ đề"), jsonTextForm(topic.value("name", Json())),
                      index ? translateText("Sửa chủ đề") : translateText("Thêm chủ đề"),
                      whileAlive(*this, [this, index](std::optional<NameColor> answer) {
                        if (!answer) return;
                        setChannelTabState(*this, [this, index, &answer] {
                          Json& all = topics();
                          // Only the name and the colour are replaced. The id stays, so templates
                          // that refer to the topic still find it. If the position is gone by now,
                          // the edit is dropped.
                          if (index && *index < all.size()) {
                            all[*index]["name"] = answer->first;
                            all[*index]["color"] = answer->second;
                          } else if (!index) {
                            all.push_back(
                                {{"id", uniqueClientId(all, nowMillis())}, {"name", answer->first}, {"color", answer->second}});
                          }
                        });
                      }));
}

void ChannelQuickReplyTab::deleteQuickReplyTopic(std::size_t index) {
  if (index >= topics().size()) return;
  const std::string name = jsonTextForm(topics()[index].value("name", Json()));
  confirmSettingsAction(
      *this,
      translateText("Xoá chủ đề \"{p}\"? Các mẫu thuộc chủ đề này chuyển về \"Không chủ đề\".", {{"p", name}}),
      whileAlive(*this, [this, index](bool confirmed) {
        if (!confirmed) return;
        // The qualified name is needed, since the plain one would find this member. The free
        // function gets both arrays because templates refer to the topic being deleted.
        setChannelTabState(*this, [this, index] { qv::channels::deleteQuickReplyTopic(templates(), topics(), index); });
      }));
}

}  // namespace qv::channels
