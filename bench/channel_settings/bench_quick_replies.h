// The quick-reply tab of a channel's settings over many templates: the median opening of the tab
// to the end of the first frame that shows its first row, and the median key of a search typed and
// taken back to the end of the first frame showing its matches. The first 100 templates are the
// same in every run and only they hold the typed words, so both lists show the same rows at each
// key and the figure is what the other templates cost.
#pragma once

#include <gdk/gdk.h>
#include <gtkmm/scrolledwindow.h>

#include <memory>
#include <string>
#include <vector>

#include "app/channels/settings/channel_settings_model.h"
#include "app/channels/settings/channel_settings_ui_content.h"
#include "app/ui_kit/ui_kit_search_box.h"
#include "bench/support/bench_input.h"
#include "bench/support/bench_shell_session.h"
#include "bench/support/bench_stats.h"
#include "engine/toolkit/toolkit_accessible.h"
#include "engine/toolkit/toolkit_scope.h"
#include "engine/toolkit/toolkit_virtual_list.h"

namespace qv::bench {

inline constexpr int kTemplates = 10000;
inline constexpr int kFewTemplates = 100;
inline constexpr int kReplyRounds = 5;
// Only the first 100 templates hold these words, also each prefix of them.
inline constexpr const char* kTypedSearch = "bao hanh";

inline Json quickReplyDetail(int n) {
  Json templates = Json::array();
  for (int i = 0; i < n; ++i) {
    const bool shared = i < kFewTemplates;
    templates.push_back({{"id", "t" + std::to_string(i)},
                         {"shortcut", (shared ? "GIA" : "SHIP") + std::to_string(i)},
                         {"category_id", std::to_string(i % 5)},
                         {"content", shared ? "Dạ giá sản phẩm có bảo hành 12 tháng, anh/chị cần tư vấn thêm không ạ?"
                                            : "Phí giao hàng nội thành 30k, ngoại thành tính theo đơn vị vận chuyển."}});
  }
  Json topics = Json::array();
  for (int i = 0; i < 5; ++i) topics.push_back({{"id", std::to_string(i)}, {"name", "Chủ đề " + std::to_string(i)}, {"color", "#3b82f6"}});
  return {{"id", 1}, {"name", "Kênh"}, {"type", "zalo_oa"}, {"quick_replies", templates}, {"quick_reply_categories", topics}};
}

struct QuickReplyFigures {
  double open = 0;
  double search = 0;
};

class QuickReplyRun {
 public:
  explicit QuickReplyRun(int n) : detail_(quickReplyDetail(n)), shown_(1100, 900) {
    model_ = std::make_shared<channels::ChannelSettingsModel>("1");
    model_->loadFromDetail(detail_);
    shown_.window.add(holder_);
    holder_.show();
    shown_.waitFrames(3);
  }

  double open() {
    close();
    return shown_.frames.timeFirstFrame(
        [&] {
          tab_ = Gtk::make_managed<channels::ChannelQuickReplyTab>(model_, detail_);
          tab_->setScope(&scope_);
          auto* scroller = Gtk::make_managed<Gtk::ScrolledWindow>();
          scroller->set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
          scroller->add(*tab_);
          holder_.pack_start(*scroller, true, true);
          scroller->show_all();
        },
        [&] { return firstRowShown(); }, [](const bool& done) { pumpRebuildingViews(done); });
  }

  std::vector<double> keys() {
    std::vector<double> times;
    GdkWindow* window = gtk_widget_get_window(GTK_WIDGET(shown_.window.gobj()));
    shown_.window.present();
    tab_->searchBox()->entry().grab_focus();
    pumpUntil([&] { return tab_->searchBox()->entry().is_focus(); });
    for (int round = 0; round < 3; ++round) {
      for (const char* c = kTypedSearch; *c; ++c) times.push_back(timeKey(window, gdk_unicode_to_keyval(*c)));
      for (const char* c = kTypedSearch; *c; ++c) times.push_back(timeKey(window, GDK_KEY_BackSpace));
    }
    return times;
  }

 private:
  void close() {
    for (Gtk::Widget* child : holder_.get_children()) delete child;
    tab_ = nullptr;
    shown_.waitFrames(2);
  }
  // Whether the list shows the first template it should, bound and drawn.
  bool firstRowShown() {
    View::rebuildDirtyViews();
    if (!tab_ || !tab_->list() || tab_->shown().empty()) return false;
    auto* row = dynamic_cast<Gtk::Box*>(tab_->list()->widgetFor(0));
    if (!row || row->get_children().empty()) return false;
    const Json& first = model_->settings()["quick_replies"][tab_->shown()[0]];
    return accessibleName(*row->get_children().front()) == "/" + first.value("shortcut", std::string());
  }
  double timeKey(GdkWindow* window, guint keyval) {
    const std::string before = tab_->searchBox()->entry().get_text();
    const double ms = timeInputToFrame(shown_.window, shown_.frames, [&] { sendKey(window, keyval); },
                            [&] { return tab_->searchBox()->entry().get_text() != before && firstRowShown(); });
    return ms;
  }

  Json detail_;
  BenchWindow shown_;
  Gtk::Box holder_{Gtk::ORIENTATION_VERTICAL, 0};
  Scope scope_{std::vector<HolderOverride>{}};
  std::shared_ptr<channels::ChannelSettingsModel> model_;
  channels::ChannelQuickReplyTab* tab_ = nullptr;
};

inline QuickReplyFigures measureQuickReplies(int n) {
  QuickReplyRun run(n);
  std::vector<double> opens;
  for (int i = 0; i < kReplyRounds; ++i) opens.push_back(run.open());
  QuickReplyFigures figures;
  figures.open = median(opens);
  figures.search = median(run.keys());
  return figures;
}

}  // namespace qv::bench
