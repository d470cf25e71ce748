#include "app/shell/shell_main_shell.h"

#include <gtkmm/overlay.h>

#include "app/ai/platform/worker/ai_worker_holders.h"
#include "app/approvals/signing/signing_local_signer.h"
#include "app/channels/care/care_ui_labels_dialog.h"
#include "app/chat/conversations/conversations_header_row.h"
#include "app/chat/conversations/conversations_label_menu.h"
#include "app/sales/state/sales_catalog_sync.h"
#include "app/sales/state/sales_order_queue.h"
#include "app/settings/settings_desktop_notifier.h"
#include "app/settings/settings_notification_centre.h"
#include "app/calls/center/calls_center_ui_overlay.h"
#include "app/calls/recordings/recordings_ui_dialog.h"
#include "app/chat/cards/cards_call_summary.h"
#include "app/shell/shell_call_center.h"
#include "app/calls/room/screens/calls_overlay.h"
#include "app/shell/shell_chat_area.h"
#include "app/shell/shell_dialogs.h"
#include "app/shell/shell_holders.h"
#include "app/shell/shell_nav_rail.h"
#include "app/shell/shell_notification_taps.h"
#include "app/shell/shell_resume_refresh.h"
#include "app/shell/shell_sections.h"
#include "app/shell/shell_shortcuts.h"
#include "app/shell/shell_stale_banner.h"
#include "app/shell/shell_support.h"
#include "app/ui_kit/ui_kit_dialogs.h"
#include "engine/toolkit/toolkit_accessible.h"
#include "engine/toolkit/toolkit_crossfade.h"
#include "engine/toolkit/toolkit_width_switch.h"

namespace qv::shell {

using core::NavSection;
using namespace main_shell;

const Holder<NavSection> shownScreenProvider{"shownScreenProvider", [](Ref& ref) {
  const NavSection section = ref.watch(currentSectionProvider);
  return section == NavSection::storage ? NavSection::chats : section;
}};

const Holder<bool> callCenterLoadedProvider{"callCenterLoadedProvider",
                                            [](Ref& ref) { return ref.watch(callCenterProvider).loaded; }};

namespace {

// Keeps the account's background services running while the shell is shown. It watches only
// their narrow projections, so their activity rebuilds nothing but this empty view.
class ShellServices : public View {
 protected:
  Gtk::Widget* build() override {
    watch(refetchModulesWhenOnline);
    watch(resumeRefreshProvider);
    // The call centre lives while the shell is shown: its socket events, ring and calls.
    watch(calls::callCenterControllerProvider);
    watch(callCenterLoadedProvider);
    watch(settings::notificationCentreProvider);
    watch(ai::aiWorkerAgentsProvider);
    // The offline order queue sends what waits and the chosen store's catalogue stays fresh,
    // whatever section is shown.
    watch(sales::unsyncedOrderCount);
    watch(sales::posCatalogSyncProvider);
    // The local connector's start when the bridge does not answer, again after each settings change.
    watch(signing::localSignerAutostartProvider);
    // Later services are observed here too: whether an in-app call is under way.
    return nullptr;
  }
};

// The stale-data pill of the current section in the bottom right corner; the pill keeps itself
// kBannerInset px from the right and the bottom.
class StaleBannerLayer : public View {
 public:
  StaleBannerLayer() {
    set_halign(Gtk::ALIGN_END);
    set_valign(Gtk::ALIGN_END);
  }

