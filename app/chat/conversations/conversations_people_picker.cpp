/*
 * Lets the user choose people for a chat or a group and hands back their ids with an optional
 * group name. Handlers change the body's state and mark it dirty, and build then lays the view out
 * again from that state, while the text fields and revealers are kept under keys. Candidates come
 * first from the saved setting and then from the server; when adding members, typed text also
 * searches the server. The buttons end in finishWith, which passes the result to the dialog, and
 * the dialog's destructor covers a window closed without an answer.
 */
#include "app/chat/conversations/conversations_people_picker.h"

#include <gtkmm/box.h>
#include <gtkmm/label.h>
#include <gtkmm/overlay.h>
#include <gtkmm/revealer.h>
#include <gtkmm/scrolledwindow.h>
#include <gtkmm/spinner.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "app/chat/conversations/conversations_avatars.h"
#include "app/core/core_desktop_words.h"
#include "app/core/core_text_trim.h"
#include "app/server/server_api_client.h"
#include "app/session/session_account.h"
#include "app/session/session_holders.h"
#include "app/ui_kit/ui_kit_animation.h"
#include "app/ui_kit/ui_kit_avatar.h"
#include "app/ui_kit/ui_kit_blocks.h"
#include "app/ui_kit/ui_kit_hover.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_paint.h"
#include "app/ui_kit/ui_kit_painted_box.h"
#include "app/ui_kit/ui_kit_text.h"
#include "engine/toolkit/toolkit_accessible.h"
#include "engine/toolkit/toolkit_lifetime.h"
#include "engine/toolkit/toolkit_revealer_content.h"

namespace qv::chat {

using ui::translateText;

namespace {

// The candidate's own picture when the server named one, else the stored user's.
Gtk::Widget* candidateAvatar(const MemberCandidate& person, double size) {
  if (!person.avatarUrl) return Gtk::make_managed<StoredUserAvatar>(person.id, size, person.name);
  return userAvatar(person.id, person.name, std::nullopt, person.avatarUrl, size);
}

// A row of chips that scrolls sideways, with its scroll bar only while the chips overflow.
Gtk::ScrolledWindow* chipScrollArea(Gtk::Widget* chips) {
  return ui::buildHorizontalScrollArea(chips, 0, ui::HorizontalBar::overContent);
}

// A server search waits for this much quiet typing.
constexpr std::int64_t kSearchQuietMs = 350;
constexpr int kRowHeight = 58;

// The switch has no default, so a compiler that warns about unhandled enum values points here when
// a mode is added. The return after it serves a value outside the enum.
char32_t modeGlyph(PickerMode mode) {
  switch (mode) {
    case PickerMode::newChat: return ui::glyph::chats;
    case PickerMode::createGroup: return ui::glyph::groups;
    case PickerMode::addMembers: return ui::glyph::addAccount;
  }
  return ui::glyph::chats;
}

std::string modeTitle(PickerMode mode) {
  switch (mode) {
    case PickerMode::newChat: return translateText("Cuộc trò chuyện mới");
    case PickerMode::createGroup: return translateText("Tạo nhóm");
    case PickerMode::addMembers: return translateText("Thêm thành viên");
  }
  return {};
}

// The texts with a number read the same in every language.
std::string chosenCount(std::size_t n) { return "Đã chọn " + std::to_string(n) + " người"; }

// The limits follow canConfirm and showsGroupName. createGroup with one person chosen still asks
// for at least two, because one is not enough to confirm, while addMembers counts from the first
// person on.
std::string modeSubtitle(PickerMode mode, std::size_t n) {
  switch (mode) {
    case PickerMode::newChat: return n < 2 ? translateText("1 người → nhắn riêng") : translateText("Nhiều người → tạo nhóm");
    case PickerMode::createGroup: return n > 1 ? chosenCount(n) : translateText("Chọn ít nhất 2 người");
    case PickerMode::addMembers: return n == 0 ? translateText("Chọn người để thêm vào nhóm") : chosenCount(n);
  }
  return {};
}

// For newChat the label changes at the same point as the name field appears: one person gives "Bắt
// đầu chat", three give "Tạo nhóm (3)".
std::string confirmLabel(PickerMode mode, std::size_t n) {
  switch (mode) {
    case PickerMode::newChat: return n < 2 ? translateText("Bắt đầu chat") : "Tạo nhóm (" + std::to_string(n) + ")";
    case PickerMode::createGroup: return translateText("Tạo nhóm");
    case PickerMode::addMembers: return translateText("Thêm");
  }
  return {};
}

// The 22 px round mark at a row's end: filled with the accent when chosen, with the muted
// colour at 35 % for a current member, an outline otherwise.
class RoundCheck : public Gtk::DrawingArea {
 public:
  enum class State { open, chosen, joined };
  explicit RoundCheck(State state) : state_(state) {
    set_size_request(22, 22);
    set_valign(Gtk::ALIGN_CENTER);
  }

