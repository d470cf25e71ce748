/*
 * Builds the two tabs that edit a channel's coloured, named entries, conversation stages and tags,
 * and the dialog that picks channels to copy the stages to. Both tabs keep their entries as JSON
 * arrays in the form, and their row buttons change those arrays by index. Stage edits go through
 * applyStagesChange, which also renumbers the list and tells the model; tag edits go through
 * setChannelTabState. Dialog answers arrive later, so their callbacks are wrapped in whileAlive.
 * Syncing works apart from the form: it passes on the channel's id and the chosen targets.
 */
#include <glibmm/main.h>
#include <gtkmm/button.h>
#include <gtkmm/scrolledwindow.h>

#include <algorithm>
#include <exception>

#include "app/ai/platform/pieces/pieces_channel_settings.h"
#include "app/channels/channels_api.h"
#include "app/channels/channels_list.h"
#include "app/channels/channels_ui_platform_icon.h"
#include "app/channels/settings/channel_settings_form.h"
#include "app/channels/settings/channel_settings_ui_content.h"
#include "app/server/server_api_errors.h"
#include "app/ui_kit/ui_kit_blocks.h"
#include "app/ui_kit/ui_kit_check_square.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_text.h"
#include "app/ui_kit/ui_kit_wrap_row.h"
#include "engine/toolkit/toolkit_accessible.h"
#include "engine/toolkit/toolkit_lifetime.h"
#include "platform/clock/platform_clock.h"
#include "platform/json/platform_json_fields.h"

namespace qv::channels {

using ui::translateText;

namespace {

// Width and height of the dialog's middle part, used for the empty text and the list alike, so
// both cases ask for the same room.
constexpr int kSyncBody = 420;

Gtk::Label* stageMuted(const std::string& text, double size) {
  auto* label = ui::makeText(text, size, 400, "qv-fg-muted");
  label->set_xalign(0);
  return label;
}

std::string entryText(const Json& map, const char* key) { return jsonTextForm(map.value(key, Json())); }

// The colour of an entry, fallback when it has none.
std::string entryColour(const Json& entry, const char* fallback) {
  const Json colour = entry.value("color", Json());
  return colour.is_null() ? std::string(fallback) : jsonTextForm(colour);
}

// A check row of the sync dialog: the square, then what follows it; a press toggles.
Gtk::Button* syncCheckRow(bool checked, const std::string& name, Gtk::Widget* leading, std::function<void()> toggle) {
  auto* button = Gtk::make_managed<Gtk::Button>();
  button->set_relief(Gtk::RELIEF_NONE);
  auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 10);
  // The square is made from checked and not kept, so a press cannot flip it in place; toggle has
  // to lead to a new row, as StagesSyncDialog::rebuild does.
  row->pack_start(*Gtk::make_managed<ui::CheckSquare>(checked), false, false);
  if (leading) row->pack_start(*leading, false, false);
  auto* label = ui::makeText(name, 13, 400, "", true);
  label->set_xalign(0);
  row->pack_start(*label, true, true);
  button->add(*row);
  setAccessible(*button, name, AccessibleRole::checkBox);
  button->signal_clicked().connect(std::move(toggle));
  return button;
}

}  // namespace

// ---- Stages

ChannelStagesTab::ChannelStagesTab(std::shared_ptr<ChannelSettingsModel> model, Json detail)
    : ChannelFormTab(std::move(model), std::move(detail)) {
  set_name("channel-stages-tab");
  // Reads detail_ and not the parameter, which was moved into the base by then. The object test
  // comes first because value() throws on JSON that is not an object.
  defaults_ = cloneMapList(detail_.is_object() ? detail_.value("stages_default", Json()) : Json());
}

// Hands out the form's own array, so changes made through the reference are changes to the form. A
// missing or non-array value is replaced by an empty array on the spot, which means that even
// drawing the tab can write "stages" into the form.
Json& ChannelStagesTab::stages() {
  Json& list = form()["stages"];
  if (!list.is_array()) list = Json::array();
  return list;
}

// The change runs first, then the numbering is redone over the resulting order, and markDirty and
// the model's notice follow, so both come after a finished list. The change has run by the time
// this returns, which lets callers capture local values by reference. An empty function is
// accepted and just renumbers.
void ChannelStagesTab::applyStagesChange(const std::function<void(Json& stages)>& change) {
  if (change) change(stages());
  renumberStages(stages());
  markDirty();
  model_->stagesEdited();
}

