// The storage page over a real account (encrypted database, sync worker against the scripted
// server, which sends nothing: every row is stored beforehand) in one real window (run it under
// tests/support/with-desktop), with 200,000 attachments in 2,000 conversations:
// - update: from writing one attachment's size through the database client to the end of the
//   first frame painted after the page's three watched attachment queries (media use by kind, use
//   by conversation, largest files) have answered and its views were rebuilt; median of runs;
// - raw: the same three statements (the store's SQL text) stepped through every row with SQLite's
//   own calls on the same database connection, timed on its worker; median of runs.
#include <glib.h>
#include <gtkmm/main.h>
#include <gtkmm/scrolledwindow.h>
#include <gtkmm/window.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/settings/settings_ui_storage_holders.h"
#include "app/settings/settings_ui_storage_page.h"
#include "app/store/store_database.h"
#include "app/store/store_storage_queries.h"
#include "app/ui_kit/ui_kit_fonts.h"
#include "app/ui_kit/ui_kit_theme.h"
#include "bench/support/bench_frames.h"
#include "bench/support/bench_shell_session.h"
#include "bench/support/bench_sqlite.h"

namespace {

using namespace qv;
using bench::pumpUntil;

constexpr int kConversations = 2'000;
constexpr int kPerConversation = 100;
constexpr int kRuns = 15;
// The changed row: one attachment of a conversation in the middle of the list.
const std::string kChangedId = "a1000-50";

// The statements the page's holders run on an attachment change, as the store writes them.
const std::vector<std::pair<std::string, std::vector<std::int64_t>>>& pageStatements() {
  static const std::vector<std::pair<std::string, std::vector<std::int64_t>>> statements = {
      {"SELECT kind, SUM(local_bytes) AS o, SUM(thumb_bytes) AS t, COUNT(*) AS n FROM attachments  GROUP BY kind", {}},
      {"SELECT a.conversation_id AS cid, c.title AS title, SUM(a.local_bytes + a.thumb_bytes) AS b FROM attachments a "
       "LEFT JOIN conversations c ON c.id = a.conversation_id GROUP BY a.conversation_id HAVING b > 0 ORDER BY b DESC "
       "LIMIT ?",
       {store::kConversationUsageLimit}},
      {"SELECT a.*, (a.remote_url IS NULL OR EXISTS (SELECT 1 FROM outbox o WHERE o.client_id = a.message_id)) AS "
       "unsent FROM attachments a WHERE a.local_path IS NOT NULL ORDER BY a.local_bytes DESC LIMIT ?",
       {store::kLargestFilesLimit}},
  };
  return statements;
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// The page in a view that gives it its scope, scrolled as the settings window shows it.
class PageFrame : public View {
 protected:
  Gtk::Widget* build() override {
    auto& scroller = keyed<Gtk::ScrolledWindow>("scroll");
    scroller.set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
    if (!scroller.get_child()) scroller.add(keyed<settings::StoragePage>("page", [] {
      return Gtk::make_managed<settings::StoragePage>(true);
    }));
    return &scroller;
  }
};

// What the page's three attachment queries last answered.
struct PageValues {
  std::vector<store::AttachmentKindUsage> byKind;
  std::vector<store::ConversationUsage> byConversation;
  std::vector<store::StoredFile> largest;
};

class Bench {
 public:
  Bench() : account_("qv-bench-storage-page") {}
  ~Bench() {
    if (Gtk::Widget* child = shown_.window.get_child()) gtk_widget_destroy(child->gobj());
    shown_.waitFrames(2);
    if (scope_) scope_->dispose();
  }

  // The conversations and their downloaded attachments, written in one transaction.
  void store() {
    run<bool>(
        [](db::DbConnection& db) {
          for (int c = 0; c < kConversations; ++c) {
            const std::string cid = "c" + std::to_string(c);
            db.run("INSERT INTO conversations (id, type, title, last_msg_at, member_count) VALUES (?, 0, ?, ?, 2)",
                   {cid, "Hội thoại " + std::to_string(c), std::int64_t{1'800'000'000'000} - c * 60'000});
            for (int i = 0; i < kPerConversation; ++i) {
              const std::string id = "a" + std::to_string(c) + "-" + std::to_string(i);
              const std::int64_t bytes = 10'000 + (std::int64_t{c} * 7919 + i * 104'729) % 5'000'000;
              db.run("INSERT INTO attachments (id, message_id, conversation_id, kind, name, size, remote_url, "
                     "local_path, local_bytes, state, thumb_bytes, last_access_at) "
                     "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, 2, ?, ?)",
                     {id, "m" + id, cid, std::int64_t{i % 4}, "tep-" + id + ".jpg", bytes,
                      "https://files.example/" + id, "/tmp/qv-bench-media/" + id + ".jpg", bytes,
                      std::int64_t{i % 4 == 0 ? 20'000 : 0}, std::int64_t{1'700'000'000'000} + i});
            }
          }
          return true;
        },
        {"conversations", "attachments"}, true);
  }

  void showPage() {
    scope_ = account_.accountScope();
    auto* frame = Gtk::make_managed<PageFrame>();
    frame->setScope(scope_.get());
    shown_.window.add(*frame);
    frame->show_all();
    pumpUntil([&] {
      View::rebuildDirtyViews();
      const PageValues now = values();
      return !now.byKind.empty() && !now.byConversation.empty() && !now.largest.empty();
    });
    shown_.waitFrames(3);
  }

  // Milliseconds from one attachment's write to the end of the frame drawn after all three
  // queries answered anew.
  double update(std::int64_t newBytes) {
    const PageValues before = values();
    bool written = false, answered = false, painted = false;
    const gint64 start = g_get_monotonic_time();
    account_.session().database().client().run<store::Count>(
        [newBytes](db::DbConnection& db) {
          return db.run("UPDATE attachments SET local_bytes = ?, size = ? WHERE id = ?",
                        {newBytes, newBytes, kChangedId}).changes;
        },
        [&](db::DbOutcome<store::Count> outcome) {
          if (!outcome.ok()) std::fprintf(stderr, "update failed: %s\n", outcome.error().c_str());
          written = true;
        },
        {"attachments"});
    double result = 0;
    shown_.frames.afterPaint = [&] {
      if (!answered) return;
      result = bench::millis(start, g_get_monotonic_time());
      shown_.frames.afterPaint = nullptr;
      painted = true;
    };
    pumpUntil([&] {
      View::rebuildDirtyViews();
      if (!answered && written) {
        const PageValues now = values();
        if (now.byKind != before.byKind && now.byConversation != before.byConversation &&
            now.largest != before.largest) {
          answered = true;
          gtk_widget_queue_draw(GTK_WIDGET(shown_.window.gobj()));
          shown_.frames.requestFrame();
        }
      }
      return painted;
    });
    shown_.waitFrames(2);
    return result;
  }

  // Milliseconds of the three statements stepped through every row on the account's connection.
  double raw() {
    return run<double>(
        [](db::DbConnection& db) {
          sqlite3* handle = db.handle();
          const gint64 start = g_get_monotonic_time();
          std::int64_t seen = 0;
          for (const auto& [text, args] : pageStatements()) {
            sqlite3_stmt* statement = nullptr;
            bench::check(sqlite3_prepare_v2(handle, text.c_str(), -1, &statement, nullptr), handle);
            for (std::size_t i = 0; i < args.size(); ++i) sqlite3_bind_int64(statement, static_cast<int>(i + 1), args[i]);
            int code;
            while ((code = sqlite3_step(statement)) == SQLITE_ROW) {
              for (int col = 0; col < sqlite3_column_count(statement); ++col) {
                seen += sqlite3_column_type(statement, col) == SQLITE_TEXT ? sqlite3_column_bytes(statement, col)
                                                                            : sqlite3_column_int64(statement, col) != 0;
              }
            }
            bench::check(code, handle);
            sqlite3_finalize(statement);
          }
          const double ms = bench::millis(start, g_get_monotonic_time());
          return seen > 0 ? ms : -1.0;
        },
        {}, false);
  }

 private:
  PageValues values() {
    return {scope_->read(settings::mediaUsageByKindProvider), scope_->read(settings::conversationStorageProvider),
            scope_->read(settings::largestFilesProvider)};
  }

  template <class T>
  T run(std::function<T(db::DbConnection&)> job, std::set<std::string> tables, bool transaction) {
    T out{};
    bool done = false;
    account_.session().database().client().run<T>(
        std::move(job),
        [&](db::DbOutcome<T> outcome) {
          if (!outcome.ok()) {
            std::fprintf(stderr, "database job failed: %s\n", outcome.error().c_str());
            std::exit(1);
          }
          out = outcome.value();
          done = true;
        },
        std::move(tables), transaction);
    pumpUntil([&] { return done; });
    return out;
  }

  bench::BenchShellSession account_;
  std::unique_ptr<Scope> scope_;
  bench::BenchWindow shown_{900, 900};
};

}  // namespace

int main(int argc, char** argv) {
  auto kit = Gtk::Main(argc, argv);
  ui::loadAppFonts(QV_BENCH_ASSETS_DIR);
  ui::installAppTheme(ui::Brightness::light);
  Bench bench;
  bench.store();
  bench.showPage();
  std::vector<double> updates, raws;
  for (int run = 0; run < kRuns; ++run) {
    // Each run a new size above any conversation's sum: all three lists change.
    updates.push_back(bench.update(std::int64_t{1'000'000'000} + run * 1'000));
    raws.push_back(bench.raw());
  }
  const double page = median(updates), raw = median(raws);
  std::printf("storage page update median: %.1f ms vs raw SQL median: %.1f ms = %.2fx\n", page, raw,
              raw > 0 ? page / raw : 0.0);
  return 0;
}
