#include "app/settings/settings_ui_section_pages.h"

#include <gtkmm/box.h>
#include <gtkmm/scrolledwindow.h>

#include <stdexcept>

#include "app/core/core_root_scope.h"
#include "app/logviewer/logviewer_view.h"
#include "app/security/security_page.h"
#include "app/session/session_account.h"
#include "app/session/session_holders.h"
#include "app/settings/settings_ui_account_page.h"
#include "app/settings/settings_ui_appearance_page.h"
#include "app/settings/settings_ui_database_page.h"
#include "app/settings/settings_ui_notification_page.h"
#include "app/settings/settings_ui_pending_pages.h"
#include "app/settings/settings_ui_storage_page.h"
#include "app/ui_kit/ui_kit_icons.h"

namespace qv::settings {
namespace {

using core::SettingsSection;

// The security page of the open account; the stand-in when no account is open around scope.
Gtk::Widget* securityPage(Scope* scope, const std::function<void()>& closeWindow) {
  if (!scope) return buildPendingSettingsPage(SettingsSection::privacy);
  try {
    session::AccountSession* open = scope->read(session::sessionProvider);
    session::AccountActionsPtr actions = scope->read(session::accountActionsProvider);
    auto appState = scope->read(core::authStoreProvider);
    if (!open || !actions || !appState) return buildPendingSettingsPage(SettingsSection::privacy);
    security::SecurityPageActions pageActions;
    // The window is closed before the lock runs. The action is copied into the callback, which
    // therefore does not need the actions object later; either function may be empty and is then
    // skipped.
    pageActions.lockNow = [closeWindow, lock = actions->lockNow] {
      if (closeWindow) closeWindow();
      if (lock) lock();
    };
    pageActions.logOut = [closeWindow, logout = actions->logout](bool wipe) {
      if (closeWindow) closeWindow();
      if (logout) logout(wipe);
    };
    return Gtk::make_managed<security::SecurityPage>(appState, open->latestAccount(), open->folders().paths(),
                                                     std::move(pageActions));
  } catch (const std::logic_error&) {
    return buildPendingSettingsPage(SettingsSection::privacy);  // no open session around scope
  }
}

// Embedded pages come without margins of their own: they line up with the page header's 28 px.
Gtk::Widget* withPageMargins(Gtk::Widget* page, int bottomSpace = 0) {
  // Changes the page in place and returns the same pointer. The top margin is left as the page set
  // it.
  page->set_margin_start(28);
  page->set_margin_end(28);
  page->set_margin_bottom(bottomSpace);
  return page;
}

// The window's page slot does not scroll: pages without a scroller of their own get one.
Gtk::Widget* scrolled(Gtk::Widget* page, int bottomSpace = 20) {
  auto* scroller = Gtk::make_managed<Gtk::ScrolledWindow>();
  scroller->set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  // The margins go on the page inside the scroller, so the bottom space scrolls with the content
  // and the scrollbar stays at the window's edge.
  scroller->add(*withPageMargins(page, bottomSpace));
  return scroller;
}

}  // namespace

char32_t settingsSectionGlyph(SettingsSection section) {
  switch (section) {
    case SettingsSection::general: return ui::glyph::settings;
    case SettingsSection::account: return ui::glyph::person;
    case SettingsSection::notifications: return ui::glyph::notifications;
    case SettingsSection::privacy: return ui::glyph::lock;
    case SettingsSection::data: return ui::glyph::storage;
    case SettingsSection::database: return ui::glyph::systemTable;
    case SettingsSection::logs: return ui::glyph::cardChecklist;
  }
  // Reached just for a value outside the enumerators; the switch has no default, which lets the
  // compiler warn when a new section is not handled.
  return ui::glyph::settings;
}

SettingsPageFactory accountSettingsPages(Scope* scope, std::function<void()> closeWindow) {
  // scope is held as a plain pointer, so it has to outlive the calls to this factory; a null scope
  // affects the privacy section alone.
  return [scope, closeWindow](SettingsSection section) -> Gtk::Widget* {
    switch (section) {
      case SettingsSection::privacy: return securityPage(scope, closeWindow);
      // The log viewer gets margins but no scroller, unlike the three pages below that go through
      // scrolled().
      case SettingsSection::logs: return withPageMargins(Gtk::make_managed<logviewer::LogViewer>(true), 20);
      case SettingsSection::general: return Gtk::make_managed<AppearancePage>();
      case SettingsSection::account: return Gtk::make_managed<AccountPage>();
      case SettingsSection::data: return scrolled(Gtk::make_managed<StoragePage>(true));
      case SettingsSection::database: return scrolled(Gtk::make_managed<DatabasePage>());
      case SettingsSection::notifications: return scrolled(Gtk::make_managed<NotificationSettingsPage>(true));
    }
    return buildPendingSettingsPage(section);
  };
}

}  // namespace qv::settings