 protected:
  bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override {
    const ui::AppPalette& palette = ui::AppPalette::of(*this);
    const double cx = get_allocated_width() / 2.0;
    const double cy = get_allocated_height() / 2.0;
    if (state_ == State::open) {
      ui::setSource(cr, palette.muted);
      cr->set_line_width(1.5);
      // The stroke lies half on each side of its path, so radius 10.25 with a 1.5 px line reaches
      // out to 11, the same edge as the filled disc below.
      cr->arc(cx, cy, 10.25, 0, 2 * M_PI);
      cr->stroke();
      return true;
    }
    ui::setSource(cr, state_ == State::chosen ? palette.accent : palette.muted.withOpacity(0.35));
    cr->arc(cx, cy, 11, 0, 2 * M_PI);
    cr->fill();
    ui::drawCentredIcon(*this, cr, ui::glyph::check, cx, cy, 14, ui::status::white);
    return true;
  }

 private:
  State state_;
};

// An 11 px presence dot ringed by 2 px of the background.
class PresenceMark : public Gtk::DrawingArea {
 public:
  explicit PresenceMark(bool online) : online_(online) {
    set_size_request(15, 15);
    set_halign(Gtk::ALIGN_END);
    set_valign(Gtk::ALIGN_END);
  }

 protected:
  bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override {
    const ui::AppPalette& palette = ui::AppPalette::of(*this);
    const double c = get_allocated_width() / 2.0;
    // The larger disc is painted first and the dot over it. What stays visible of it is the ring,
    // 7.5 - 5.5 = 2 px wide, which sets the dot off from the avatar.
    ui::setSource(cr, palette.surface);
    cr->arc(c, c, 7.5, 0, 2 * M_PI);
    cr->fill();
    ui::setSource(cr, online_ ? ui::status::secure : palette.muted.withOpacity(0.45));
    cr->arc(c, c, 5.5, 0, 2 * M_PI);
    cr->fill();
    return true;
  }

