/*
 * Shows a small floating pill when a section displays data from saved copies instead of fresh
 * answers. Each section maps to cache key prefixes, and the oldest stale read under them gives the
 * time shown. A holder mirrors the process-wide registry of stale reads into the account scope and
 * is invalidated on each registry change, which rebuilds the banner. Account tracking sits in a
 * separate holder that the mirror watches first.
 */
#include "app/shell/shell_stale_banner.h"

#include <glib.h>
#include <gtkmm/box.h>
#include <gtkmm/label.h>

#include <cstdio>
#include <memory>

#include "app/core/core_translate.h"
#include "app/server/server_cached_read.h"
#include "app/session/session_account.h"
#include "app/session/session_holders.h"
#include "app/shell/shell_main_shell.h"
#include "app/ui_kit/ui_kit_painted_box.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_paint.h"
#include "app/ui_kit/ui_kit_palette.h"
#include "app/ui_kit/ui_kit_text.h"
#include "engine/toolkit/toolkit_accessible.h"
#include "platform/clock/platform_clock.h"

namespace qv::shell {

using core::NavSection;

// The lists are function statics, so the returned reference stays valid for the whole run.
// Sections without cached reads are named in the switch and share the empty list, which means no
// banner for them.
const std::vector<std::string_view>& sectionCachePrefixes(NavSection section) {
  static const std::vector<std::string_view> none;
  static const std::vector<std::string_view> tasks{"tasks."};
  static const std::vector<std::string_view> documents{"docs.", "drive.", "mail."};
  static const std::vector<std::string_view> channels{"channels.", "ai."};
  static const std::vector<std::string_view> approvals{"approvals."};
  static const std::vector<std::string_view> calls{"calls."};
  static const std::vector<std::string_view> notifications{"notif."};
  static const std::vector<std::string_view> sales{"sales."};
  static const std::vector<std::string_view> marketing{"ads."};
  switch (section) {
    case NavSection::tasks:
      return tasks;
    case NavSection::documents:
      return documents;
    case NavSection::channels:
      return channels;
    case NavSection::approvals:
      return approvals;
    case NavSection::callcenter:
      return calls;
    case NavSection::notifications:
      return notifications;
    case NavSection::sales:
      return sales;
    case NavSection::marketing:
      return marketing;
    case NavSection::chats:
    case NavSection::storage:
    case NavSection::care:
    case NavSection::notificationSettings:
      break;
  }
  return none;
}

// Takes the minimum over the section's prefixes, so the banner never makes the data look newer
// than its oldest part. For documents, with "docs." at 5000, "drive." at 3000 and nothing under
// "mail.", the result is 3000. Without a stale read it is none.
std::optional<std::int64_t> oldestStaleRead(const server::StaleReads& reads, NavSection section) {
  std::optional<std::int64_t> oldest;
  for (std::string_view prefix : sectionCachePrefixes(section)) {
    auto earliest = reads.earliestWithPrefix(prefix);
    if (earliest && (!oldest || *earliest < *oldest)) oldest = earliest;
  }
  return oldest;
}

namespace {

struct LocalDay {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0;
};

LocalDay localDay(std::int64_t epochMs) {
  // Whole seconds, rounded down also before 1970.
  std::int64_t seconds = epochMs / 1000;
  // Division cuts towards zero, so negative times need a step down: -1500 ms gives -1 and then -2,
  // while -2000 ms has no remainder and stays -2.
  if (epochMs % 1000 < 0) --seconds;
  // GLib returns null for a time it cannot represent; the fields then stay 0 and the text reads
  // "00:00".
  GDateTime* t = g_date_time_new_from_unix_local(seconds);
  LocalDay d;
  if (t) {
    d = {g_date_time_get_year(t), g_date_time_get_month(t), g_date_time_get_day_of_month(t),
         g_date_time_get_hour(t), g_date_time_get_minute(t)};
    g_date_time_unref(t);
  }
  return d;
}

}  // namespace

std::string staleBannerText(std::int64_t savedAtMs, std::optional<bool> connected, std::int64_t nowMs) {
  const LocalDay saved = localDay(savedAtMs);
  const LocalDay now = localDay(nowMs);
  char hm[8];
  std::snprintf(hm, sizeof hm, "%02d:%02d", saved.hour, saved.minute);
  std::string date;
  // Compares local calendar days, not elapsed hours: a copy saved at 23:50 on 3 May and shown at
  // 00:10 on 4 May reads "23:50 3/5". A different year also adds the date, though the year itself
  // is not printed.
  if (saved.year != now.year || saved.month != now.month || saved.day != now.day) {
    date = " " + std::to_string(saved.day) + "/" + std::to_string(saved.month);
  }
  // An unknown connection counts as online, so the text says offline only once the flag is known
  // to be false.
  const bool online = connected.value_or(true);
  // The space before the date is part of p2, so a copy from today leaves no gap at the end.
  return core::translateText("{p} · bản lưu lúc {hm}{p2}",
                             {{"p", online ? core::translateText("Máy chủ chưa phản hồi")
                                           : core::translateText("Đang offline")},
                              {"hm", std::string(hm)},
                              {"p2", date}});
}

namespace {

// Follows the open account by its identity: another account's database clears every cached-read
// memory of the run, the same account opened again keeps it. When the database goes (its scope is
// disposed before it closes), reads still running for it stop. Kept apart from the entries so that
// a change of the registry does not follow the account again.
const Holder<std::string> staleReadsAccountProvider{
    "staleReadsAccountProvider", [](Ref& ref) {
      // The database is watched only for its changes: a new one runs this again, and the dispose
      // callback stops the reads begun for the old one.
      ref.watch(session::chatDatabaseProvider);
      std::string account = ref.watch(session::sessionProvider)->account().key();
      server::followAccount(account);
      ref.onDispose([] { server::stopCachedReadsInFlight(); });
      return account;
    }};

}  // namespace

const Holder<server::StaleReads> cachedFetchRegistryProvider{
    "cachedFetchRegistryProvider", [](Ref& ref) {
      // Watched before the entries are copied, so followAccount has already cleared another
      // account's reads and they cannot get into this snapshot.
      ref.watch(staleReadsAccountProvider);
      Scope* scope = &ref.scope();
      // Each registry change invalidates this holder; disposing cancels the old listener and the
      // next run adds a new one. Without the cancel, listeners would pile up and could call into a
      // scope that is gone.
      auto listening = std::make_shared<Subscription>(
          server::staleReadRegistry().listen([scope] { scope->invalidate(cachedFetchRegistryProvider); }));
      ref.onDispose([listening] { listening->cancel(); });
      return server::StaleReads{server::staleReadRegistry().entries()};
    }};

namespace {

// The pill: dark slate at 92 % with rounded ends and a soft shadow around its content.
class StalePill : public Gtk::Box {
 public:
  StalePill() : Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 6) { set_app_paintable(true); }

