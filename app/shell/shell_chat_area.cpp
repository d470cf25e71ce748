#include "app/shell/shell_chat_area.h"

#include <gtkmm/overlay.h>

#include <algorithm>
#include <set>
#include <utility>

#include "app/shell/shell_conversation_strip.h"
#include "app/shell/shell_inbox_column.h"
#include "app/shell/shell_pane_layout.h"
#include "app/core/core_translate.h"
#include "app/shell/shell_sections.h"
#include "app/shell/shell_support.h"
#include "app/ui_kit/ui_kit_animation.h"
#include "app/ui_kit/ui_kit_indicators.h"
#include "app/ui_kit/ui_kit_paint.h"
#include "app/ui_kit/ui_kit_palette.h"
#include "app/ui_kit/ui_kit_theme.h"
#include "engine/toolkit/toolkit_accessible.h"
#include "engine/toolkit/toolkit_crossfade.h"
#include "engine/toolkit/toolkit_width_switch.h"

namespace qv::shell {

using namespace chat_area;

ChatAreaPlan planChatArea(int width, const ChatPaneLayout& flags, bool storage) {
  ChatAreaPlan plan;
  plan.showColumn = width >= kColumnFrom;
  plan.canExpand = width >= kColumnExpandFrom;
  if (!flags.listCollapsed) {
    // The column gives way before the list does: first its wide form, then the whole column,
    // so the list keeps its names as long as the width allows it beside a conversation.
    plan.canExpand = plan.canExpand && width - (kColumnWide + kDivider) >= kListFrom;
    plan.showColumn = plan.showColumn && width - (kColumnNarrow + kDivider) >= kListFrom;
  }
  plan.columnCollapsed = flags.sidebarCollapsed || !plan.canExpand;
  if (plan.showColumn) {
    plan.columnWidth = plan.columnCollapsed ? kColumnNarrow : kColumnWide;
    plan.columnUses = plan.columnWidth + kDivider;
  }
  plan.remaining = width - plan.columnUses;
  const int r = plan.remaining;
  if (storage) {
    plan.content = ChatAreaPlan::Content::localData;
  } else if (r >= kListFrom && !flags.listCollapsed) {
    plan.content = ChatAreaPlan::Content::listPanel;
    plan.listWidth = kListWidth;
    plan.listAction = true;
    plan.wide = r >= kWideFrom;
  } else if (r >= kStripFrom) {
    plan.content = ChatAreaPlan::Content::listStrip;
    plan.listWidth = kStripWidth;
    plan.listAction = r >= kListFrom;
    plan.wide = r - kStripWidth >= kWideBesideStrip;
  } else {
    plan.content = ChatAreaPlan::Content::narrow;
  }
  return plan;
}

std::vector<int> chatAreaBreakpoints(const ChatPaneLayout& flags, bool storage) {
  // Every rule compares the width, or the width less what the column uses, with a threshold.
  std::set<int> candidates{kColumnFrom, kColumnExpandFrom};
  for (int uses : {0, kColumnNarrow + kDivider, kColumnWide + kDivider}) {
    for (int threshold : {kStripFrom, kListFrom, kWideFrom, kStripWidth + kWideBesideStrip}) {
      candidates.insert(uses + threshold);
    }
  }
  std::vector<int> breakpoints;
  for (int width : candidates) {
    // The remaining width itself is part of the plan; only the layout counts here.
    ChatAreaPlan before = planChatArea(width - 1, flags, storage);
    ChatAreaPlan after = planChatArea(width, flags, storage);
    before.remaining = after.remaining = 0;
    if (!(before == after)) breakpoints.push_back(width);
  }
  return breakpoints;
}

const Holder<bool> storageSectionShownProvider{"storageSectionShownProvider", [](Ref& ref) {
  return ref.watch(currentSectionProvider) == core::NavSection::storage;
}};

namespace {

// Gives its child exactly the width asked for, whatever the child's own wishes.
class FixedWidth : public Gtk::Bin {
 public:
  FixedWidth(int width, Gtk::Widget* child) : width_(width) {
    set_hexpand(false);
    add(*child);
  }