 private:
  bool online_;
};

// A pill chip of a contact group: filled with the accent and white text when chosen.
Gtk::Widget* groupChip(const std::string& label, bool chosen, std::function<void()> tap) {
  auto* region = Gtk::make_managed<ui::HoverRegion>(label, AccessibleRole::radioButton, std::move(tap));
  auto* pill = Gtk::make_managed<ui::PaintedBox>(Gtk::ORIENTATION_HORIZONTAL, 0,
                                                 [chosen](const ui::AppPalette& palette) {
                                                   ui::BoxDecoration look;
                                                   look.fill = chosen ? palette.accent : palette.softFill;
                                                   // The border takes the fill's colour, so the pill
                                                   // shows no outline in either state.
                                                   look.border = look.fill;
                                                   look.radius = 14;
                                                   return look;
                                                 },
                                                 ui::Padding{12, 5, 12, 5});
  pill->content().pack_start(*(chosen ? ui::makeColouredText(label, 12.5, 500, ui::status::white)
                                      : ui::makeText(label, 12.5, 400, "qv-fg-text", true)),
                             false, false);
  region->add(*pill);
  return region;
}

}  // namespace

// Excluded people stay in the list but can't be toggled. Preselected ids are only kept here,
// because choosing a person needs the candidate's data, which comes with the first load.
AddMembersBody::AddMembersBody(PickerMode mode, std::set<std::string> excluded, std::set<std::string> preselected,
                               std::function<void(std::optional<MemberPickResult>)> finish)
    : mode_(mode),
      excluded_(std::move(excluded)),
      preselected_(std::move(preselected)),
      finish_(std::move(finish)),
      searchTimer_(*this) {}

AddMembersBody::~AddMembersBody() { closed_ = true; }

// createGroup needs two people; the other modes are content with one. The confirm button's
// sensitivity and confirm itself both rest on this.
bool AddMembersBody::canConfirm() const {
  return mode_ == PickerMode::createGroup ? order_.size() >= 2 : !order_.empty();
}

// Decides more than the look: confirm puts a group name into the result exactly when this holds.
// In newChat, one person therefore gives a result without a name, which startNewConversation takes
// as a direct conversation, and two give a named group.
bool AddMembersBody::showsGroupName() const {
  return mode_ == PickerMode::createGroup || (mode_ == PickerMode::newChat && order_.size() > 1);
}

// The ids come in the order they were chosen, since order_ keeps that order and selected_ serves
// for lookup by id.
std::vector<std::string> AddMembersBody::selectedIds() const { return order_; }

std::vector<MemberCandidate> AddMembersBody::listed() const {
  // An empty server result still counts as a result: the list then says that nobody was found and
  // does not fall back to the loaded candidates.
  const std::vector<MemberCandidate>& source = searchResults_ ? *searchResults_ : candidates_;
  const std::string query = core::foldSearchText(searchText_);
  std::vector<MemberCandidate> shown;
  for (const MemberCandidate& person : source) {
    // Both sides are optionals, so a person without a group is left out while a group filter is
    // set. The filter applies to server results too.
    if (groupFilter_ && person.group != groupFilter_) continue;
    // The typed text narrows only the loaded candidates. Server results were already found by that
    // text and are not matched against it a second time.
    if (!query.empty() && !searchResults_ && candidateSearchText(person).find(query) == std::string::npos) continue;
    shown.push_back(person);
  }
  return shown;
}

// Keeps selected_ and order_ in step: an id is in both or in neither. confirm and chosenChips walk
// order_ and call selected_.at, which throws for an id that is missing there.
void AddMembersBody::toggle(const MemberCandidate& person) {
  if (excluded_.count(person.id)) return;
  // erase returns how many entries it removed, so one call both tests whether the person was
  // chosen and takes them out.
  if (selected_.erase(person.id)) {
    order_.erase(std::remove(order_.begin(), order_.end(), person.id), order_.end());
  } else {
    selected_[person.id] = person;
    order_.push_back(person.id);
  }
  markDirty();
}

// Runs after the saved list has been tried and again after a usable server answer. An id missing
// from the first list can thus still be found in the second.
void AddMembersBody::applyPreselection() {
  for (const std::string& id : preselected_) {
    auto found = std::find_if(candidates_.begin(), candidates_.end(), [&](const MemberCandidate& c) { return c.id == id; });
    if (found == candidates_.end()) continue;
    // On the second run an id that is already chosen is not added to order_ again, so it gets one
    // chip. Its stored data is still replaced by the newer candidate below.
    if (!selected_.count(id)) order_.push_back(id);
    selected_[id] = *found;
  }
}

// closed_ is set and the timer stopped before the result goes out, so a late answer or a waiting
// search changes nothing more. Calling finish_ comes last, and the body's members are not touched
// after it.
void AddMembersBody::finishWith(std::optional<MemberPickResult> result) {
  closed_ = true;
  searchTimer_.cancel();
  if (finish_) finish_(std::move(result));
}

void AddMembersBody::confirm() {
  if (!canConfirm()) return;
  MemberPickResult result{order_, std::nullopt};
  if (showsGroupName()) {
    std::string name = groupName_ ? core::trimmedText(groupName_->get_text()) : std::string();
    // A name of nothing but blanks counts as empty after trimming. The default is then made from
    // the chosen people's names, in the order they were chosen.
    if (name.empty()) {
      std::vector<std::string> names;
      for (const std::string& id : order_) names.push_back(selected_.at(id).name);
      name = defaultGroupName(names);
    }
    result.groupName = name;
  }
  finishWith(std::move(result));
}

void AddMembersBody::firstShown() {
  // search_ is null until the first build has made the field.
  if (search_) search_->grab_focus();
}

// Shows the saved candidates first, if there are any, and then replaces them with the server's.
// The server is asked from inside the cache callback, so an older saved list can't arrive late and
// overwrite a newer answer.
void AddMembersBody::startFirstLoad() {
  // Set before anything else because build calls this whenever started_ is false; each rebuild
  // would otherwise start another load.
  started_ = true;
  Scope& own = scope();
  std::shared_ptr<const server::ApiClient> api = own.read(session::apiClientProvider);
  session::AccountSession* session = own.read(session::sessionProvider);
  const std::string baseUrl = session ? session->account().baseUrl : std::string();
  const std::string key = memberCandidatesCacheKey(mode_);
  WidgetGuard alive(*this);
  api->loadSetting(key, [this, alive, api, baseUrl, key](server::Outcome cached) {
    // The guard must be asked first: closed_ is a member, and reading it after the body is
    // destroyed would touch freed memory.
    if (!alive.alive() || closed_) return;
    // The setting holds the server's answer as JSON text inside a string, the form that dump gives
    // it below, so it takes a second parse.
    if (cached.ok() && cached.value.is_string()) {
      // With exceptions turned off, the parse of damaged text gives a discarded value. That is no
      // object, so the picker goes on as if nothing had been saved.
      const Json stored = Json::parse(cached.value.get<std::string>(), nullptr, false);
      if (stored.is_object()) {
        if (auto people = parseMemberCandidates(stored, baseUrl)) {
          candidates_ = std::move(*people);
          // With a saved list in hand the picker is usable at once, and the server's answer
          // replaces the list when it comes.
          loading_ = false;
        }
      }
    }
    applyPreselection();
    markDirty();
    loadMemberCandidates(*api, mode_, std::nullopt, [this, alive, api, baseUrl, key](server::Outcome answer) {
      // Kept for the next opening even when the picker has closed.
      if (answer.ok() && !answer.value.is_null()) api->saveSetting(key, answer.value.dump());
      if (!alive.alive() || closed_) return;
      std::optional<std::vector<MemberCandidate>> people =
          answer.ok() ? parseMemberCandidates(answer.value, baseUrl) : std::nullopt;
      // An answer that failed or can't be parsed leaves the saved candidates on show. The error
      // text is set only when there is nobody to list.
      if (people) {
        candidates_ = std::move(*people);
        applyPreselection();
      } else if (candidates_.empty()) {
        const std::string reason = answer.ok() ? translateText("Dữ liệu không hợp lệ") : server::errorText(*answer.failure);
        loadError_ = translateText("Không tải được danh sách: {e}", {{"e", reason}});
      }
      // Cleared on failure too, so that the spinner gives way to the error text.
      loading_ = false;
      markDirty();
    });
  });
}

// Filters the loaded candidates at once and, when adding members, also asks the server after a
// pause in the typing. Each edit drops the earlier server results and restarts the wait, so a
// quickly typed word leads to one search and not one per letter.
void AddMembersBody::onSearchEdited() {
  const std::string text = core::trimmedText(search_->get_text());
  searchText_ = text;
  searchResults_.reset();
  searchTimer_.cancel();
  markDirty();
  // Counts characters, not bytes: "ũ" takes two bytes in UTF-8 but is one character and starts no
  // search, while "Vũ" has two and does.
  if (mode_ != PickerMode::addMembers || g_utf8_strlen(text.c_str(), -1) < 2) return;
  searchTimer_.start(kSearchQuietMs, [this, text] {
    // The scope is looked up when the timer fires, as it may have changed or gone during the wait.
    Scope* own = findScope();
    if (!own || closed_) return;
    std::shared_ptr<const server::ApiClient> api = own->read(session::apiClientProvider);
    session::AccountSession* session = own->read(session::sessionProvider);
    const std::string baseUrl = session ? session->account().baseUrl : std::string();
    loadMemberCandidates(*api, PickerMode::addMembers, text,
                         [this, alive = WidgetGuard(*this), text, baseUrl](server::Outcome answer) {
                           // A late answer for another text is dropped; a failure leaves the local filter.
                           if (!alive.alive() || closed_ || !answer.ok() || searchText_ != text) return;
                           if (auto people = parseMemberCandidates(answer.value, baseUrl)) {
                             searchResults_ = std::move(*people);
                             markDirty();
                           }
                         });
  });
}

// Lays the column out anew from the current state on each run. What the user can type into, and
// what slides open or shut, is fetched by key, so that text and animation survive the rebuild.
Gtk::Widget* AddMembersBody::build() {
  if (!started_) startFirstLoad();
  auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 10);
  column->set_margin_start(18);
  column->set_margin_end(18);
  column->set_margin_top(16);
  column->set_margin_bottom(14);
  column->pack_start(*header(), false, false);