// The row closures hold the index i and not the entry, because the list belongs to the form and
// can change between drawing and pressing.
Gtk::Widget* ChannelStagesTab::build() {
  Json& list = stages();
  std::vector<Gtk::Widget*> children;
  for (std::size_t i = 0; i < list.size(); ++i) {
    const Json& stage = list[i];
    auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 10);
    auto* place = stageMuted(std::to_string(i + 1), 12);
    place->set_size_request(22, -1);
    row->pack_start(*place, false, false);
    row->pack_start(*colourDot(parseHexColor(stage.value("color", Json())), 12), false, false);
    auto* names = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
    auto* name = ui::makeText(entryText(stage, "name"), 13.5, 400, "", true);
    name->set_xalign(0);
    names->pack_start(*name, false, false);
    auto* key = ui::makeText(entryText(stage, "id"), 11.5, 400, "qv-fg-muted", true);
    key->set_xalign(0);
    names->pack_start(*key, false, false);
    row->pack_start(*names, true, true);
    // Moves stay empty at the ends of the list, and removal stays empty when one stage remains.
    // With three stages, row 0 gets down and remove, row 1 all three, row 2 up and remove; a
    // single stage gets none of them.
    std::function<void()> up, down, remove;
    if (i > 0) up = [this, i] { applyStagesChange([i](Json& s) { moveListEntry(s, i, i - 1); }); };
    if (i + 1 < list.size()) down = [this, i] { applyStagesChange([i](Json& s) { moveListEntry(s, i, i + 1); }); };
    if (list.size() > 1) {
      remove = [this, i] {
        // The name is looked up at the press, not at drawing, so the question names what stands at
        // i now; past the end it is left blank.
        const std::string stageName = i < stages().size() ? entryText(stages()[i], "name") : std::string();
        confirmSettingsAction(
            *this,
            translateText("Xoá bước \"{p}\"? Hội thoại đang ở bước này sẽ hiện như chưa phân loại.", {{"p", stageName}}),
            whileAlive(*this, [this, i](bool confirmed) {
              if (!confirmed) return;
              applyStagesChange([i](Json& s) {
                // Checked at the answer as well, because the list may have shrunk while the
                // question was open.
                if (i < s.size()) s.erase(s.begin() + static_cast<std::ptrdiff_t>(i));
              });
            }));
      };
    }
    auto edit = [this, i] {
      if (i >= stages().size()) return;
      const Json& current = stages()[i];
      showNameColorDialog(*this, entryColour(current, ui::channelSettings::stageColour), translateText("Tên bước"), entryText(current, "name"),
                          translateText("Sửa bước"), whileAlive(*this, [this, i](std::optional<NameColor> answer) {
                            if (!answer) return;
                            applyStagesChange([i, &answer](Json& s) {
                              if (i >= s.size()) return;
                              s[i]["name"] = answer->first;
                              s[i]["color"] = answer->second;
                            });
                          }));
    };
    row->pack_start(*rowActionButtons(remove, edit, up, down), false, false);
    Gtk::Widget* divided = dividedRow(row);
    divided->set_name("channel-stage-" + std::to_string(i));
    children.push_back(divided);
  }

  auto* buttons = Gtk::make_managed<ui::WrapRow>(8, 8);
  buttons->set_margin_top(10);
  // The limit is tested here for the label and the button's state, and again when the dialog
  // answers, as the list may have grown meanwhile. The label spells out 16 as text, so it has to
  // change together with kMaxStages.
  const bool full = list.size() >= kMaxStages;
  Gtk::Button* add = ui::buildCompactActionButton(
      full ? translateText("Tối đa 16 bước") : translateText("Thêm bước"),
      [this] {
        showNameColorDialog(*this, ui::channelSettings::stageColour, translateText("Tên bước"), "", translateText("Thêm bước"),
                            whileAlive(*this, [this](std::optional<NameColor> answer) {
                              if (!answer) return;
                              applyStagesChange([&answer](Json& s) {
                                if (s.size() < kMaxStages) s.push_back(newStage(s, answer->first, answer->second));
                              });
                            }));
      },
      true, ui::glyph::add);
  add->set_name("channel-stages-add");
  add->set_sensitive(!full);
  Gtk::Button* restore = ui::buildCompactActionButton(
      translateText("Khôi phục mặc định"),
      [this] {
        confirmSettingsAction(
            *this, translateText("Khôi phục các bước mặc định của hệ thống? (Bấm \"Lưu cài đặt\" để áp dụng.)"),
            whileAlive(*this, [this](bool confirmed) {
              if (confirmed) applyStagesChange([this](Json& s) { restoreDefaultStages(s, defaults_); });
            }));
      },
      false);
  restore->set_name("channel-stages-restore");
  Gtk::Button* sync = ui::buildCompactActionButton(translateText("Đồng bộ sang kênh khác"),
                                                   [this] { syncStagesToChannels(); }, false);
  sync->set_name("channel-stages-sync");
  for (Gtk::Widget* button : {static_cast<Gtk::Widget*>(add), static_cast<Gtk::Widget*>(restore),
                              static_cast<Gtk::Widget*>(sync)}) {
    buttons->add(*button);
  }
  children.push_back(buttons);
  auto* note = stageMuted(translateText("Đồng bộ dùng bản đã lưu — lưu trước nếu vừa sửa."), 11.5);
  note->set_line_wrap(true);
  note->set_margin_top(6);
  children.push_back(note);
  auto* card = Gtk::make_managed<ai::SettingsSectionCard>(
      translateText("Status hội thoại"),
      translateText("Các bước phễu chăm sóc khách. AI tự chuyển bước theo nội dung hội thoại; nhân viên đổi tay trong "
                    "khung chat."),
      std::to_string(list.size()), children);
  card->set_name("channel-stages-card");
  // At its content's height at the top of the tab, as the other tabs' cards are.
  auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  column->pack_start(*card, false, false);
  return column;
}

