/*
 * Puts together one channel's settings page from a header, a rail and a body that share a
 * ChannelSettingsModel. The page obtains the model on its first build, feeds it the channel
 * detail, and shows a way back with a spinner or an error until the model is loaded. From then on
 * the three views watch the model and rebuild on their own, while taps on tabs, save and sync go
 * to the model. Dialogs and requests can answer after the page has gone, so their callbacks go
 * through whileAlive, weak model pointers or Scope::disposed. Leaving means clearing
 * selectedChannelIdProvider.
 */
#include "app/channels/settings/channel_settings_ui_page.h"

#include <gtkmm/button.h>
#include <gtkmm/label.h>
#include <gtkmm/scrolledwindow.h>
#include <gtkmm/separator.h>
#include <gtkmm/spinner.h>

#include <utility>

#include "app/channels/channels_actions.h"
#include "app/channels/channels_platform_table.h"
#include "app/channels/channels_state.h"
#include "app/channels/channels_ui_avatar.h"
#include "app/channels/settings/channel_settings_loads.h"
#include "app/channels/settings/channel_settings_ui_tabs.h"
#include "app/ui_kit/ui_kit_blocks.h"
#include "app/ui_kit/ui_kit_dialogs.h"
#include "app/ui_kit/ui_kit_hover.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_painted_box.h"
#include "app/ui_kit/ui_kit_spinner.h"
#include "app/ui_kit/ui_kit_text.h"
#include "app/ui_kit/ui_kit_window_width.h"
#include "engine/toolkit/toolkit_accessible.h"
#include "engine/toolkit/toolkit_lifetime.h"
#include "platform/json/platform_json_fields.h"

namespace qv::channels {

using ui::translateText;

namespace {

// From this window width the sync control carries its label.
constexpr int kLabelledSyncWidth = 1180;
constexpr int kRailWidth = 220;
// Below this window width the rail narrows, so the chosen tab keeps room beside it.
constexpr int kWideRailFrom = 760;
constexpr int kNarrowRailWidth = 176;

// Shows text in the page's message bar while the page is there.
ChannelSettingsDone snackWhileShown(Gtk::Widget& page) {
  // The lambda holds page by reference, which is valid only because whileAlive drops the call once
  // the page is gone. An empty text means there is nothing to tell and shows no bar.
  return whileAlive(page, [&page](ChannelSettingsResult result) {
    if (!result.text.empty()) ui::showSnack(page, result.text);
  });
}

Gtk::Button* iconButton(char32_t glyph, const std::string& tooltip, const char* name, std::function<void()> action) {
  Gtk::Button* button = ui::makeIconButton(glyph, 18, tooltip);
  button->set_name(name);
  // Without this the button would be stretched to the full height of the header row.
  button->set_valign(Gtk::ALIGN_CENTER);
  button->signal_clicked().connect(std::move(action));
  return button;
}

void askAndSync(Gtk::Widget& context, Scope& scope, const std::shared_ptr<ChannelSettingsModel>& model) {
  // Held weakly so that an open question does not keep the model alive after the channel has been
  // left.
  std::weak_ptr<ChannelSettingsModel> weak = model;
  Gtk::Widget* page = &context;
  ui::showConfirmDialog(
      context, translateText("Đồng bộ sang tất cả kênh?"),
      translateText("Thẻ hội thoại, mẫu trả lời nhanh và chủ đề của kênh này sẽ được chép sang mọi kênh đang hoạt "
                    "động (ghi đè dữ liệu cũ của các kênh đó)."),
      whileAlive(context,
                 [page, &scope, weak](bool confirmed) {
                   auto held = weak.lock();
                   // disposed() has to be tested before the scope is read below. The detail is
                   // read at this moment rather than when the dialog opened, so the sync starts
                   // from the latest one.
                   if (!confirmed || !held || scope.disposed()) return;
                   held->syncToAllChannels(scope, scope.read(channelDetailProvider(held->channelId())).value,
                                           snackWhileShown(*page));
                 }),
      translateText("Đồng bộ"), false);
}

// The header: back, the channel, the web link, the sync and the save. It follows every change of
// the model (the chip follows the unsaved switch; the save button the flags) and the window width.
class ChannelSettingsHeader : public View {
 public:
  ChannelSettingsHeader(std::shared_ptr<ChannelSettingsModel> model) : model_(std::move(model)) {
    set_name("channel-settings-header");
  }