  // Kept across builds so that going from one chosen person to two in newChat slides the field
  // open.
  auto& nameReveal = keyed<Gtk::Revealer>("groupName", [] {
    auto* revealer = makeContentRevealer();
    revealer->set_transition_type(Gtk::REVEALER_TRANSITION_TYPE_SLIDE_DOWN);
    revealer->set_transition_duration(180);
    return revealer;
  });
  // confirm reads the name straight from this field. Since the field is kept, a typed name is
  // still there after the line was hidden and shown again.
  groupName_ = &keyed<Gtk::Entry>("groupNameField", [] {
    auto* entry = Gtk::make_managed<Gtk::Entry>();
    entry->set_placeholder_text(translateText("Tên nhóm (không bắt buộc)"));
    setAccessible(*entry, translateText("Tên nhóm (không bắt buộc)"), AccessibleRole::textEntry);
    return entry;
  });
  // The kept field goes into a new line on every build.
  destroyChildren(revealerContent(nameReveal));
  auto* nameLine = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  nameLine->pack_start(*ui::makeIcon(ui::glyph::groups, 18, "qv-fg-muted"), false, false);
  nameLine->pack_start(*groupName_, true, true);
  revealerContent(nameReveal).pack_start(*nameLine, false, false);
  nameLine->show_all();
  // Hiding the line doesn't clear the field. confirm asks showsGroupName as well, so a name left
  // in a hidden field doesn't reach the result.
  nameReveal.set_reveal_child(showsGroupName());
  column->pack_start(nameReveal, false, false);

