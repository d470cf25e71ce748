/*
 * Shows the user's assistant sessions and the chat of the selected one, in a layout chosen by
 * width. The selection lives in selectedAssistantSessionProvider, not in the screen: the tiles,
 * the picker menu, the automatic first choice and a newly created session write to it, and build()
 * watches it and passes it to the parts. Work that ends later (the timer, the dialog, the server
 * call) checks open_ and looks the scope up again before it touches the screen.
 */
#include "app/ai/assist/chat/assist_chat_screen.h"

#include <gtkmm/button.h>
#include <gtkmm/label.h>
#include <gtkmm/menu.h>
#include <gtkmm/spinner.h>

#include "app/ai/assist/chat/assist_chat_screen_view.h"
#include "app/ai/assist/chat/assist_chat_view.h"
#include "app/ai/assist/chat/assist_new_session_dialog.h"
#include "app/ai/platform/agents/ai_notice_panel.h"
#include "app/ai/platform/pieces/pieces_json_read.h"
#include "app/ai/platform/shared/ai_shared_account_call.h"
#include "app/ai/platform/shared/ai_shared_holders.h"
#include "app/ai/platform/shared/ai_shared_loaders.h"
#include "app/ai/platform/shared/ai_shared_refresh.h"
#include "app/ai/platform/shared/ai_shared_session_menu.h"
#include "app/core/core_translate.h"
#include "app/ui_kit/ui_kit_blocks.h"
#include "app/ui_kit/ui_kit_dialogs.h"
#include "app/ui_kit/ui_kit_entry_menu.h"
#include "app/ui_kit/ui_kit_hover.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_icons_ai.h"
#include "app/ui_kit/ui_kit_painted_box.h"
#include "app/ui_kit/ui_kit_text.h"
#include "engine/toolkit/toolkit_accessible.h"
#include "engine/toolkit/toolkit_lifetime.h"

namespace qv::ai {

using core::translateText;

namespace {

// Width in pixels at which the side column replaces the picker bar: 760 gets the column, 759 the
// bar.
constexpr int kWideFrom = 760;
constexpr int kSideWidth = 250;

std::string idOf(const Json& session) { return memberText(session, "id"); }

}  // namespace

// The widget is managed, so the container the caller adds it to takes ownership.
Gtk::Widget* buildAssistantChat() { return Gtk::make_managed<AssistantScreen>(); }

AssistantScreen::AssistantScreen() { setAccessible(*this, translateText("Trợ lý AI nội bộ"), AccessibleRole::panel); }

// Pending callbacks hold this flag weakly; clearing it here makes them see a closed screen even
// before the flag's own memory is released.
AssistantScreen::~AssistantScreen() { *open_ = false; }

Gtk::Widget* AssistantScreen::build() {
  const AiMapListLoad load = watch(assistantSessionsProvider);
  const std::optional<std::string> selected = watch(selectedAssistantSessionProvider);
  // Watched so that it is read by the time "Phiên mới" opens the dialog over it.
  watch(aiAssistBootstrapProvider);
  // Before the first result the list is simply empty; sideColumn() is told why through firstLoad
  // and error.
  const std::vector<Json> sessions = load.value.value_or(std::vector<Json>{});
  // With no selection the first session of the list is taken. It is not set right here, because
  // build() is watching that very provider.
  if (!selected && !sessions.empty()) selectFirstAfterFrame(idOf(sessions.front()));
  const bool wide = widthAtLeast(kWideFrom);
  auto* root = Gtk::make_managed<Gtk::Box>(wide ? Gtk::ORIENTATION_HORIZONTAL : Gtk::ORIENTATION_VERTICAL, 0);
  if (wide) {
    // The error is passed on only when there is no value, so a failed reload leaves the sessions
    // already loaded on view without an error text.
    root->pack_start(*sideColumn(sessions, load.firstLoad(), load.value ? std::nullopt : load.error, selected), false,
                     false);
  } else {
    root->pack_start(*pickerBar(sessions, selected), false, false);
  }
  root->pack_start(*chatPane(selected), true, true);
  return root;
}

// Writes the first choice from a zero-delay timer, after the running build() has returned.
void AssistantScreen::selectFirstAfterFrame(const std::string& id) {
  // Several builds can pass before the timer fires; the first one's id stands and later calls
  // change nothing.
  if (autoSelect_.active()) return;
  autoSelect_.start(0, [this, id] {
    Scope* scope = findScope();
    // The user may have picked or created a session since the timer was started, and that choice
    // must not be overwritten.
    if (!*open_ || !scope || scope->read(selectedAssistantSessionProvider)) return;
    scope->set(selectedAssistantSessionProvider, std::optional<std::string>(id));
  });
}

// The list area shows a spinner, an error or the empty hint, in that order of precedence, and the
// tiles after it. The empty hint must be tested last, because sessions is also empty while nothing
// has loaded and after a failed first load.
Gtk::Widget* AssistantScreen::sideColumn(const std::vector<Json>& sessions, bool firstLoad,
                                         const std::optional<std::string>& error,
                                         const std::optional<std::string>& selected) {
  auto* column = Gtk::make_managed<ui::PaintedBox>(
      Gtk::ORIENTATION_VERTICAL, 8, [](const ui::AppPalette& p) { return ui::BoxDecoration{p.panel, p.border, 0, 0}; },
      ui::Padding{10, 12, 10, 12});
  column->set_size_request(kSideWidth, -1);
  column->content().pack_start(
      *ui::buildCompactActionButton(translateText("Phiên mới"), [this] { startNewAssistantSession(); }, true,
                                    ui::glyph::add),
      false, false);
  auto* list = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
  if (firstLoad) {
    auto* spinner = Gtk::make_managed<Gtk::Spinner>();
    spinner->start();
    spinner->set_margin_top(20);
    list->pack_start(*spinner, false, false);
  } else if (error) {
    auto* text = ui::makeText(*error, 11.5, 400, "qv-fg-muted");
    text->set_line_wrap(true);
    text->set_xalign(0);
    list->pack_start(*text, false, false);
  } else if (sessions.empty()) {
    auto* text = ui::makeText(translateText("Chưa có phiên nào. Bấm \"Phiên mới\" để hỏi trợ lý AI về đơn hàng, khách, "
                                            "công việc…"),
                              12, 400, "qv-fg-muted");
    text->set_line_wrap(true);
    text->set_xalign(0);
    list->pack_start(*text, false, false);
  }
  // selected is an optional: when unset it equals no id, so no tile is marked.
  for (const Json& session : sessions) list->pack_start(*sessionTile(session, selected == idOf(session)), false, false);
  auto* scroll = Gtk::make_managed<Gtk::ScrolledWindow>();
  scroll->set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  scroll->add(*list);
  column->content().pack_start(*scroll, true, true);
  auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 0);
  row->pack_start(*column, false, false);
  auto* border = Gtk::make_managed<ui::PaintedBox>(
      Gtk::ORIENTATION_VERTICAL, 0, [](const ui::AppPalette& p) { return ui::BoxDecoration{p.border, p.border, 0, 0}; });
  border->set_size_request(1, -1);
  row->pack_start(*border, false, false);
  return row;
}