// The channel list may already be there or still be loading, so openWith is both registered as a
// listener and called once with the present state; whichever call first sees a finished load goes
// on to the dialog, the request and the message about its outcome.
void ChannelStagesTab::syncStagesToChannels() {
  Scope* scope = &this->scope();
  const std::string channelId = model_->channelId();
  // Shared by the listener and the direct call so that the dialog opens once. A failed load sets
  // it too, so a later successful reload does not open a dialog long after the press.
  auto opened = std::make_shared<bool>(false);
  auto subscription = std::make_shared<Subscription>();
  auto openWith = whileAlive(*this, [this, scope, channelId, opened, subscription](const ChannelListLoad& load) {
    if (*opened || load.loading()) return;
    *opened = true;
    // Cancelling waits for the idle loop because this code may be running as that subscription's
    // own callback. The captured shared pointer keeps the subscription object alive until then.
    Glib::signal_idle().connect_once([subscription] { subscription->cancel(); });
    // An unreadable list ends the action without a word.
    if (!load.value) return;
    std::vector<Json> channels = stagesSyncTargets(*load.value, channelId);
    auto* dialog = new StagesSyncDialog(
        dynamic_cast<Gtk::Window*>(get_toplevel()), std::move(channels),
        whileAlive(*this, [this, scope, channelId](std::optional<std::vector<std::string>> chosen) {
          // Ends quietly on a cancel, on an empty choice and when the scope has been disposed,
          // since the request below runs on it.
          if (!chosen || chosen->empty() || scope->disposed()) return;
          const std::size_t count = chosen->size();
          // One reporter for both ways the request can end: an outcome handed to the callback, or
          // an exception thrown while making the call, which is turned into a failed outcome
          // below.
          auto shown = whileAlive(*this, [this, count](server::Outcome outcome) {
            ui::showSnack(*this, outcome.ok() ? stagesSyncedText(outcome.value, count)
                                              : server::errorText(*outcome.failure));
          });
          try {
            // The form's stages are not passed, just ids, which is why the tab's note asks the
            // user to save first.
            callChannelApi(*scope, "stages_sync", stagesSyncParams(channelId, *chosen), shown);
          } catch (const std::exception& error) {
            shown(server::Outcome::failed(server::StateFailure{error.what()}));
          }
        }));
    dialog->present();
  });
  *subscription = scope->listen(channelListProvider, openWith);
  openWith(scope->read(channelListProvider));
}