 protected:
  Gtk::Widget* build() override { return Gtk::make_managed<StaleDataBanner>(watch(currentSectionProvider)); }
};

// Holds a bar at its own size: whatever asks to expand inside it does not widen the bar's slot.
Gtk::Widget* fixedBar(Gtk::Widget* bar, Gtk::Orientation across) {
  auto* slot = Gtk::make_managed<Gtk::Box>(across, 0);
  slot->pack_start(*bar, true, true);
  if (across == Gtk::ORIENTATION_HORIZONTAL) {
    slot->set_hexpand(false);
  } else {
    slot->set_vexpand(false);
  }
  return slot;
}

SectionSwitcher& switcherOf(WidthSwitch& layout) {
  return layout.keep<SectionSwitcher>("switcher", [] { return Gtk::make_managed<SectionSwitcher>(); });
}

}  // namespace

MainShell::MainShell() {
  setAccessible(*this, "Quorvel", AccessibleRole::panel);
  taps_ = settings::desktopNotifier().tapStream().listen([this](const Json& payload) {
    withLiveScope(*this, [&](Scope& scope) { openSectionFromNotification(scope, payload); });
  });
}

MainShell::~MainShell() { taps_.cancel(); }

Gtk::Widget* MainShell::build() {
  if (!scope().read(chat::quickSearchOpenerProvider)) {
    // The list's search box opens the palette the shell owns, as Ctrl+K does.
    scope().set(chat::quickSearchOpenerProvider,
                std::make_shared<const chat::QuickSearchOpener>([](Gtk::Widget& context) { openQuickSearch(context); }));
  }
  if (!scope().read(chat::labelsDialogOpenerProvider)) {
    // The conversation menu's labels entry opens the dialog the info screens own.
    scope().set(chat::labelsDialogOpenerProvider,
                std::make_shared<const chat::LabelsDialogOpener>(
                    [](Gtk::Widget& context, const store::ConversationRow& row) {
                      care::showConversationLabelsDialog(context, row);
                    }));
  }
  if (!scope().read(cards::callRecordingOpenerProvider)) {
    // A call's minutes card opens the recording's dialog the calls section owns.
    scope().set(cards::callRecordingOpenerProvider,
                std::make_shared<const cards::CallRecordingOpener>(
                    [](Gtk::Widget& context, const std::string& recordingId) {
                      calls::showCallRecordingDialog(context, recordingId);
                    }));
  }
  auto* layout = Gtk::make_managed<WidthSwitch>([](WidthSwitch& s) -> Gtk::Widget* {
    auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
    column->pack_start(switcherOf(s), true, true);
    column->pack_start(*fixedBar(Gtk::make_managed<PhoneNavBar>(), Gtk::ORIENTATION_VERTICAL), false, false);
    return column;
  });
  layout->from(kPhoneBelow, [](WidthSwitch& s) -> Gtk::Widget* {
    auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 0);
    row->pack_start(*fixedBar(Gtk::make_managed<NavRail>(), Gtk::ORIENTATION_HORIZONTAL), false, false);
    row->pack_start(*paneDivider(), false, false);
    row->pack_start(switcherOf(s), true, true);
    return row;
  });

  // Paint order: the layout, the stale-data banner, then the call layers, which place themselves.
  auto* stack = Gtk::make_managed<Gtk::Overlay>();
  stack->add(*layout);
  stack->add_overlay(*Gtk::make_managed<StaleBannerLayer>());
  // The call card takes its own clicks: it is only as large as the card it shows.
  stack->add_overlay(*Gtk::make_managed<calls::CallCenterOverlay>());
  // So do the in-app call's layers: each is as large as what it shows.
  stack->add_overlay(*Gtk::make_managed<calls::AppCallOverlay>());
  stack->add_overlay(*Gtk::make_managed<calls::JoinRequestsOverlay>());
  auto* services = Gtk::make_managed<ShellServices>();
  services->set_halign(Gtk::ALIGN_START);
  services->set_valign(Gtk::ALIGN_START);
  stack->add_overlay(*services);
  stack->set_overlay_pass_through(*services, true);

  // The page scaffold: the page background and the host of the shell's message bars.
  auto* scaffold = Gtk::make_managed<ui::MessageBarHost>();
  scaffold->get_style_context()->add_class("qv-bg-page");
  scaffold->add(*stack);
  return wrapInShellShortcuts(scaffold);
}

// ---------------------------------------------------------------------------------------------

SectionSwitcher::SectionSwitcher() {
  set_hexpand(true);
  set_vexpand(true);
}

Gtk::Widget* SectionSwitcher::build() {
  const NavSection section = watch(shownScreenProvider);
  auto& fade = keyed<CrossFade>("fade", [] {
    auto* fade = Gtk::make_managed<CrossFade>(kSectionFadeMs);
    fade->set_hexpand(true);
    fade->set_vexpand(true);
    return fade;
  });
  shown_ = std::string(core::enumName(section));
  fade.show(shown_, [section]() -> Gtk::Widget* {
    if (section == NavSection::chats) return Gtk::make_managed<ChatAreaLayout>();
    return buildSectionScreen(section);
  });
  return &fade;
}

}  // namespace qv::shell