 protected:
  Gtk::SizeRequestMode get_request_mode_vfunc() const override { return Gtk::SIZE_REQUEST_HEIGHT_FOR_WIDTH; }
  void get_preferred_width_vfunc(int& minimum, int& natural) const override { minimum = natural = width_; }
  void get_preferred_height_vfunc(int& minimum, int& natural) const override {
    get_preferred_height_for_width_vfunc(width_, minimum, natural);
  }
  void get_preferred_height_for_width_vfunc(int width, int& minimum, int& natural) const override {
    minimum = natural = 0;
    if (const Gtk::Widget* child = get_child(); child && child->get_visible()) {
      child->get_preferred_height_for_width(width, minimum, natural);
    }
  }
  void get_preferred_width_for_height_vfunc(int, int& minimum, int& natural) const override {
    minimum = natural = width_;
  }
  void on_size_allocate(Gtk::Allocation& allocation) override {
    set_allocation(allocation);
    if (Gtk::Widget* child = get_child(); child && child->get_visible()) {
      Gtk::Allocation inner = allocation;
      inner.set_width(width_);
      child->size_allocate(inner);
    }
    set_clip(allocation);
  }

 private:
  int width_;
};

// The info panel's sheet over a narrow conversation: 340 px wide with elevation 8, its right edge
// at 0 while open and at -348 (just past the shadow) while shut, moving over 180 ms ease-out. It
// keeps its panel built while shut and is only hidden once at rest off screen.
class InfoSheet : public Gtk::EventBox {
  static constexpr int kShadowRoom = 14;  // the shadow's 12 px blur and a pixel of its fade

 public:
  explicit InfoSheet(bool open) : open_(open), shown_(*this, [this] { step(); }) {
    set_no_show_all(true);
    // No window of its own: the shadow is painted in the strip left of the panel, inside the
    // overlay's window for the sheet, which a window of the sheet's own size would cut off.
    set_visible_window(false);
    set_margin_start(kShadowRoom);
    shown_.set(open ? 1 : 0);
    set_visible(open);
  }

  // A new panel replaces (and destroys) the old one; null keeps the one there.
  void update(bool open, Gtk::Widget* panel) {
    if (panel) {
      if (Gtk::Widget* old = get_child()) gtk_widget_destroy(old->gobj());
      add(*Gtk::make_managed<FixedWidth>(kInfoPanelWidth, panel));
      get_child()->show_all();
    }
    if (open != open_) {
      open_ = open;
      shown_.animateTo(open ? 1 : 0, kSheetSlideMs, ui::Curve::easeOut());
    }
    step();
  }

  bool open() const { return open_; }
  // Where the sheet's right edge sits from the overlay's right edge (0 open, -348 shut).
  int rightEdge() const { return static_cast<int>(std::lround(kSheetHiddenRight * (1 - shown_.value()))); }

  // The sheet's place in an overlay of width overlayWidth and height.
  Gdk::Rectangle placeIn(int overlayWidth, int height) const {
    return Gdk::Rectangle(overlayWidth - kInfoPanelWidth - kShadowRoom - rightEdge(), 0, kInfoPanelWidth + kShadowRoom,
                          height);
  }

 protected:
  void get_preferred_width_vfunc(int& minimum, int& natural) const override { minimum = natural = kInfoPanelWidth; }
  void on_size_allocate(Gtk::Allocation& allocation) override {
    Gtk::EventBox::on_size_allocate(allocation);
    set_clip(Gtk::Allocation(allocation.get_x() - kShadowRoom, allocation.get_y(),
                             allocation.get_width() + kShadowRoom, allocation.get_height()));
  }
  // Where the sheet meets the chat: a shadow falling on the chat and a 1 px edge.
  bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override {
    const ui::AppPalette& palette = ui::AppPalette::of(*this);
    const double w = get_allocated_width();
    const double h = get_allocated_height();
    ui::drawShadow(cr, 0, 0, w, h, 0, 0, 12, 0, ui::status::black.withOpacity(palette.isDark ? 0.40 : 0.14));
    Gtk::EventBox::on_draw(cr);
    ui::setSource(cr, palette.border);
    cr->rectangle(0, 0, 1, h);
    cr->fill();
    return false;
  }

