/*
 * Builds the mailbox screen: a header with the actions, a row of folder chips, and a body with the
 * list, the reader or both. The parts do not call each other: a chip writes the folder and the
 * open message into the scope's holders, and the views that watch them follow. The account
 * switcher works the same way, as a menu entry or chooseSwitcherEntry ends in one method that
 * writes the selected connection or opens a connect link. Replies and idle calls can come after a
 * widget is gone, so they are tied to its life.
 */
#include <gtkmm/button.h>
#include <gtkmm/label.h>
#include <gtkmm/menu.h>
#include <gtkmm/menuitem.h>
#include <gtkmm/separator.h>
#include <gtkmm/separatormenuitem.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "app/core/core_desktop_open.h"
#include "app/core/core_translate.h"
#include "app/documents/documents_browse.h"
#include "app/documents/mail/mail_box.h"
#include "app/documents/mail/mail_box_layout.h"
#include "app/documents/mail/mail_composer.h"
#include "app/documents/mail/mail_list.h"
#include "app/documents/mail/mail_reader.h"
#include "app/documents/mail/mail_workspace.h"
#include "app/ui_kit/ui_kit_palette_connect.h"
#include "app/ui_kit/ui_kit_blocks.h"
#include "app/ui_kit/ui_kit_dialogs.h"
#include "app/ui_kit/ui_kit_filter_chip.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_icons_tasks.h"
#include "app/ui_kit/ui_kit_text.h"
#include "engine/toolkit/toolkit_accessible.h"
#include "engine/toolkit/toolkit_lifetime.h"
#include "platform/json/platform_json_fields.h"

namespace qv::documents {

using core::translateText;

namespace {

const ui::AppColor& kGmailRed = ui::serviceMark::gmailRed;
const ui::AppColor& kInternalTeal = ui::serviceMark::internalTeal;
// The switcher's entries, each as high as a touch target.
constexpr int kSwitcherEntryHeight = 48;

// The reader, or the list, or both side by side, by the width the body gets.
class MailWorkspaceBody : public View {
 public:
  explicit MailWorkspaceBody(Json account) : account_(std::move(account)) {
    set_hexpand(true);
    set_vexpand(true);
    signal_size_allocate().connect([this](Gtk::Allocation& allocation) {
      const int width = mailListWidth(allocation.get_width());
      // Compares the clamped width, so many resizes cost nothing: bodies of 1200 and 1400 pixels
      // both give 460.
      if (width == listWidth_) return;
      // Stored before the idle turn runs, so several allocations in a row end with the latest
      // width.
      listWidth_ = width;
      // Never inside the allocation: the list takes its width on the next idle turn.
      Glib::signal_idle().connect_once(whileAlive(*this, [this] {
        // The slot may be gone by now, if the body has been built again as a single column in
        // between.
        if (listSlot_) listSlot_->set_size_request(listWidth_, -1);
      }));
    });
  }

 protected:
  Gtk::Widget* build() override {
    const std::optional<std::string> selected = watch(selectedMailMessageProvider);
    const bool split = widthAtLeast(kMailSplitFromWidth);
    auto& list = keyed<MailMessageList>("list");
    Gtk::Widget* reader = nullptr;
    // The message id is part of the key, so another message gets a reader of its own and not the
    // one made for the last. The factory holds selected, a local, by reference and may therefore
    // run only within this call.
    if (selected) reader = &keyed<MailReader>("reader-" + *selected, [this, &selected] {
      return Gtk::make_managed<MailReader>(account_, *selected);
    });
    if (!split) {
      // The single column has no slot; a pointer left from the split view would let the idle call
      // size a box no longer in use.
      listSlot_ = nullptr;
      // Set in both layouts, because the list is asked for under the same key in each and could
      // bring along the other's setting.
      list.set_hexpand(true);
      // An open message takes the whole narrow body; the list returns once the selection is
      // emptied.
      return reader ? reader : &list;
    }
    auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 0);
    auto* slot = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
    slot->set_name("mail-list-slot");
    // Before the first allocation the width is next to nothing, so the list starts at 320 and the
    // allocation handler corrects it.
    listWidth_ = mailListWidth(get_allocated_width());
    // The width is requested on the slot and not on the list, so the list itself carries no fixed
    // width into the single column.
    slot->set_size_request(listWidth_, -1);
    list.set_hexpand(false);
    slot->pack_start(list, true, true);
    listSlot_ = slot;
    // Packed without expanding, so what the list does not need goes to the reader.
    row->pack_start(*slot, false, false);
    row->pack_start(*Gtk::make_managed<Gtk::Separator>(Gtk::ORIENTATION_VERTICAL), false, false);
    // Fills the right side while no message is open, so the list keeps its place and width.
    if (!reader) {
      reader = buildCenteredNotice(ui::glyph::richMail, translateText("Chọn một thư để đọc"),
                                   translateText("Tệp đính kèm mở / tải về được, hoặc lưu thẳng vào Thư mục tài liệu."));
    }
    reader->set_hexpand(true);
    row->pack_start(*reader, true, true);
    return row;
  }