// Clicking the tile only writes the selection; the chat itself changes through chatPane() in the
// next build.
Gtk::Widget* AssistantScreen::sessionTile(const Json& session, bool selected) {
  const std::string id = idOf(session);
  auto* tile = Gtk::make_managed<ui::HoverRegion>(memberText(session, "title"), AccessibleRole::listItem, [this, id] {
    if (Scope* scope = findScope()) scope->set(selectedAssistantSessionProvider, std::optional<std::string>(id));
  });
  auto* fill = Gtk::make_managed<ui::PaintedBox>(
      Gtk::ORIENTATION_HORIZONTAL, 8,
      [selected](const ui::AppPalette& p) {
        return ui::BoxDecoration{selected ? p.accent.withOpacity(0.10) : p.accent.withOpacity(0), p.border.withOpacity(0),
                                 0, 8};
      },
      ui::Padding{8, 7, 4, 7});
  // The icon follows agent_id while the second line follows agent_name, so a session with an agent
  // id but no agent name gets the agent icon beside the provider's name.
  const bool agent = !memberText(session, "agent_id").empty();
  const char* colour = selected ? "qv-fg-accent" : "qv-fg-muted";
  fill->content().pack_start(*ui::makeIcon(agent ? ui::glyph::aiAgent : ui::glyph::aiAssistant, 16, colour), false,
                             false);
  auto* texts = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 1);
  auto* title = ui::makeText(memberText(session, "title"), 13, 500, selected ? "qv-fg-accent" : "qv-fg-text", true);
  title->set_xalign(0);
  texts->pack_start(*title, false, false);
  const std::string agentName = memberText(session, "agent_name");
  const std::string sub = agentName.empty() ? memberText(session, "provider_name") : agentName;
  if (!sub.empty()) {
    auto* line = ui::makeText(sub, 11, 400, "qv-fg-muted", true);
    line->set_xalign(0);
    texts->pack_start(*line, false, false);
  }
  fill->content().pack_start(*texts, true, true);
  // The choice handler runs after this call has returned, so it holds a copy of the whole session;
  // the parameter is only a reference.
  Gtk::Button* menu = ui::buildActionMenuButton(
      [] {
        std::vector<ui::MenuEntry> entries;
        for (const SessionMenuEntry& entry : sessionMenuEntries()) {
          entries.push_back({entry.value, entry.destructive ? ui::glyph::trash : ui::glyph::edit, entry.label,
                             entry.destructive});
        }
        return entries;
      },
      [this, session](const std::string& choice) { onSessionMenu(*this, choice, session); });
  fill->content().pack_start(*menu, false, false);
  tile->add(*fill);
  return tile;
}