 protected:
  // The width comes from the top-level window, which is known only once the header is placed in
  // one and changes if it is moved. The old connection is dropped first, so a header taken out of
  // its window stops listening, and one moved to another listens to that one alone.
  void on_hierarchy_changed(Gtk::Widget* previous) override {
    View::on_hierarchy_changed(previous);
    widthWatch_.disconnect();
    auto* window = dynamic_cast<Gtk::Window*>(get_toplevel());
    // get_toplevel() returns the topmost widget even outside a window, so the cast is what tells
    // whether there is one.
    if (!window) return;
    widthWatch_ = window->signal_size_allocate().connect([this, window](Gtk::Allocation&) {
      // Rebuilds only when the limit is crossed: with the icon showing, 1179 px does nothing and
      // 1180 px asks for a rebuild. build() then updates labelledSync_, which quiets the
      // allocations that follow.
      if ((window->get_allocated_width() >= kLabelledSyncWidth) != labelledSync_) markDirty();
    });
  }

  Gtk::Widget* build() override {
    // Follows changes() where the rail and the body follow layout(), because the save button has
    // to react to the unsaved and saving flags.
    watch(model_->changes());
    const ChannelDetailLoad load = watch(channelDetailProvider(model_->channelId()));
    // Until a detail has arrived the empty object stands in, and the texts read from it fall back
    // to their defaults.
    const Json detail = load.value.value_or(Json::object());
    auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 10);
    row->set_margin_start(16);
    row->set_margin_end(20);
    row->set_margin_top(12);
    row->set_margin_bottom(12);
    Scope* scope = &this->scope();
    const ChannelSettingsModel* model = model_.get();
    // The bare model pointer is covered by model_, which the header owns for as long as its button
    // exists.
    row->pack_start(*iconButton(ui::glyph::chevronLeft, translateText("Danh sách kênh"), "channel-settings-back",
                                [this, scope, model] { leaveChannelSettings(*this, *scope, *model); }),
                    false, false);
    auto* avatar = Gtk::make_managed<ChannelAvatar>(detail, 40);
    avatar->set_valign(Gtk::ALIGN_CENTER);
    row->pack_start(*avatar, false, false);

    auto* texts = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
    texts->set_valign(Gtk::ALIGN_CENTER);
    auto* titleRow = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
    auto* name = ui::makeText(jsonText(detail, "name"), 16, 600, "qv-fg-text", true);
    name->set_name("channel-settings-name");
    name->set_xalign(0);
    setAccessibleRole(*name, AccessibleRole::heading);
    titleRow->pack_start(*name, false, true);
    // Read from the form being edited and not from the channel detail, which still has the saved
    // value.
    const bool active = model_->settings().value("is_active", false) == true;
    titleRow->pack_start(*statusChip(active), false, false);
    texts->pack_start(*titleRow, false, false);
    const std::string platform = ChannelPlatformTable::lookup(jsonText(detail, "type")).name;
    auto* sub = ui::makeText(platform + " · " + jsonTextForm(detail.value("platform_id", Json())), 12, 400,
                             "qv-fg-muted", true);
    sub->set_xalign(0);
    texts->pack_start(*sub, false, false);
    row->pack_start(*texts, true, true);

    row->pack_start(*iconButton(ui::glyph::richExternal, translateText("Mở cài đặt kênh trên web"),
                                "channel-settings-web",
                                [this, scope] {
                                  openChannelWebLink(*scope, model_->channelId(),
                                                     whileAlive(*this, [this](std::optional<std::string> failed) {
                                                       // The callback carries a text only on failure, so a
                                                       // link that opened shows nothing.
                                                       if (failed) ui::showSnack(*this, *failed);
                                                     }));
                                }),
                    false, false);
    auto* window = dynamic_cast<Gtk::Window*>(get_toplevel());
    // Remembers which form this build draws, for the width handler to compare with. Outside a
    // window the icon form is used.
    labelledSync_ = window && window->get_allocated_width() >= kLabelledSyncWidth;
    std::shared_ptr<ChannelSettingsModel> shared = model_;
    // The button may hold the model strongly, as the header does anyway; askAndSync goes down to a
    // weak pointer before the dialog opens.
    auto sync = [this, scope, shared] { askAndSync(*this, *scope, shared); };
    if (labelledSync_) {
      Gtk::Button* button =
          ui::buildCompactActionButton(translateText("Đồng bộ sang tất cả kênh"), sync, false, ui::glyph::syncMarker);
      button->set_name("channel-settings-sync");
      button->set_valign(Gtk::ALIGN_CENTER);
      row->pack_start(*button, false, false);
    } else {
      // Both forms carry the same widget name, so styling or a lookup by name works at either
      // width; here the tooltip takes over from the label.
      row->pack_start(*iconButton(ui::glyph::syncMarker, translateText("Đồng bộ thẻ, trả lời nhanh sang tất cả kênh"),
                                  "channel-settings-sync", sync),
                      false, false);
    }
    row->pack_start(*saveButton(*scope), false, false);
    return row;
  }

