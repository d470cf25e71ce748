/*
 * Shows a modal window with a menu of platforms beside the chosen connection pane, or one of the
 * two at a time in a narrow window. The window's fit() derives the size from the parent and hands
 * it to the body, which rebuilds its header, menu and panes from the selection. Choosing an entry
 * changes the selection and marks the body dirty; the cross-fade then makes the matching pane.
 * Panes share the body's narrow_ notifier, so a change of layout reaches them without making them
 * again. A pane is told to leave before it is replaced, hidden by the menu or closed with the
 * window.
 */
#include "app/channels/channels_ui_connect_dialog.h"

#include <glibmm/main.h>
#include <gtkmm/button.h>
#include <gtkmm/label.h>
#include <gtkmm/scrolledwindow.h>
#include <gtkmm/viewport.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <utility>

#include "app/channels/channels_connect.h"
#include "app/channels/channels_list.h"
#include "app/channels/channels_ui_connect_browser.h"
#include "app/channels/channels_ui_connect_form.h"
#include "app/channels/channels_ui_connect_pending.h"
#include "app/channels/channels_ui_connect_zalo.h"
#include "app/channels/channels_ui_platform_icon.h"
#include "app/ui_kit/ui_kit_blocks.h"
#include "app/ui_kit/ui_kit_choice_card.h"
#include "app/ui_kit/ui_kit_dialogs.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_painted_box.h"
#include "app/ui_kit/ui_kit_text.h"
#include "engine/toolkit/toolkit_accessible.h"
#include "engine/toolkit/toolkit_crossfade.h"
#include "engine/toolkit/toolkit_lifetime.h"
#include "engine/toolkit/toolkit_view.h"
#include "platform/json/platform_json_fields.h"

namespace qv::channels {

using ui::translateText;

namespace {

// The wide layout's largest size; a smaller parent reduces it by its margins in fit().
constexpr int kWideWidth = 900;
constexpr int kWideHeight = 600;
constexpr int kWideMargin = 32;
constexpr int kNarrowMargin = 20;
constexpr int kNarrowMarginFrom = 600;  // narrower windows: no margin at all
constexpr int kMenuWidth = 220;
constexpr std::int64_t kEntryEaseMs = 200;

// A count or "Beta" on a tint of its colour.
Gtk::Widget* connectMenuBadge(const std::string& text, const ui::AppColor& colour) {
  auto* box = Gtk::make_managed<ui::PaintedBox>(
      Gtk::ORIENTATION_HORIZONTAL, 0,
      [colour](const ui::AppPalette&) { return ui::BoxDecoration{colour.withOpacity(0.14), ui::status::clear, 0, 8}; },
      ui::Padding{7, 1, 7, 1});
  box->content().pack_start(*ui::makeColouredText(text, 11, 600, colour), false, false);
  box->set_valign(Gtk::ALIGN_CENTER);
  return box;
}

// The dialog's content: the header, the menu and the chosen pane, laid out for the window's width.
class ConnectDialogBody : public View {
 public:
  ConnectDialogBody(std::string initial, std::function<void()> close)
      : selected_(std::move(initial)), close_(std::move(close)) {
    set_name("connect-dialog");
  }

  // The notifier tells the panes about the layout, while markDirty rebuilds the body itself, whose
  // root carries the new size.
  void setFrame(int width, int height, bool narrow) {
    width_ = width;
    height_ = height;
    narrow_->set(narrow);
    markDirty();
  }
  // The pane on screen, none while the narrow menu shows alone.
  ConnectPaneView* pane() {
    if (!panes_) return nullptr;
    return dynamic_cast<ConnectPaneView*>(panes_->get_visible_child());
  }
  void leavePane() {
    if (ConnectPaneView* shown = pane()) shown->leave();
  }
  const std::string& selected() const { return selected_; }
  // The old pane is left while it is still the visible one, before the rebuild switches panes.
  // Choosing the entry already selected leaves nothing, but still sets detail_, which is what
  // opens its pane from the narrow menu.
  void select(const std::string& id) {
    if (id != selected_) leavePane();
    selected_ = id;
    detail_ = true;
    markDirty();
  }
  // selected_ stays as it is, so the menu still marks the entry the user came from.
  void back() {
    leavePane();
    detail_ = false;
    markDirty();
  }