 private:
  void step() {
    set_visible(shown_.running() || shown_.value() > 0);
    if (Gtk::Widget* parent = get_parent()) parent->queue_resize();
  }

  bool open_;
  ui::Animation shown_;
};

// The content beside the inbox column for one plan: the local data page while storage is shown,
// else the conversations as the plan lays them out.
class ChatAreaContent : public View {
 public:
  explicit ChatAreaContent(ChatAreaPlan plan) : plan_(plan) { set_hexpand(true); }

 protected:
  Gtk::Widget* build() override {
    if (watch(storageSectionShownProvider)) return &keyed<LocalDataPage>("local-data", [] {
      return Gtk::make_managed<LocalDataPage>(false);
    });
    auto toggle = [this] { withLiveScope(*this, [](Scope& scope) { toggleConversationList(scope); }); };
    switch (plan_.content) {
      case ChatAreaPlan::Content::listPanel:
        return Gtk::make_managed<ConversationSplitView>(ConversationSplitView::ListPane::panel, plan_.listWidth,
                                                        plan_.wide, toggle);
      case ChatAreaPlan::Content::listStrip:
        return Gtk::make_managed<ConversationSplitView>(ConversationSplitView::ListPane::strip, plan_.listWidth,
                                                        plan_.wide,
                                                        plan_.listAction ? std::function<void()>(toggle) : nullptr);
      case ChatAreaPlan::Content::narrow:
      case ChatAreaPlan::Content::localData:
        break;
    }
    return Gtk::make_managed<NarrowChatPane>();
  }

 private:
  ChatAreaPlan plan_;
};

std::string contentKey(const ChatAreaPlan& plan) {
  return "content-" + std::to_string(static_cast<int>(plan.content)) + "-" + std::to_string(plan.listAction) + "-" +
         std::to_string(plan.wide);
}

}  // namespace

ChatAreaLayout::ChatAreaLayout() { setAccessible(*this, core::translateText("Khu vực tin nhắn"), AccessibleRole::panel); }

Gtk::Widget* ChatAreaLayout::build() {
  watch(chatPaneFlagsLoader);
  const ChatPaneLayout flags = watch(chatPaneLayoutProvider);
  auto caseAt = [flags](int width) {
    return [flags, width](WidthSwitch& layout) -> Gtk::Widget* {
      // Storage changes only the content, so the column is laid out as for the conversations.
      const ChatAreaPlan plan = planChatArea(width, flags, false);
      auto& content = layout.keep<ChatAreaContent>(contentKey(plan), [plan] {
        return Gtk::make_managed<ChatAreaContent>(plan);
      });
      if (!plan.showColumn) return &content;
      auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 0);
      const std::string columnKey =
          "inbox-" + std::to_string(plan.columnCollapsed) + "-" + std::to_string(plan.canExpand);
      auto& column = layout.keep<FixedWidth>(columnKey, [plan] {
        return Gtk::make_managed<FixedWidth>(plan.columnWidth,
                                             Gtk::make_managed<InboxColumn>(plan.columnCollapsed, plan.canExpand));
      });
      row->pack_start(column, false, false);
      row->pack_start(*paneDivider(), false, false);
      row->pack_start(content, true, true);
      return row;
    };
  };
  auto* layout = Gtk::make_managed<WidthSwitch>(caseAt(0));
  for (int width : chatAreaBreakpoints(flags, false)) layout->from(width, caseAt(width));
  return layout;
}

// ---------------------------------------------------------------------------------------------

ConversationSplitView::ConversationSplitView(ListPane pane, int listWidth, bool wide, std::function<void()> listAction)
    : pane_(pane), listWidth_(listWidth), wide_(wide), listAction_(std::move(listAction)) {
  set_hexpand(true);
}