 private:
  Gtk::Widget* statusChip(bool active) {
    // One colour serves twice: at 12 % opacity as the chip's background and at full strength for
    // its word.
    const ui::AppColor colour = active ? ui::status::success : ui::AppPalette::of(*this).muted;
    auto* chip = Gtk::make_managed<ui::PaintedBox>(
        Gtk::ORIENTATION_HORIZONTAL, 0,
        [colour](const ui::AppPalette&) {
          return ui::BoxDecoration{colour.withOpacity(0.12), ui::status::clear, 0, 10};
        },
        ui::Padding{8, 2, 8, 2});
    chip->set_name("channel-settings-status");
    chip->set_valign(Gtk::ALIGN_CENTER);
    // The chip keeps its whole word; the name beside it is what gives way.
    auto* label = Gtk::make_managed<Gtk::Label>(active ? translateText("Đang hoạt động") : translateText("Đã tắt"));
    ui::setFont(*label, 11.5, 500);
    ui::setTextColour(*label, colour);
    chip->content().pack_start(*label, false, false);
    return chip;
  }

  Gtk::Widget* saveButton(Scope& scope) {
    std::weak_ptr<ChannelSettingsModel> weak = model_;
    Scope* at = &scope;
    Gtk::Button* button = ui::buildCompactActionButton(
        model_->dirty() ? translateText("Lưu cài đặt") : translateText("Đã lưu"),
        [this, weak, at] {
          auto held = weak.lock();
          // Tested again at the click, since the model may have changed after this button was
          // built; a second click during a save ends here.
          if (!held || !held->dirty() || held->saving()) return;
          const ChannelDetailLoad load = at->read(channelDetailProvider(held->channelId()));
          // The detail is read at the click too, with an empty object when none is loaded.
          held->save(*at, load.value.value_or(Json::object()), snackWhileShown(*this));
        },
        true);
    button->set_name("channel-settings-save");
    button->set_valign(Gtk::ALIGN_CENTER);
    // While a save runs the spinner takes the icon's place, and the button stays insensitive until
    // the model's next change rebuilds the header.
    if (model_->saving()) {
      auto* ring = Gtk::make_managed<Gtk::Spinner>();
      ring->set_size_request(14, 14);
      ring->get_style_context()->add_class("qv-fg-white");
      ring->start();
      button->set_image(*ring);
    } else {
      button->set_image(*ui::makeIcon(ui::glyph::saveAs, 15, "qv-fg-white"));
    }
    // GTK 3 leaves out the image of a button that has a label unless it is told to show it.
    button->set_always_show_image(true);
    button->set_sensitive(model_->dirty() && !model_->saving());
    return button;
  }

  std::shared_ptr<ChannelSettingsModel> model_;
  // The connection to the size signal of the window the header is in now.
  sigc::connection widthWatch_;
  // Whether the last build drew the sync control with its label.
  bool labelledSync_ = false;
};

// The rail: one row per tab, the chosen one in the accent, then "Xoá kênh".
class ChannelSettingsRail : public View {
 public:
  ChannelSettingsRail(std::shared_ptr<ChannelSettingsModel> model)
      : model_(std::move(model)), wide_(std::make_unique<ui::WindowWidthWatch>(*this, kWideRailFrom)) {
    set_name("channel-settings-rail");
  }