  search_ = &keyed<Gtk::Entry>("search", [this] {
    auto* entry = Gtk::make_managed<Gtk::Entry>();
    const std::string hint =
        mode_ == PickerMode::addMembers ? translateText("Tìm theo tên, email, số điện thoại…") : translateText("Tìm nhân viên…");
    entry->set_placeholder_text(hint);
    entry->get_style_context()->add_class("qv-search-box");
    setAccessible(*entry, hint, AccessibleRole::textEntry);
    // Connected inside the factory, so once for the kept field. Connecting it in build itself
    // would add one more handler with each rebuild.
    entry->signal_changed().connect([this] { onSearchEdited(); });
    return entry;
  });
  auto* searchLayers = Gtk::make_managed<Gtk::Overlay>();
  searchLayers->add(*search_);
  auto* glyph = ui::makeIcon(ui::glyph::searchIndex, 15, "qv-fg-muted");
  glyph->set_halign(Gtk::ALIGN_START);
  glyph->set_margin_start(11);
  searchLayers->add_overlay(*glyph);
  // Lets a click on the magnifier fall through to the entry beneath it.
  searchLayers->set_overlay_pass_through(*glyph, true);
  column->pack_start(*searchLayers, false, false);

  auto& chipsReveal = keyed<Gtk::Revealer>("chosen", [] {
    auto* revealer = makeContentRevealer();
    revealer->set_transition_duration(160);
    return revealer;
  });
  destroyChildren(revealerContent(chipsReveal));
  Gtk::Widget* chips = chosenChips();
  revealerContent(chipsReveal).pack_start(*chips, false, false);
  chips->show_all();
  chipsReveal.set_reveal_child(!order_.empty());
  column->pack_start(chipsReveal, false, false);
  // groupChips gives null when there is nothing to choose between, and the row is then left out.
  if (Gtk::Widget* groups = groupChips()) column->pack_start(*groups, false, false);
  // The list alone takes the spare height, which keeps the footer at the bottom however few people
  // are listed.
  column->pack_start(*list(), true, true);
  column->pack_start(*footer(), false, false);
  return column;
}