// Answers with the ids of the chosen channels, or with std::nullopt on cancel. Its state is
// channels_, set here, and chosen_, which starts empty; a press changes chosen_ and has rebuild
// draw the content anew.
StagesSyncDialog::StagesSyncDialog(Gtk::Window* parent, std::vector<Json> channels, Done done)
    : AnswerDialog(std::move(done), std::nullopt), channels_(std::move(channels)), root_(Gtk::ORIENTATION_VERTICAL, 0) {
  ui::prepareModalWindow(*this, parent);
  set_name("stages-sync-dialog");
  setAccessible(*this, translateText("Đồng bộ status sang kênh"), AccessibleRole::dialog);
  add(root_);
  rebuild();
  show_all();
}

StagesSyncDialog::~StagesSyncDialog() { answerIfUnfinished(); }

// Adds the id if absent and takes it out if present, so chosen_ holds an id at most once; the size
// comparisons in toggleAll and rebuild rely on that. Ids stay in the order in which they were
// picked.
void StagesSyncDialog::toggle(const std::string& id) {
  const auto at = std::find(chosen_.begin(), chosen_.end(), id);
  if (at == chosen_.end()) {
    chosen_.push_back(id);
  } else {
    chosen_.erase(at);
  }
  rebuild();
}

void StagesSyncDialog::toggleAll() {
  // Equal sizes stand for everything chosen, because chosen_ has no duplicates and takes its ids
  // from channels_; this needs the channels' ids to be distinct. With channels a, b, c and b
  // chosen, 1 is not 3, so a and c are appended, giving b, a, c; the next press finds 3 and 3 and
  // clears.
  if (!channels_.empty() && chosen_.size() == channels_.size()) {
    chosen_.clear();
  } else {
    for (const Json& channel : channels_) {
      const std::string id = entryText(channel, "id");
      if (std::find(chosen_.begin(), chosen_.end(), id) == chosen_.end()) chosen_.push_back(id);
    }
  }
  rebuild();
}

// With nothing chosen the dialog stays open; rebuild greys the button out in that state as well.
void StagesSyncDialog::confirm() {
  if (!chosen_.empty()) finish(chosen_);
}

// Draws everything again from channels_ and chosen_, so the squares, the count on the button and
// its sensitivity cannot drift apart.
void StagesSyncDialog::rebuild() {
  for (Gtk::Widget* child : root_.get_children()) delete child;
  auto* title = ui::makeText(translateText("Đồng bộ status sang kênh"), 16, 500);
  title->set_xalign(0);
  title->set_margin_start(22);
  title->set_margin_top(18);
  title->set_margin_bottom(10);
  root_.pack_start(*title, false, false);
  Gtk::Widget* body = nullptr;
  if (channels_.empty()) {
    auto* none = ui::makeText(translateText("Không có kênh khác"), 13, 400, "qv-fg-muted");
    none->set_size_request(kSyncBody, kSyncBody);
    body = none;
  } else {
    auto* list = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
    list->pack_start(*syncCheckRow(chosen_.size() == channels_.size(), translateText("Chọn tất cả"), nullptr,
                               [this] { toggleAll(); }),
                     false, false);
    for (const Json& channel : channels_) {
      const std::string id = entryText(channel, "id");
      const bool on = std::find(chosen_.begin(), chosen_.end(), id) != chosen_.end();
      auto* logo = Gtk::make_managed<PlatformIcon>(entryText(channel, "type"), 20);
      list->pack_start(*syncCheckRow(on, entryText(channel, "name"), logo, [this, id] { toggle(id); }), false, false);
    }
    auto* scroller = Gtk::make_managed<Gtk::ScrolledWindow>();
    // With no sideways scrolling the width follows the content, while a long channel list scrolls
    // instead of stretching the dialog.
    scroller->set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
    scroller->set_size_request(kSyncBody, kSyncBody);
    scroller->add(*list);
    body = scroller;
  }
  body->set_margin_start(16);
  body->set_margin_end(16);
  root_.pack_start(*body, true, true);
  ui::DialogButtonRow buttons = ui::buildDialogButtonRow(
      translateText("Đồng bộ ({length})", {{"length", std::to_string(chosen_.size())}}), [this] { finish(std::nullopt); },
      [this] { confirm(); });
  buttons.confirm->set_sensitive(!chosen_.empty());
  buttons.row->set_margin_start(16);
  buttons.row->set_margin_end(16);
  buttons.row->set_margin_top(12);
  buttons.row->set_margin_bottom(16);
  root_.pack_start(*buttons.row, false, false);
  // New widgets start hidden, and the constructor's show_all has long run when a press rebuilds
  // the content, so they are shown here.
  root_.show_all();
}