 protected:
  Gtk::Widget* build() override {
    // The rows depend on the chosen tab, not on the form's values, so layout() is enough here.
    watch(model_->layout());
    const bool wide = watch(wide_->atLeast());
    const ChannelDetailLoad load = watch(channelDetailProvider(model_->channelId()));
    const Json detail = load.value.value_or(Json::object());
    auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
    column->set_margin_start(10);
    column->set_margin_end(10);
    column->set_margin_top(10);
    column->set_margin_bottom(10);
    const std::vector<ChannelSettingsTabEntry> tabs = channelSettingsTabs(jsonText(detail, "type"));
    bool known = false;
    // The list of tabs depends on the channel's type, so the remembered key may be missing from
    // it. In that case the "general" row is drawn as chosen, and the model's own selection is left
    // as it is.
    for (const auto& tab : tabs) known = known || tab.key == model_->selectedTab();
    for (const auto& tab : tabs) {
      const bool chosen = known ? tab.key == model_->selectedTab() : tab.key == "general";
      std::weak_ptr<ChannelSettingsModel> weak = model_;
      // The key is copied because tab refers into a vector that ends with this build, while the
      // handler runs later.
      auto* region = Gtk::make_managed<ui::HoverRegion>(tab.label, AccessibleRole::pushButton, [weak, key = tab.key] {
        if (auto held = weak.lock()) held->selectTab(key);
      });
      region->set_name("channel-tab-" + tab.key);
      auto* box = Gtk::make_managed<ui::PaintedBox>(
          Gtk::ORIENTATION_HORIZONTAL, 10,
          [chosen](const ui::AppPalette& p) {
            return ui::BoxDecoration{chosen ? p.accent.withOpacity(0.10) : ui::status::clear, ui::status::clear, 0, 8};
          },
          ui::Padding{12, 9, 12, 9});
      const char* colour = chosen ? "qv-fg-accent" : "qv-fg-text";
      box->content().pack_start(*ui::makeIcon(tab.glyph, 17, chosen ? "qv-fg-accent" : "qv-fg-muted"), false, false);
      auto* label = ui::makeText(tab.label, 13.5, chosen ? 600 : 500, colour, true);
      label->set_xalign(0);
      box->content().pack_start(*label, true, true);
      region->add(*box);
      column->pack_start(*region, false, false);
    }
    Scope* scope = &this->scope();
    auto* remove = Gtk::make_managed<Gtk::Button>(translateText("Xoá kênh"));
    remove->set_name("channel-settings-delete");
    remove->get_style_context()->add_class("flat");
    ui::setColourClass(*remove->get_child(), "qv-fg-danger");
    remove->set_margin_top(18);
    remove->set_halign(Gtk::ALIGN_START);
    // detail is captured by value, so the question and the deletion speak of the same record even
    // if a newer one arrives while the dialog is open.
    remove->signal_clicked().connect([this, scope, detail] {
      ui::showConfirmDialog(*this, translateText("Xoá kênh?"), deleteChannelQuestion(detail),
                            whileAlive(*this, [this, scope, detail](bool confirmed) {
                              if (!confirmed || scope->disposed()) return;
                              // The deletion answers later still, so its result needs a guard of
                              // its own besides the one around the dialog's answer.
                              deleteChannel(*scope, detail, whileAlive(*this, [this](ChannelActionResult result) {
                                if (!result.text.empty()) ui::showSnack(*this, result.text);
                              }));
                            }),
                            translateText("Xoá kênh"), true);
    });
    column->pack_start(*remove, false, false);
    auto* scroller = Gtk::make_managed<Gtk::ScrolledWindow>();
    // The rail never scrolls sideways; in a low window the rows scroll up and down together with
    // the delete button.
    scroller->set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
    scroller->add(*column);
    auto* panel = Gtk::make_managed<ui::PaintedBox>(
        Gtk::ORIENTATION_VERTICAL, 0,
        [](const ui::AppPalette& p) { return ui::BoxDecoration{p.panel, ui::status::clear, 0, 0}; });
    // Crossing 760 px changes the rail by 220 - 176 = 44 px; at 759 px the chosen tab can have up
    // to 759 - 176 = 583 px.
    panel->set_size_request(wide ? kRailWidth : kNarrowRailWidth, -1);
    panel->content().pack_start(*scroller, true, true);
    return panel;
  }

 private:
  std::shared_ptr<ChannelSettingsModel> model_;
  // Built on the rail itself; build() watches its atLeast(), so crossing the limit rebuilds the
  // rail.
  std::unique_ptr<ui::WindowWidthWatch> wide_;
};

// The chosen tab, a new one for each tab and each load of the form.
class ChannelSettingsBody : public View {
 public:
  ChannelSettingsBody(std::shared_ptr<ChannelSettingsModel> model) : model_(std::move(model)) {}

 protected:
  Gtk::Widget* build() override {
    watch(model_->layout());
    // Read and not watched on purpose: watching would rebuild the tab each time a detail arrives,
    // replacing its widgets under the user's hands. Only layout() brings a new tab.
    const ChannelDetailLoad load = scope().read(channelDetailProvider(model_->channelId()));
    const Json detail = load.value.value_or(Json::object());
    auto* scroller = Gtk::make_managed<Gtk::ScrolledWindow>();
    scroller->set_name("channel-settings-body");
    scroller->set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
    // The tab shares the model, so its edits stay there when a later build replaces the tab.
    ChannelTab* tab = buildChannelSettingsTab(model_->selectedTab(), model_, detail);
    tab->set_margin_start(24);
    tab->set_margin_end(24);
    tab->set_margin_top(6);
    tab->set_margin_bottom(24);
    scroller->add(*tab);
    return scroller;
  }