Gtk::Widget* AssistantScreen::pickerBar(const std::vector<Json>& sessions, const std::optional<std::string>& selected) {
  auto* bar = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  bar->set_margin_start(12);
  bar->set_margin_end(12);
  bar->set_margin_top(8);
  bar->set_margin_bottom(8);
  // This text stays when nothing is selected or when the selected id is not in the loaded list.
  std::string title = translateText("Chọn phiên");
  for (const Json& session : sessions) {
    if (selected == idOf(session)) title = memberText(session, "title");
  }
  auto* picker = Gtk::make_managed<Gtk::Button>();
  auto* content = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  content->pack_start(*ui::makeIcon(ui::glyph::chats, 16, "qv-fg-muted"), false, false);
  content->pack_start(*ui::makeText(title, 13, 500, "qv-fg-text", true), true, true);
  content->pack_start(*ui::makeIcon(ui::glyph::chevronDown, 14, "qv-fg-muted"), false, false);
  picker->add(*content);
  picker->set_tooltip_text(translateText("Phiên chat"));
  setAccessible(*picker, translateText("Phiên chat"), AccessibleRole::pushButton);
  // The menu is filled on click from the sessions captured at this build, so it offers the same
  // list in which the title was looked up.
  picker->signal_clicked().connect([this, picker, sessions] {
    std::vector<ui::MenuEntry> entries;
    for (const Json& session : sessions) entries.push_back({idOf(session), ui::glyph::chats, memberText(session, "title")});
    ui::popEntryMenu(*picker, entries, [this](const std::string& id) {
      if (Scope* scope = findScope()) scope->set(selectedAssistantSessionProvider, std::optional<std::string>(id));
    });
  });
  bar->pack_start(*picker, true, true);
  Gtk::Button* add = ui::makeIconButton(ui::glyph::add, 18, translateText("Phiên mới"));
  add->set_tooltip_text(translateText("Phiên mới"));
  add->signal_clicked().connect([this] { startNewAssistantSession(); });
  bar->pack_start(*add, false, false);
  auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  column->pack_start(*bar, false, false);
  column->pack_start(*ui::buildDivider(), false, false);
  return column;
}

Gtk::Widget* AssistantScreen::chatPane(const std::optional<std::string>& selected) {
  if (!selected) {
    auto* start = ui::buildCompactActionButton(translateText("Bắt đầu phiên mới"), [this] { startNewAssistantSession(); },
                                               true, ui::glyph::add);
    Gtk::Widget* panel = buildAiNoticePanel(
        ui::glyph::aiAssistant, translateText("Trợ lý AI nội bộ"),
        translateText("Hỏi về đơn hàng, khách, tồn kho, công việc, nhân sự… AI tra dữ liệu thật qua công cụ rồi trả lời. "
                      "Chọn AI Agent để dùng đúng persona + kho tri thức."),
        start);
    panel->set_valign(Gtk::ALIGN_CENTER);
    return panel;
  }
  // Keyed by the session: another session is a new chat with its own state.
  return &keyed<AssistantChat>("chat:" + *selected, [id = *selected] { return Gtk::make_managed<AssistantChat>(id); });
}

// Creates a session in three steps: the dialog collects the parameters, "session_new" sends them,
// and the id in the answer becomes the selection. The last two steps may come after the screen is
// gone, so they recheck open_ and the scope.
void AssistantScreen::startNewAssistantSession() {
  Scope* scope = findScope();
  if (!scope) return;
  // Read once at the click; a bootstrap not loaded yet gives the dialog an empty object rather
  // than holding it back.
  const AiMapLoad boot = scope->read(aiAssistBootstrapProvider);
  const Json bootstrap = boot.value.value_or(Json::object());
  std::weak_ptr<bool> open = open_;
  showNewAssistantSessionDialog(*this, bootstrap, [this, open](std::optional<NewSessionParams> params) {
    const auto alive = open.lock();
    // The flag is tested before findScope(), as that call goes through this, which may already be
    // destroyed.
    Scope* scope = alive && *alive ? findScope() : nullptr;
    if (!params || !scope) return;
    Json body = Json::object();
    for (const auto& [key, value] : *params) body[key] = value;
    callAssistFor(*scope, "session_new", body, [this, open](server::Outcome outcome) {
      const auto alive = open.lock();
      Scope* scope = alive && *alive ? findScope() : nullptr;
      if (!scope) return;
      // An answer of {"session": {"id": "s7"}} gives "s7"; a failure or an answer that is not an
      // object gives an empty id, which ends in the error notice below.
      const std::string id =
          outcome.failure || !outcome.value.is_object() ? std::string()
                                                        : memberText(outcome.value.value("session", Json()), "id");
      if (outcome.failure || id.empty()) {
        ui::showFloatingNotice(*this, outcome.failure ? server::errorText(*outcome.failure)
                                                      : translateText("Không tạo được phiên"),
                               true);
        return;
      }
      // The loaded list dates from before this session existed, so a refresh is asked for along
      // with selecting it.
      bumpAiAssistRefresh(*scope);
      scope->set(selectedAssistantSessionProvider, std::optional<std::string>(id));
    });
  });
}

}  // namespace qv::ai