 protected:
  void on_size_allocate(Gtk::Allocation& allocation) override {
    Gtk::Box::on_size_allocate(allocation);
    // Room for the shadow (blur 8, 2 px down) outside the pill.
    Gtk::Allocation clip(allocation.get_x() - 10, allocation.get_y() - 8, allocation.get_width() + 20,
                         allocation.get_height() + 20);
    // Must follow the base call, which sets a clip of its own that would cut the shadow off. A
    // pill of 200 x 30 at (50, 40) gets a clip of 220 x 50 at (40, 32): 10 px at each side, 8
    // above and 12 below.
    set_clip(clip);
  }
  bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override {
    const double w = get_allocated_width();
    const double h = get_allocated_height();
    // Half the height gives round ends up to 40 px: a height of 26 gives 13, while a taller pill
    // of 50 stays at 20.
    const double radius = std::min(20.0, h / 2);
    ui::drawShadow(cr, 0, 0, w, h, radius, 2, 8, 0, ui::status::black.withOpacity(0.20));
    ui::setSource(cr, ui::fixed::stalePill.withOpacity(0.92));
    ui::roundedRect(cr, 0, 0, w, h, radius);
    cr->fill();
    // The base draws the icon and text, so it comes last; earlier, the fill would cover them.
    return Gtk::Box::on_draw(cr);
  }
};

}  // namespace

StaleDataBanner::StaleDataBanner(NavSection section) : section_(section) {}

Gtk::Widget* StaleDataBanner::build() {
  // Both are watched in every section, so a section without prefixes costs one cheap rebuild.
  const server::StaleReads reads = watch(cachedFetchRegistryProvider);
  const std::optional<bool> connected = watch(session::serverConnectedProvider);
  // Cleared first so that a rebuild with nothing stale does not leave the previous text behind.
  shown_.reset();
  auto savedAt = oldestStaleRead(reads, section_);
  // build still has to return a widget, so an empty box stands for no banner.
  if (!savedAt) return Gtk::make_managed<Gtk::Box>();
  // The current time is taken once per build, so whether the date appears is settled until the
  // next rebuild.
  shown_ = staleBannerText(*savedAt, connected, nowMillis());

  auto* pill = Gtk::make_managed<StalePill>();
  pill->set_halign(Gtk::ALIGN_END);
  pill->set_valign(Gtk::ALIGN_END);
  // Kept off the corner it floats in, with room for its shadow.
  pill->set_margin_end(main_shell::kBannerInset);
  pill->set_margin_bottom(main_shell::kBannerInset);
  // Same rule for an unknown connection as in staleBannerText, so icon and text agree.
  const bool offline = !connected.value_or(true);
  auto* glyph = ui::makeIcon(offline ? ui::glyph::reconnecting : ui::glyph::server, 14);
  ui::setTextColour(*glyph, ui::fixed::staleStar);
  glyph->set_margin_start(10);
  glyph->set_margin_top(6);
  glyph->set_margin_bottom(6);
  pill->pack_start(*glyph, false, false);
  auto* text = ui::makeText(*shown_, 12, 400, {}, true);
  ui::setTextColour(*text, ui::status::white);
  text->set_margin_end(12);
  text->set_margin_top(6);
  text->set_margin_bottom(6);
  pill->pack_start(*text, false, false);
  setAccessible(*pill, *shown_, AccessibleRole::statusBar);
  return pill;
}

}  // namespace qv::shell