Gtk::Widget* AddMembersBody::header() {
  auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 10);
  row->pack_start(*ui::makeIcon(modeGlyph(mode_), 18, "qv-fg-accent"), false, false);
  auto* title = ui::makeText(modeTitle(mode_), 16, 600, "qv-fg-text", true);
  title->set_xalign(0);
  setAccessibleRole(*title, AccessibleRole::heading);
  row->pack_start(*title, true, true);
  auto* close = ui::makeIconButton(ui::glyph::close, 16, translateText("Đóng"));
  close->set_relief(Gtk::RELIEF_NONE);
  // Closing hands back std::nullopt, which callers can tell from a confirmed choice.
  close->signal_clicked().connect([this] { finishWith(std::nullopt); });
  row->pack_end(*close, false, false);
  return row;
}

Gtk::Widget* AddMembersBody::chosenChips() {
  auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 6);
  for (const std::string& id : order_) {
    const MemberCandidate& person = selected_.at(id);
    auto* chip = Gtk::make_managed<ui::PaintedBox>(Gtk::ORIENTATION_HORIZONTAL, 4,
                                                   [](const ui::AppPalette& palette) {
                                                     ui::BoxDecoration look;
                                                     look.fill = palette.softFill;
                                                     look.border = palette.border;
                                                     look.radius = 14;
                                                     return look;
                                                   },
                                                   ui::Padding{3, 2, 2, 2});
    chip->content().pack_start(*candidateAvatar(person, 20), false, false);
    chip->content().pack_start(*ui::makeText(lastNameWord(person.name), 12.5, 500, "qv-fg-text", true), false, false);
    auto* remove = ui::makeIconButton(ui::glyph::close, 13, translateText("Bỏ chọn"));
    remove->set_relief(Gtk::RELIEF_NONE);
    // person is copied into the handler. The reference points into selected_, and toggle erases
    // that entry and then still reads the id to clean up order_.
    remove->signal_clicked().connect([this, person] { toggle(person); });
    chip->content().pack_start(*remove, false, false);
    row->pack_start(*chip, false, false);
  }
  return chipScrollArea(row);
}

// The labels come from the loaded candidates, not from the filtered list; otherwise choosing one
// group would make the other chips vanish. They stand in order of first appearance: people of
// groups A, B, A give "Tất cả", A, B.
Gtk::Widget* AddMembersBody::groupChips() {
  std::vector<std::string> labels;
  for (const MemberCandidate& person : candidates_) {
    if (person.group && std::find(labels.begin(), labels.end(), *person.group) == labels.end()) labels.push_back(*person.group);
  }
  // With one group or none a filter would be of no use, so there is no row at all.
  if (labels.size() < 2) return nullptr;
  auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 6);
  row->pack_start(*groupChip(translateText("Tất cả"), !groupFilter_,
                             [this] {
                               groupFilter_.reset();
                               markDirty();
                             }),
                  false, false);
  for (const std::string& label : labels) {
    // Comparing the optional with a label is false while no filter is set, and then the "Tất cả"
    // chip is the one marked.
    row->pack_start(*groupChip(label, groupFilter_ == label,
                               [this, label] {
                                 groupFilter_ = label;
                                 markDirty();
                               }),
                    false, false);
  }
  return chipScrollArea(row);
}