 private:
  Json account_;
  Gtk::Box* listSlot_ = nullptr;
  int listWidth_ = 0;
};

// A row that never takes less than its natural width: in a sideways scrolling area its chips
// scroll instead of shrinking into "…".
class UnshrunkRow : public Gtk::Box {
 public:
  UnshrunkRow() : Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 8) {}

 protected:
  void get_preferred_width_vfunc(int& minimum, int& natural) const override {
    // The base class has to fill in both values first; raising the minimum to the natural width is
    // what makes the row overflow and scroll.
    Gtk::Box::get_preferred_width_vfunc(minimum, natural);
    minimum = natural;
  }
};

// The folder and label chips in one sideways scrolling row.
class MailFolderChips : public View {
 protected:
  Gtk::Widget* build() override {
    Scope& s = scope();
    const std::vector<Json> folders = watch(mailFoldersProvider);
    const std::string current = watch(mailFolderProvider);
    auto* row = Gtk::make_managed<UnshrunkRow>();
    row->set_name("mail-folder-chips");
    // The list is never empty: before the folders arrive, mailFolderChips gives the three default
    // chips.
    for (const MailFolderChip& chip : mailFolderChips(folders)) {
      // The id is copied into the handler, because the chip belongs to a vector that ends with
      // this loop.
      auto* toggle = Gtk::make_managed<ui::FilterToggleChip>(chip.text, chip.labelId == current, [&s, id = chip.labelId] {
        s.set(mailFolderProvider, id);
        // The open message belongs to the folder just left. Emptying the selection also brings the
        // list back in a narrow body.
        s.set(selectedMailMessageProvider, std::nullopt);
      });
      toggle->set_name("mail-folder-" + chip.labelId);
      row->pack_start(*toggle, false, false);
    }
    return ui::buildHorizontalScrollArea(row, 0, ui::HorizontalBar::overContent);
  }
};

class MailWorkspace : public View {
 public:
  MailWorkspace(Json account, std::function<void()> onConnect, std::vector<AccountPair> pairs)
      : account_(std::move(account)), onConnect_(std::move(onConnect)), pairs_(std::move(pairs)) {
    set_name("mail-workspace");
    set_hexpand(true);
    set_vexpand(true);
  }