 protected:
  // Reads the summary, the pending channels and the layout through watch(), then assembles the
  // view for the layout. The menu and the cross-fade are kept between builds by key, while the
  // header and the entries are made anew.
  Gtk::Widget* build() override {
    const std::optional<Json> summary = watch(channelsSummaryProvider);
    const PendingChannelsLoad pending = watch(pendingChannelsProvider);
    const bool narrow = watch(*narrow_);
    const std::vector<Json> platforms = connectPlatforms(summary);
    const Json current = connectPlatformById(platforms, selected_);
    auto* root = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
    root->set_size_request(width_, height_);
    // detail_ matters just in the narrow layout, but select() sets it in the wide one too: a
    // window narrowed after a choice shows that pane, while one opened narrow starts with the
    // menu, even with a section given.
    const bool detailShown = narrow && detail_;
    std::string title = translateText("Thêm kết nối");
    if (detailShown) title = selected_ == "pending" ? translateText("Chờ kích hoạt") : "Kết nối " + platformName(current);
    root->pack_start(*buildHeader(title, detailShown), false, false);
    root->pack_start(*ui::buildDivider(), false, false);
    // Until the pending channels have loaded, the badge reads 0.
    const int count = pending.value ? static_cast<int>(pending.value->size()) : 0;
    if (!narrow) {
      auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 0);
      Gtk::Widget* menu = buildMenu(platforms, count);
      menu->set_size_request(kMenuWidth, -1);
      row->pack_start(*menu, false, false);
      row->pack_start(*buildPanes(current), true, true);
      root->pack_start(*row, true, true);
    } else if (detailShown) {
      root->pack_start(*buildPanes(current), true, true);
    } else {
      // The cross-fade isn't part of this layout, so pane() must report none.
      panes_ = nullptr;
      root->pack_start(*buildMenu(platforms, count), true, true);
    }
    // Stored after the menu is built, since the entries compare the new selection with that of the
    // previous build.
    shownSelected_ = selected_;
    return root;
  }

 private:
  Gtk::Widget* buildHeader(const std::string& title, bool withBack) {
    auto* header = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 10);
    header->set_margin_start(16);
    header->set_margin_end(10);
    header->set_margin_top(10);
    header->set_margin_bottom(10);
    if (withBack) {
      Gtk::Button* back = ui::makeIconButton(ui::glyph::back, 18, translateText("Quay lại"));
      back->set_name("connect-back");
      back->set_tooltip_text(translateText("Quay lại"));
      setAccessible(*back, translateText("Quay lại"), AccessibleRole::pushButton);
      // The button's local variable hides the method of the same name, hence this->back().
      back->signal_clicked().connect([this] { this->back(); });
      header->pack_start(*back, false, false);
    } else {
      header->pack_start(*ui::makeIcon(ui::glyph::link, 18, "qv-fg-accent"), false, false);
    }
    auto* label = ui::makeText(title, 15, 600, "qv-fg-text", true);
    label->set_name("connect-title");
    label->set_xalign(0);
    header->pack_start(*label, true, true);
    Gtk::Button* close = ui::makeIconButton(ui::glyph::close, 18, translateText("Đóng"));
    close->set_name("connect-close");
    close->set_tooltip_text(translateText("Đóng"));
    setAccessible(*close, translateText("Đóng"), AccessibleRole::pushButton);
    close->signal_clicked().connect([this] { close_(); });
    header->pack_end(*close, false, false);
    return header;
  }

  Gtk::Widget* buildEntry(const std::string& id, Gtk::Widget* icon, const std::string& label,
                          Gtk::Widget* trailing) {
    // The card is given both the present choice and that of the last build. After a move from
    // "pending" to another entry, "pending" gets false and true, the other one true and false; in
    // the next rebuild the two values agree again.
    const bool chosen = id == selected_;
    auto off = [](const ui::AppPalette&) { return ui::BoxDecoration{ui::status::clear, ui::status::clear, 0, 8}; };
    auto on = [](const ui::AppPalette& p) {
      return ui::BoxDecoration{p.accent.withOpacity(0.10), ui::status::clear, 0, 8};
    };
    auto* card = Gtk::make_managed<ui::ChoiceCard>(Gtk::ORIENTATION_HORIZONTAL, 10, off, on, chosen,
                                                   id == shownSelected_, ui::Padding{10, 8, 10, 8}, kEntryEaseMs);
    card->content().pack_start(*icon, false, false);
    auto* text = ui::makeText(label, 13, chosen ? 500 : 400, chosen ? "qv-fg-accent" : "qv-fg-text", true);
    text->set_xalign(0);
    card->content().pack_start(*text, true, true);
    if (trailing) card->content().pack_end(*trailing, false, false);
    auto* button = Gtk::make_managed<Gtk::Button>();
    button->set_relief(Gtk::RELIEF_NONE);
    button->get_style_context()->add_class("flat");
    button->set_name("connect-entry-" + id);
    button->add(*card);
    setAccessible(*button, label, AccessibleRole::pushButton);
    // The id is captured by value, as the list of platforms it came from ends with the build.
    button->signal_clicked().connect([this, id] { select(id); });
    button->set_margin_start(8);
    button->set_margin_end(8);
    return button;
  }