Gtk::Widget* ConversationSplitView::build() {
  const std::optional<std::string> open = watch(openConversationIdProvider);
  const bool panelShown = watch(infoPanelOpenProvider) && open.has_value();

  // Where the list cannot fit beside a conversation and nothing is open, a strip of faces would
  // leave the pane to an empty card: the list takes it.
  if (pane_ == ListPane::strip && !listAction_ && !open) {
    auto& whole = keyed<ConversationListPanel>("whole-list",
                                               [] { return Gtk::make_managed<ConversationListPanel>(nullptr); });
    whole.set_hexpand(true);
    return &whole;
  }

  auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 0);
  Gtk::Widget* list = nullptr;
  if (pane_ == ListPane::panel) {
    list = &keyed<FixedWidth>("list", [this] {
      return Gtk::make_managed<FixedWidth>(listWidth_, Gtk::make_managed<ConversationListPanel>(listAction_));
    });
  } else {
    list = &keyed<FixedWidth>("strip", [this] {
      return Gtk::make_managed<FixedWidth>(listWidth_, Gtk::make_managed<CollapsedConversationStrip>(listAction_));
    });
  }
  row->pack_start(*list, false, false);
  row->pack_start(*paneDivider(), false, false);

  Gtk::Widget* main = nullptr;
  if (open) {
    main = &keyed<ConversationView>("chat-" + *open, [&] { return Gtk::make_managed<ConversationView>(*open); });
  } else {
    main = &keyed<EmptyConversationPane>("empty");
  }
  main->set_hexpand(true);

  // The info panel is handed over anew only when another conversation is open.
  Gtk::Widget* panel = nullptr;
  if (open && open != panelFor_) {
    panelFor_ = open;
    panel = Gtk::make_managed<ConversationInfoPanel>(*open);
  }

  if (wide_) {
    row->pack_start(*main, true, true);
    auto& side = keyed<ui::CollapsibleSidePanel>("side", [] {
      return Gtk::make_managed<ui::CollapsibleSidePanel>(false, nullptr);
    });
    Gtk::Widget* docked = nullptr;
    if (panel) {
      auto* box = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 0);
      box->pack_start(*paneDivider(), false, false);
      box->pack_start(*Gtk::make_managed<FixedWidth>(kInfoPanelWidth, panel), false, false);
      docked = box;
    }
    side.update(panelShown, docked);
    row->pack_start(side, false, false);
    return row;
  }

  auto* area = Gtk::make_managed<Gtk::Overlay>();
  area->set_hexpand(true);
  area->add(*main);
  auto& sheet = keyed<InfoSheet>("sheet", [panelShown] { return Gtk::make_managed<InfoSheet>(panelShown); });
  sheet.update(panelShown, panel);
  area->add_overlay(sheet);
  area->signal_get_child_position().connect(
      [area, sheetWidget = &sheet](Gtk::Widget* child, Gdk::Rectangle& place) {
        if (child != sheetWidget) return false;
        place = sheetWidget->placeIn(area->get_allocated_width(), area->get_allocated_height());
        return true;
      },
      false);
  row->pack_start(*area, true, true);
  return row;
}

// ---------------------------------------------------------------------------------------------

NarrowChatPane::NarrowChatPane() { set_hexpand(true); }

Gtk::Widget* NarrowChatPane::build() {
  const std::optional<std::string> open = watch(openConversationIdProvider);
  const bool panel = watch(infoPanelOpenProvider);
  auto& fade = keyed<CrossFade>("fade", [] { return Gtk::make_managed<CrossFade>(kNarrowFadeMs); });
  if (!open) {
    shown_ = "list";
    fade.show(shown_, [] { return Gtk::make_managed<ConversationListPanel>(); });
  } else if (panel) {
    shown_ = "panel";
    const std::string id = *open;
    fade.show(shown_, [id] { return Gtk::make_managed<ConversationInfoPanel>(id); });
  } else {
    shown_ = "chat-" + *open;
    const std::string id = *open;
    fade.show(shown_, [this, id] {
      return Gtk::make_managed<ConversationView>(id, [this] {
        withLiveScope(*this, [](Scope& scope) { scope.set(openConversationIdProvider, std::nullopt); });
      });
    });
  }
  return &fade;
}

}  // namespace qv::shell