Gtk::Widget* AddMembersBody::list() {
  // The spinner shows only while there is nothing to list. Once saved candidates are in, they stay
  // visible during the server's load.
  if (loading_ && candidates_.empty()) {
    auto* spinner = Gtk::make_managed<Gtk::Spinner>();
    spinner->set_size_request(28, 28);
    spinner->set_valign(Gtk::ALIGN_CENTER);
    spinner->start();
    return spinner;
  }
  const std::vector<MemberCandidate> people = listed();
  if (people.empty()) {
    // A load error takes the place of the plain "nobody found" text, so that a failed load doesn't
    // look like an empty directory.
    auto* note = ui::makeText(loadError_.value_or(translateText("Không tìm thấy ai")), 13, 400, "qv-fg-muted");
    note->set_line_wrap(true);
    note->set_valign(Gtk::ALIGN_CENTER);
    return note;
  }
  auto& scroller = keyed<Gtk::ScrolledWindow>("list");
  scroller.set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  scroller.set_vexpand(true);
  // The scroller is kept but its rows are not: they are made again from the current choice, filter
  // and search text.
  destroyChildren(scroller);
  auto* rows = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  for (const MemberCandidate& person : people) rows->pack_start(*row(person), false, false);
  scroller.add(*rows);
  return &scroller;
}

// Builds one person's line as a single check box region. A current member's region is insensitive,
// and toggle refuses excluded ids as well, so the rule doesn't rest on the widget alone.
Gtk::Widget* AddMembersBody::row(const MemberCandidate& person) {
  const bool joined = excluded_.count(person.id) > 0;
  const bool chosen = selected_.count(person.id) > 0;
  auto* region = Gtk::make_managed<ui::HoverRegion>(person.name, AccessibleRole::checkBox, [this, person] { toggle(person); });
  region->set_sensitive(!joined);
  auto* line = Gtk::make_managed<ui::PaintedBox>(Gtk::ORIENTATION_HORIZONTAL, 12,
                                                 [tinted = chosen && !joined](const ui::AppPalette& palette) {
                                                   ui::BoxDecoration look;
                                                   // An unchosen row gets the accent at zero opacity,
                                                   // so it has the same shape and size as a chosen one
                                                   // but shows no tint.
                                                   look.fill = tinted ? palette.accent.withOpacity(0.08) : palette.accent.withOpacity(0);
                                                   look.border = look.fill;
                                                   look.radius = 10;
                                                   return look;
                                                 },
                                                 ui::Padding{8, 0, 8, 0});
  line->set_size_request(-1, kRowHeight);
  auto* avatar = Gtk::make_managed<Gtk::Overlay>();
  avatar->set_valign(Gtk::ALIGN_CENTER);
  avatar->add(*candidateAvatar(person, 40));
  auto* dot = Gtk::make_managed<PresenceMark>(person.online);
  avatar->add_overlay(*dot);
  avatar->set_overlay_pass_through(*dot, true);
  line->content().pack_start(*avatar, false, false);
  auto* texts = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
  texts->set_valign(Gtk::ALIGN_CENTER);
  auto* name = ui::makeText(person.name, 13.5, 500, "qv-fg-text", true);
  name->set_xalign(0);
  texts->pack_start(*name, false, false);
  // The person's own subtitle wins over the note "Đã tham gia", so for a member who has one, only
  // the muted mark and the insensitive row tell of the membership.
  const std::string note = person.subtitle && !person.subtitle->empty() ? *person.subtitle
                           : joined                                     ? translateText("Đã tham gia")
                                                                        : std::string();
  if (!note.empty()) {
    auto* subtitle = ui::makeText(note, 12, 400, "qv-fg-muted", true);
    subtitle->set_xalign(0);
    texts->pack_start(*subtitle, false, false);
  }
  line->content().pack_start(*texts, true, true);
  // joined is tested first, so somebody who is both excluded and preselected gets the member's
  // mark, in line with the missing tint above.
  line->content().pack_end(*Gtk::make_managed<RoundCheck>(joined   ? RoundCheck::State::joined
                                                          : chosen ? RoundCheck::State::chosen
                                                                   : RoundCheck::State::open),
                           false, false);
  region->add(*line);
  return region;
}