  // Refills a kept scroller with new entries, so the scrolling widget itself survives a change of
  // the selection or the count.
  Gtk::Widget* buildMenu(const std::vector<Json>& platforms, int pendingCount) {
    auto& scroll = keyed<Gtk::ScrolledWindow>("menu", [] {
      auto* made = Gtk::make_managed<Gtk::ScrolledWindow>();
      made->set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
      made->get_style_context()->add_class("qv-panel");
      return made;
    });
    // The scroller's viewport stays: one taken out and made again on every rebuild would leave
    // its handlers on the scroller's adjustments behind.
    auto* viewport = dynamic_cast<Gtk::Viewport*>(scroll.get_child());
    // A viewport holds one child, so the old menu has to go before the new one is added.
    if (viewport && viewport->get_child()) viewport->remove();
    auto* menu = Gtk::make_managed<ui::PaintedBox>(
        Gtk::ORIENTATION_VERTICAL, 2,
        [](const ui::AppPalette& p) { return ui::BoxDecoration{p.panel, ui::status::clear, 0, 0}; },
        ui::Padding{0, 10, 0, 10});
    menu->content().pack_start(*buildEntry("pending", ui::makeColouredIcon(ui::glyph::clock, 18, ui::status::waiting),
                                           translateText("Chờ kích hoạt"),
                                           connectMenuBadge(std::to_string(pendingCount), ui::status::waiting)),
                               false, false);
    auto* caption = ui::makeText(translateText("NỀN TẢNG"), 10.5, 600, "qv-fg-muted");
    ui::setFont(*caption, 10.5, 600, nullptr, 0.8);
    caption->set_xalign(0);
    caption->set_margin_start(18);
    caption->set_margin_top(12);
    caption->set_margin_bottom(4);
    menu->content().pack_start(*caption, false, false);
    for (const Json& platform : platforms) {
      const std::string id = jsonText(platform, "id");
      menu->content().pack_start(
          *buildEntry(id, Gtk::make_managed<PlatformIcon>(id, 20), platformName(platform),
                      isBetaPlatform(platform) ? connectMenuBadge("Beta", ui::status::warning) : nullptr),
          false, false);
    }
    // The first build finds no viewport: the scroller's add() puts one around the menu. Later
    // builds find it and fill it directly.
    if (viewport) {
      viewport->add(*menu);
    } else {
      scroll.add(*menu);
    }
    return &scroll;
  }

  Gtk::Widget* buildPanes(const Json& current) {
    auto& panes = keyed<CrossFade>("panes", [] { return Gtk::make_managed<CrossFade>(kConnectPaneFadeMs); });
    panes_ = &panes;
    // Rebuilds for a new size or count leave the current pane alone, which keeps what was typed or
    // started in it. A pane is made when the selection differs from the one shown, with the
    // platform data of that moment.
    if (panes.current() != selected_) {
      const std::string id = selected_;
      NarrowWindow narrow = narrow_;
      // The maker owns copies of all it needs; the copied narrow is a shared pointer, so the pane
      // still hears later layout changes.
      panes.show(id, [id, current, narrow]() -> Gtk::Widget* {
        switch (connectPaneFor(id)) {
          case ConnectPane::pending:
            return Gtk::make_managed<PendingChannelsView>(narrow);
          case ConnectPane::zaloQr:
            return Gtk::make_managed<ZaloPersonalLinkView>(current, narrow);
          case ConnectPane::form:
            // The form kind is dereferenced unchecked: an id that maps to the form pane must have
            // a form kind.
            return Gtk::make_managed<ChannelFormConnectView>(current, *channelFormKindOf(id), narrow);
          case ConnectPane::browser:
            // The browser pane is made after the switch, so it also serves as the fallback for any
            // value without a case.
            break;
        }
        return Gtk::make_managed<BrowserConnectView>(current, narrow);
      });
    }
    return &panes;
  }