 private:
  std::shared_ptr<ChannelSettingsModel> model_;
};

}  // namespace

ChannelSettingsPage::ChannelSettingsPage(std::string channelId) : channelId_(std::move(channelId)) {
  set_name("channel-settings-page");
  setAccessible(*this, translateText("Cài đặt kênh"), AccessibleRole::panel);
}

Gtk::Widget* ChannelSettingsPage::build() {
  // Done here and not in the constructor because scope() is needed; the test makes later builds
  // keep the same model and the same listener.
  if (!model_) {
    model_ = channelSettingsModelFor(scope(), channelId_);
    std::weak_ptr<ChannelSettingsModel> weak = model_;
    // Passes details that arrive later on to the model, apart from any rebuild. The model is held
    // weakly so the listener does not prolong its life, and a load without a value is skipped.
    details_ = scope().listen(channelDetailProvider(channelId_), [weak](const ChannelDetailLoad& load) {
      auto held = weak.lock();
      if (held && load.value) held->detailArrived(*load.value);
    });
  }
  const ChannelDetailLoad load = watch(channelDetailProvider(channelId_));
  // A detail that is already there fills the form within this build, so no spinner shows. The
  // loaded() test keeps later rebuilds from filling the form again over what the user has typed.
  if (load.value && !model_->loaded()) model_->loadFromDetail(*load.value);
  auto* page = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  if (!model_->loaded()) {
    // Leaves without a question, unlike the header's button: before the form is loaded there are
    // no edits to lose.
    auto* back = ui::buildCompactActionButton(
        translateText("Danh sách kênh"), [this] { scope().set(selectedChannelIdProvider, std::nullopt); }, false,
        ui::glyph::chevronLeft);
    back->set_name("channel-settings-back");
    back->set_halign(Gtk::ALIGN_START);
    back->set_margin_start(16);
    back->set_margin_top(12);
    page->pack_start(*back, false, false);
    // Reached only while no form is loaded; an error on a later load leaves the form on screen.
    if (load.error) {
      auto* failure = ui::makeText(*load.error, 13, 400, "qv-fg-muted");
      failure->set_name("channel-settings-error");
      failure->set_line_wrap(true);
      failure->set_valign(Gtk::ALIGN_CENTER);
      page->pack_start(*failure, true, true);
    } else {
      page->pack_start(*ui::buildCentredSpinner(), true, true);
    }
    return page;
  }
  // The page rebuilds whenever the watched detail changes. keyed() keeps the view made under the
  // same key, so the header, rail and body survive that and the factory runs only when there is
  // none yet.
  page->pack_start(keyed<ChannelSettingsHeader>("header", [this] {
                     return Gtk::make_managed<ChannelSettingsHeader>(model_);
                   }),
                   false, false);
  page->pack_start(*Gtk::make_managed<Gtk::Separator>(Gtk::ORIENTATION_HORIZONTAL), false, false);
  auto* body = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 0);
  body->pack_start(keyed<ChannelSettingsRail>("rail", [this] { return Gtk::make_managed<ChannelSettingsRail>(model_); }),
                   false, false);
  body->pack_start(keyed<ChannelSettingsBody>("body", [this] { return Gtk::make_managed<ChannelSettingsBody>(model_); }),
                   true, true);
  page->pack_start(*body, true, true);
  return page;
}

void leaveChannelSettings(Gtk::Widget& context, Scope& scope, const ChannelSettingsModel& model) {
  Scope* at = &scope;
  if (!model.dirty()) {
    scope.set(selectedChannelIdProvider, std::nullopt);
    return;
  }
  // Nothing typed is dropped without asking.
  ui::showConfirmDialog(
      context, translateText("Bỏ thay đổi chưa lưu?"),
      translateText("Các thay đổi chưa lưu của kênh này sẽ mất."),
      [at](bool leave) {
        // The answer needs the scope alone, so it is tested for disposal and neither the model nor
        // the widget is captured.
        if (leave && !at->disposed()) at->set(selectedChannelIdProvider, std::nullopt);
      },
      translateText("Bỏ thay đổi"), true, translateText("Ở lại"));
}

}  // namespace qv::channels