Gtk::Widget* AddMembersBody::footer() {
  auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  auto* subtitle = ui::makeText(modeSubtitle(mode_, order_.size()), 12.5, 400, "qv-fg-muted", true);
  subtitle->set_xalign(0);
  row->pack_start(*subtitle, true, true);
  const std::string label = confirmLabel(mode_, order_.size());
  auto* content = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 6);
  content->pack_start(*ui::makeIcon(ui::glyph::check, 15, "qv-fg-white"), false, false);
  content->pack_start(*ui::makeText(label, 13, 500, "qv-fg-white"), false, false);
  ui::DialogButtonRow buttons = ui::buildDialogButtonRow(
      label, [this] { finishWith(std::nullopt); }, [this] { confirm(); }, ui::ConfirmStyle::suggested, content);
  // The footer is made again after each toggle, so the button follows the choice. In createGroup
  // it stays insensitive until the second person is chosen.
  buttons.confirm->set_sensitive(canConfirm());
  row->pack_end(*buttons.row, false, false);
  return row;
}

AddMembersDialog::AddMembersDialog(Gtk::Window* parent, Scope& scope, PickerMode mode, std::set<std::string> excluded,
                                   std::set<std::string> preselected, PickDone done)
    : AnswerDialog(std::move(done), std::nullopt) {
  ui::prepareModalWindow(*this, parent);
  const int parentHeight = parent ? parent->get_allocated_height() : 720;
  // Leaves 80 px of the parent's height free, within 360 to 640: a parent of 500 gives 420, one of
  // 400 gives 360 instead of 320, and one of 900 gives 640 instead of 820. Without a parent, 720
  // is assumed, which gives 640.
  set_default_size(460, std::clamp(parentHeight - 80, 360, 640));
  set_size_request(460, std::clamp(parentHeight - 80, 360, 640));
  setAccessible(*this, modeTitle(mode), AccessibleRole::dialog);
  body_ = Gtk::make_managed<AddMembersBody>(mode, std::move(excluded), std::move(preselected),
                                            [this](std::optional<MemberPickResult> result) { finish(std::move(result)); });
  // The body needs its scope before it is built, because its first build starts the load, and that
  // reads the API client and the session from the scope.
  body_->setScope(&scope);
  add(*body_);
  show_all();
}

// Covers the ways of closing that bypass the body's buttons, so that the caller still gets an
// answer.
AddMembersDialog::~AddMembersDialog() { answerIfUnfinished(); }

AddMembersDialog* showAddMembersDialog(Gtk::Widget& context, PickerMode mode, PickDone done, std::set<std::string> excluded,
                                       std::set<std::string> preselected) {
  Scope* scope = scopeAround(context);
  if (!scope || scope->disposed()) {
    // done is called here too, before the function returns, so a caller that waits for its answer
    // isn't left hanging. The returned null tells that no dialog was opened.
    if (done) done(std::nullopt);
    return nullptr;
  }
  // Gives null when the top-level widget is not a window; the constructor then uses its assumed
  // parent height.
  auto* parent = dynamic_cast<Gtk::Window*>(context.get_toplevel());
  return new AddMembersDialog(parent, *scope, mode, std::move(excluded), std::move(preselected), std::move(done));
}

}  // namespace qv::chat