// ---- Tags

Json& ChannelTagsTab::tags() {
  Json& list = form()["tags"];
  if (!list.is_array()) list = Json::array();
  return list;
}

// Follows the layout of the stage list with looser rules: removal is offered for the last
// remaining tag too, adding has no upper limit, and moves are not followed by renumbering.
Gtk::Widget* ChannelTagsTab::build() {
  set_name("channel-tags-tab");
  Json& list = tags();
  std::vector<Gtk::Widget*> children;
  if (list.empty()) children.push_back(stageMuted(translateText("Chưa có thẻ nào."), 13));
  for (std::size_t i = 0; i < list.size(); ++i) {
    const Json& tag = list[i];
    auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 10);
    row->pack_start(*colourDot(parseHexColor(tag.value("color", Json())), 12), false, false);
    auto* name = ui::makeText(entryText(tag, "name"), 13.5, 400, "", true);
    name->set_xalign(0);
    row->pack_start(*name, true, true);
    std::function<void()> up, down;
    if (i > 0) up = [this, i] { setChannelTabState(*this, [this, i] { moveListEntry(tags(), i, i - 1); }); };
    if (i + 1 < list.size()) down = [this, i] { setChannelTabState(*this, [this, i] { moveListEntry(tags(), i, i + 1); }); };
    auto remove = [this, i] {
      if (i >= tags().size()) return;
      confirmSettingsAction(
          *this,
          translateText("Xoá thẻ \"{p}\"? Hội thoại đã gắn thẻ này sẽ không còn hiện thẻ.", {{"p", entryText(tags()[i], "name")}}),
          whileAlive(*this, [this, i](bool confirmed) {
            if (!confirmed) return;
            setChannelTabState(*this, [this, i] {
              if (i < tags().size()) tags().erase(tags().begin() + static_cast<std::ptrdiff_t>(i));
            });
          }));
    };
    auto edit = [this, i] {
      if (i >= tags().size()) return;
      const Json& current = tags()[i];
      showNameColorDialog(*this, entryColour(current, ui::channelSettings::tagColour), translateText("Tên thẻ"), entryText(current, "name"),
                          translateText("Sửa thẻ"), whileAlive(*this, [this, i](std::optional<NameColor> answer) {
                            if (!answer) return;
                            // answer is captured by reference, so this relies on the callback
                            // being run before setChannelTabState returns.
                            setChannelTabState(*this, [this, i, &answer] {
                              if (i >= tags().size()) return;
                              tags()[i]["name"] = answer->first;
                              tags()[i]["color"] = answer->second;
                            });
                          }));
    };
    row->pack_start(*rowActionButtons(remove, edit, up, down), false, false);
    Gtk::Widget* divided = dividedRow(row);
    divided->set_name("channel-tag-" + std::to_string(i));
    children.push_back(divided);
  }
  Gtk::Button* add = ui::buildCompactActionButton(
      translateText("Thêm thẻ"),
      [this] {
        showNameColorDialog(*this, ui::channelSettings::tagColour, translateText("Tên thẻ"), "", translateText("Thêm thẻ"),
                            whileAlive(*this, [this](std::optional<NameColor> answer) {
                              if (!answer) return;
                              setChannelTabState(*this, [this, &answer] {
                                // Editing leaves the id alone, so this is where a tag gets one.
                                // The present tags go in with the clock reading, as the time alone
                                // could repeat for two tags added within the same millisecond.
                                tags().push_back({{"id", uniqueClientId(tags(), nowMillis())},
                                                  {"name", answer->first},
                                                  {"color", answer->second}});
                              });
                            }));
      },
      false, ui::glyph::add);
  add->set_name("channel-tags-add");
  add->set_halign(Gtk::ALIGN_START);
  add->set_margin_top(10);
  children.push_back(add);
  auto* card = Gtk::make_managed<ai::SettingsSectionCard>(
      translateText("Thẻ hội thoại"),
      translateText("Nhân viên gắn thẻ cho hội thoại để phân loại khách (VD: Đã chốt, Hỏi giá, Khiếu nại)."),
      std::to_string(list.size()), children);
  card->set_name("channel-tags-card");
  // At its content's height at the top of the tab, as the other tabs' cards are.
  auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  column->pack_start(*card, false, false);
  return column;
}

}  // namespace qv::channels