 protected:
  Gtk::Widget* build() override {
    Scope& s = scope();
    // An internal mailbox gets its own title and colour, and no button for the Gmail web page.
    const bool internal = isInternalMailbox(account_);
    // Shared by the header and the chips so that they line up; the body below runs to the edges.
    const int margin = ui::isPhoneLayout(*this) ? 14 : 24;
    auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
    std::vector<Gtk::Widget*> actions;
    Gtk::Widget* self = this;
    auto* sync = ui::buildCompactActionButton(translateText("Đồng bộ"), [self, &s, account = account_] {
      // Made at the click, before the request starts, so that it can tell in the reply whether the
      // view still exists.
      WidgetGuard alive(*self);
      syncMailbox(s, account, [self, alive](std::optional<std::string> error) {
        // Without this test a late reply would show its message on a destroyed widget.
        if (!alive.alive()) return;
        ui::showSnack(*self, error ? *error : translateText("Đang đồng bộ hộp thư — lát nữa bấm làm mới."));
      });
    }, false, ui::glyph::refresh);
    sync->set_name("mail-sync");
    actions.push_back(sync);
    if (!internal) {
      const std::string address = gmailWebAddress(jsonTextForm(account_.value("email", Json())), "/");
      auto* web = ui::buildCompactActionButton(translateText("Mở Gmail"), [address] {
        core::openExternally(address, [](const std::string&) {});
      }, false);
      web->set_name("mail-open-gmail");
      actions.push_back(web);
    }
    auto* compose = ui::buildCompactActionButton(translateText("Soạn thư"), [self, &s, account = account_] {
      showMailComposer(*self, s, account, MailComposeMode::newMessage);
    }, true, ui::glyph::edit);
    compose->set_name("mail-compose");
    actions.push_back(compose);
    auto* header = ui::buildModuleHeader(ui::glyph::richMail, internal ? kInternalTeal : kGmailRed,
                                         internal ? translateText("Email nội bộ") : std::string("Gmail"),
                                         buildAccountSwitcher({"gmail", account_}, pairs_, onConnect_), actions);
    header->set_margin_start(margin);
    header->set_margin_end(margin);
    header->set_margin_top(12);
    column->pack_start(*header, false, false);
    auto& chips = keyed<MailFolderChips>("chips");
    chips.set_margin_start(margin);
    chips.set_margin_end(margin);
    chips.set_margin_bottom(10);
    column->pack_start(chips, false, false);
    column->pack_start(*Gtk::make_managed<Gtk::Separator>(Gtk::ORIENTATION_HORIZONTAL), false, false);
    // The factory hands over the account, which the body needs for the readers it makes.
    auto& body = keyed<MailWorkspaceBody>("body", [this] { return Gtk::make_managed<MailWorkspaceBody>(account_); });
    column->pack_start(body, true, true);
    return column;
  }

 private:
  Json account_;
  std::function<void()> onConnect_;
  std::vector<AccountPair> pairs_;
};

// The button with the current account's e-mail. It holds the accounts it was built with, and makes
// its menu from them anew at each click.
class AccountSwitcherButton : public Gtk::Button {
 public:
  AccountSwitcherButton(const AccountPair& current, std::vector<AccountPair> pairs, std::function<void()> onConnect)
      : pairs_(std::move(pairs)), onConnect_(std::move(onConnect)) {
    set_name("mail-account-switcher");
    set_relief(Gtk::RELIEF_NONE);
    set_tooltip_text(translateText("Đổi tài khoản"));
    set_halign(Gtk::ALIGN_START);
    auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 4);
    const std::string email = jsonTextForm(current.second.value("email", Json()));
    auto* text = ui::makeText(email, 12.5, 400, "qv-fg-muted", false);
    // With wrapping and the ellipsis below, a long address takes two lines at most and is then
    // cut.
    text->set_lines(2);
    text->set_line_wrap(true);
    text->set_line_wrap_mode(Pango::WRAP_WORD_CHAR);
    text->set_ellipsize(Pango::ELLIPSIZE_END);
    text->set_xalign(0);
    row->pack_start(*text, false, true);
    row->pack_start(*ui::makeIcon(ui::glyph::dropDown, 16, "qv-fg-muted"), false, false);
    add(*row);
    // The visible text is only an address, so the name read aloud says what the button does.
    setAccessible(*this, translateText("Đổi tài khoản"), AccessibleRole::pushButton);
  }

  // Runs the entry of value as choosing it in the menu does.
  void choose(const std::string& value) {
    // Looked up at the time of use; a button that stands in no scope does nothing.
    Scope* s = scopeAround(*this);
    if (!s) return;
    const AccountChoice choice = accountChoiceOf(value);
    if (choice.connect) {
      // The callback follows as soon as the link has been handed over and does not wait for the
      // account to be connected.
      openConnectLink(*this, *s, choice.kind);
      if (onConnect_) onConnect_();
      return;
    }
    // The loaders watch this holder, so the new account's folders and messages follow from this
    // one write. The kind goes first, where selectedMailbox compares it with "gmail".
    s->set(selectedConnectionProvider, std::optional<Connection>(Connection{choice.kind, choice.id}));
  }

 protected:
  void on_clicked() override {
    // Replaces, and so destroys, the menu of the last click. It is kept in a member because the
    // popup call returns while the menu is still open.
    menu_ = std::make_unique<Gtk::Menu>();
    for (const auto& [kind, account] : pairs_) {
      // Drive is tested first, so only mail accounts are asked whether they are internal.
      const std::string badge = kind == "drive" ? "drive" : isInternalMailbox(account) ? "internal" : "gmail";
      // The value has the form that accountChoiceOf takes apart: kind "gmail" and id "12" make
      // "gmail:12".
      addEntry(kind + ":" + accountIdOf(account), buildServiceBadge(badge, 18),
               jsonTextForm(account.value("email", Json())));
    }
    Scope* s = scopeAround(*this);
    // Read once per click and not watched, so a later change shows when the menu is next opened.
    // With no scope or no data yet, the check below gets a null value.
    const std::optional<Json> bootstrap = s ? s->read(connectBootstrapProvider) : std::nullopt;
    if (canConnectGoogle(bootstrap.value_or(Json()))) {
      menu_->append(*Gtk::make_managed<Gtk::SeparatorMenuItem>());
      addEntry("+drive", nullptr, translateText("+ Kết nối Google Drive khác"));
      addEntry("+gmail", nullptr, translateText("+ Kết nối Gmail khác"));
    }
    // Items and their rows start hidden in GTK 3, so they have to be shown before the popup.
    menu_->show_all();
    menu_->attach_to_widget(*this);
    // Puts the menu's upper left corner at the button's lower left one.
    menu_->popup_at_widget(this, Gdk::GRAVITY_SOUTH_WEST, Gdk::GRAVITY_NORTH_WEST, nullptr);
  }

 private:
  void addEntry(const std::string& value, Gtk::Widget* leading, const std::string& label) {
    auto* item = Gtk::make_managed<Gtk::MenuItem>();
    item->get_style_context()->add_class("qv-menu-entry");
    auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 10);
    row->set_size_request(220, kSwitcherEntryHeight);
    if (leading) row->pack_start(*leading, false, false);
    auto* text = ui::makeText(label, 13, 400, "qv-fg-menu-text", true);
    text->set_xalign(0);
    row->pack_start(*text, true, true);
    item->add(*row);
    setAccessible(*item, label);
    // The handler owns a copy of value and is tied to the button, whose choose it calls.
    item->signal_activate().connect(whileAlive(*this, [this, value] { choose(value); }));
    menu_->append(*item);
  }

  std::vector<AccountPair> pairs_;
  std::function<void()> onConnect_;
  std::unique_ptr<Gtk::Menu> menu_;
};

}  // namespace