  std::string selected_;
  std::string shownSelected_;
  bool detail_ = false;
  std::function<void()> close_;
  NarrowWindow narrow_ = std::make_shared<ValueNotifier<bool>>(false);
  CrossFade* panes_ = nullptr;
  int width_ = kWideWidth;
  int height_ = kWideHeight;
};

// The window around the body: it sizes itself to the parent, follows the parent's size while open
// and tells the pane to leave when dismissed.
class ChannelConnectDialog : public ui::SelfClosingWindow {
 public:
  ChannelConnectDialog(Gtk::Window* parent, Scope& scope, const std::string& section) {
    ui::prepareModalWindow(*this, parent);
    set_title(translateText("Thêm kết nối"));
    setAccessible(*this, translateText("Thêm kết nối"), AccessibleRole::dialog);
    auto* host = Gtk::make_managed<ui::MessageBarHost>();
    body_ = Gtk::make_managed<ConnectDialogBody>(section, [this] { dismiss(); });
    // The scope and the frame are set before the first build, which reads providers through the
    // scope and uses the frame's size and layout.
    body_->setScope(&scope);
    host->add(*body_);
    add(*host);
    fit();
    body_->rebuildNow();
    show_all();
    if (parent) parentResized_ = ui::refitWithParent(*this, *parent, [this] { fit(); });
  }
  // The parent can outlive the dialog; without the disconnect its next resize would call fit() on
  // a destroyed object.
  ~ChannelConnectDialog() override { parentResized_.disconnect(); }

 protected:
  void dismiss() override {
    // The pane is left first, while it still exists, so it can stop its own work, such as the
    // browser pane's periodic check.
    body_->leavePane();
    finishWith([] {});
  }

 private:
  // Computes the size from the parent, or from an assumed 964 x 664 without one, which leaves 900
  // x 600 in the wide layout. A parent of 1 px has no allocation yet and is skipped, as is a size
  // already handled, so repeated signals cause no rebuild.
  void fit() {
    Gtk::Window* parent = get_transient_for();
    const int parentWidth = parent ? parent->get_allocated_width() : kWideWidth + 2 * kWideMargin;
    const int parentHeight = parent ? parent->get_allocated_height() : kWideHeight + 2 * kWideMargin;
    if (parentWidth <= 1 || (parentWidth == parentWidth_ && parentHeight == parentHeight_)) return;
    parentWidth_ = parentWidth;
    parentHeight_ = parentHeight;
    const bool narrow = parentWidth < kConnectWideFrom;
    int width = 0;
    int height = 0;
    if (!narrow) {
      // A wide parent of 1000 x 700 gives 900 x 600, as its margins would allow 936 x 636.
      width = std::min(kWideWidth, parentWidth - 2 * kWideMargin);
      height = std::min(kWideHeight, parentHeight - 2 * kWideMargin);
    } else {
      // In the narrow layout a 700 px parent leaves 660 px, while a 500 px one is covered to its
      // full width.
      const int margin = parentWidth >= kNarrowMarginFrom ? kNarrowMargin : 0;
      width = parentWidth - 2 * margin;
      height = parentHeight - 2 * margin;
    }
    // The floor keeps the size positive and usable for tiny parents, at the price of reaching
    // beyond them.
    width = std::max(width, 280);
    height = std::max(height, 320);
    body_->setFrame(width, height, narrow);
    // GTK doesn't go below what the content requests, so asking for 1 x 1 shrinks the window to
    // the body's new frame; without it the window would stay large after the parent shrinks.
    resize(1, 1);
    if (parent && get_realized()) {
      int x = 0;
      int y = 0;
      parent->get_position(x, y);
      // Centres on the parent: with the parent at x = 100 and 1000 px wide, a 900 px dialog goes
      // to x = 150. Before the window is realized this step is skipped.
      move(x + (parentWidth - width) / 2, y + (parentHeight - height) / 2);
    }
  }

  ConnectDialogBody* body_ = nullptr;
  sigc::connection parentResized_;
  int parentWidth_ = 0;
  int parentHeight_ = 0;
};

}  // namespace

// Does nothing when no scope surrounds the widget. A toplevel that isn't a window gives a null
// parent, which the dialog accepts.
void showChannelConnectDialog(Gtk::Widget& context, const std::string& section) {
  Scope* scope = scopeAround(context);
  if (!scope) return;
  auto* parent = dynamic_cast<Gtk::Window*>(context.get_toplevel());
  // The pointer isn't kept here, so the window's lifetime rests with its self-closing base class.
  new ChannelConnectDialog(parent, *scope, section);
}

}  // namespace qv::channels