// A body of 760 gives 319.2, raised to 320; 1001 gives 420.42, raised to 421; 1100 gives about
// 462, held at 460.
int mailListWidth(int bodyWidth) {
  return std::clamp(static_cast<int>(std::ceil(bodyWidth * 0.42)), 320, 460);
}

// "+drive" gives connect with kind "drive" and no id. "gmail:a:b" gives kind "gmail" and id "a:b".
// A value without a colon becomes the kind as a whole, and an empty one leaves all fields at their
// defaults.
AccountChoice accountChoiceOf(const std::string& value) {
  AccountChoice choice;
  if (!value.empty() && value.front() == '+') {
    choice.connect = true;
    choice.kind = value.substr(1);
    return choice;
  }
  const std::size_t colon = value.find(':');
  choice.kind = value.substr(0, colon);
  if (colon != std::string::npos) choice.id = value.substr(colon + 1);
  return choice;
}

// The widget is managed, so the container it is added to takes over its lifetime.
Gtk::Widget* buildMailWorkspace(const Json& account, std::function<void()> onConnect, std::vector<AccountPair> pairs) {
  return Gtk::make_managed<MailWorkspace>(account, std::move(onConnect), std::move(pairs));
}

Gtk::Widget* buildAccountSwitcher(const AccountPair& current, std::vector<AccountPair> pairs,
                                  std::function<void()> onConnect) {
  return Gtk::make_managed<AccountSwitcherButton>(current, std::move(pairs), std::move(onConnect));
}

// The button's class is local to these lines, so outside code reaches it through this cast. Any
// other widget is left alone.
void chooseSwitcherEntry(Gtk::Widget& switcher, const std::string& value) {
  if (auto* button = dynamic_cast<AccountSwitcherButton*>(&switcher)) button->choose(value);
}

}  // namespace qv::documents
