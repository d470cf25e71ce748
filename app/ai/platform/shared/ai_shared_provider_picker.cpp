/*
 * Shows a button naming the chosen AI and opens a popover list below it to choose another. The
 * constructor fixes label, icon and tooltip from the entries and the selected id, so a new choice
 * shows only in a newly built picker. openMenu turns the entries into rows, which a virtual list
 * creates by kind and binds by index. A tap passes from the item through chooseRow to choose,
 * which closes the menu and reports the id from an idle callback. menu_ marks the menu as open and
 * steers both the click toggle and the frame's border colour.
 */
#include "app/ai/platform/shared/ai_shared_provider_picker.h"

#include <gtkmm/drawingarea.h>
#include <gtkmm/label.h>
#include <gtkmm/overlay.h>
#include <gtkmm/scrolledwindow.h>

#include <algorithm>
#include <utility>

#include "app/ai/platform/shared/ai_shared_provider_picker_menu.h"
#include "app/ui_kit/ui_kit_hover.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_icons_ai.h"
#include "app/ui_kit/ui_kit_icons_tasks.h"
#include "app/ui_kit/ui_kit_painted_box.h"
#include "app/ui_kit/ui_kit_palette_ai.h"
#include "app/ui_kit/ui_kit_text.h"
#include "engine/toolkit/toolkit_accessible.h"
#include "engine/toolkit/toolkit_lifetime.h"
#include "engine/toolkit/toolkit_virtual_list.h"
#include "platform/json/platform_json_fields.h"

namespace qv::ai {

using ui::translateText;

namespace {

constexpr int kMenuMinWidth = 280;
constexpr int kEntryHeight = 52;
constexpr int kSingleLineEntryHeight = 40;
constexpr int kHeadingHeight = 28;
// The line of makeDivider with its margins: 1 + 4 + 4 = 9. Change them together.
constexpr int kDividerHeight = 9;
constexpr int kMachineDotPx = 7;

// Plain numbers because the virtual list's factory handles kinds as int; create and bind both
// depend on them.
enum RowKind { entryKind = 0, dividerKind = 1, headingKind = 2 };

int kindOf(const ProviderMenuRow& row) {
  switch (row.kind) {
    case ProviderMenuRow::Kind::divider:
      return dividerKind;
    case ProviderMenuRow::Kind::heading:
      return headingKind;
    case ProviderMenuRow::Kind::entry:
      break;
  }
  return entryKind;
}

int estimatedHeight(const ProviderMenuRow& row) {
  switch (row.kind) {
    case ProviderMenuRow::Kind::divider:
      return kDividerHeight;
    case ProviderMenuRow::Kind::heading:
      return kHeadingHeight;
    case ProviderMenuRow::Kind::entry:
      break;
  }
  // bind hides an empty subtitle, which leaves such an entry one line high: 40 instead of 52.
  return row.subtitle.empty() ? kSingleLineEntryHeight : kEntryHeight;
}

// A staff machine's glyph with its running state as a dot at the lower right.
class MachineIcon : public Gtk::Overlay {
 public:
  MachineIcon() {
    add(*ui::makeIcon(ui::glyph::aiMachines, 18, "qv-fg-muted"));
    dot_.set_size_request(kMachineDotPx, kMachineDotPx);
    dot_.set_halign(Gtk::ALIGN_END);
    dot_.set_valign(Gtk::ALIGN_END);
    // online_ is read when the dot is drawn, so setOnline only has to store it and queue a redraw.
    dot_.signal_draw().connect([this](const Cairo::RefPtr<Cairo::Context>& cr) {
      const ui::AppColor colour = online_ ? ui::status::success : ui::status::idle;
      cr->set_source_rgba(colour.r, colour.g, colour.b, colour.a);
      // Centre and radius are all 3.5 for a dot of 7, so the circle just touches the edges of its
      // area.
      cr->arc(kMachineDotPx / 2.0, kMachineDotPx / 2.0, kMachineDotPx / 2.0, 0, 2 * G_PI);
      cr->fill();
      return true;
    });
    add_overlay(dot_);
  }
  void setOnline(bool online) {
    online_ = online;
    set_tooltip_text(online ? translateText("Máy đang mở")
                            : translateText("Máy đang tắt — việc sẽ chờ hoặc chuyển AI dự phòng"));
    dot_.queue_draw();
  }

 private:
  Gtk::DrawingArea dot_;
  bool online_ = false;
};

// One entry of the menu; rows of the list are recycled, so bind fills it anew.
class ProviderMenuItem : public ui::HoverRegion {
 public:
  // The tap handler reads index_ when it runs, so a recycled item reports the row it was last
  // bound to. It is handed to the base class before tap_ is set, which works because it touches
  // the members only on a tap.
  explicit ProviderMenuItem(std::function<void(std::size_t)> tap)
      : ui::HoverRegion("", AccessibleRole::menuItem, [this] { tap_(index_); }),
        tap_(std::move(tap)),
        fill_(Gtk::ORIENTATION_HORIZONTAL, 8, 120,
              [this](const ui::AppPalette& p) {
                // Selection is tested first, so the chosen row keeps its tint under the pointer.
                if (selected_) return p.accent.withOpacity(0.1);
                return hovered() ? p.softFill : ui::status::clear;
              }),
        row_(Gtk::ORIENTATION_HORIZONTAL, 10),
        texts_(Gtk::ORIENTATION_VERTICAL, 2),
        titleLine_(Gtk::ORIENTATION_HORIZONTAL, 6) {
    // The fill's colour depends on hovered(), so it has to be refreshed when that changes.
    setOnHoverChanged([this](bool) { fill_.refresh(); });
    row_.set_margin_start(10);
    row_.set_margin_end(10);
    row_.set_margin_top(7);
    row_.set_margin_bottom(7);
    // The slot is wider than the 18 px icons, so titles start at the same place whether the row
    // has a plain glyph or a machine with its dot.
    icon_.set_size_request(22, -1);
    row_.pack_start(icon_, false, false);
    title_ = ui::makeText("", 13, 400, "qv-fg-text", true);
    title_->set_xalign(0);
    titleLine_.pack_start(*title_, false, true);
    badge_ = ui::makeColouredText(translateText("Mặc định"), 10.5, 600, ui::aiColour::produced);
    // openMenu calls show_all on the whole menu, which would reveal the badge on each entry; with
    // this set, only bind decides. The subtitle and the check mark need the same.
    badge_->set_no_show_all(true);
    titleLine_.pack_start(*badge_, false, false);
    texts_.pack_start(titleLine_, false, false);
    subtitle_ = ui::makeText("", 11.5, 400, "qv-fg-muted", true);
    subtitle_->set_xalign(0);
    subtitle_->set_no_show_all(true);
    texts_.pack_start(*subtitle_, false, false);
    texts_.set_valign(Gtk::ALIGN_CENTER);
    row_.pack_start(texts_, true, true);
    check_ = ui::makeIcon(ui::glyph::check, 15, "qv-fg-accent");
    check_->set_no_show_all(true);
    row_.pack_end(*check_, false, false);
    fill_.pack_start(row_, true, true);
    add(fill_);
  }

  void bind(std::size_t index, const ProviderMenuRow& row) {
    index_ = index;
    selected_ = row.selected;
    // The icon depends on the row, so the old one is destroyed, which also takes it out of the
    // box; without this a recycled item would gather icons. get_children returns its list by
    // value, so destroying children does not disturb the loop.
    for (Gtk::Widget* child : icon_.get_children()) gtk_widget_destroy(GTK_WIDGET(child->gobj()));
    if (row.machine) {
      auto* machine = Gtk::make_managed<MachineIcon>();
      machine->setOnline(row.online);
      icon_.pack_start(*machine, false, false);
    } else {
      icon_.pack_start(*ui::makeIcon(row.id.empty() ? ui::glyph::richAi : ui::glyph::server, 18, "qv-fg-muted"), false,
                       false);
    }
    icon_.show_all();
    title_->set_text(row.title);
    ui::setFont(*title_, 13, row.selected ? 600 : 400);
    ui::setColourClass(*title_, row.selected ? "qv-fg-accent" : "qv-fg-text");
    // Visibility is set both ways, here and for the subtitle and check mark, since the widget may
    // still show the state of another row.
    badge_->set_visible(row.isDefault);
    subtitle_->set_text(row.subtitle);
    subtitle_->set_visible(!row.subtitle.empty());
    check_->set_visible(row.selected);
    // The constructor gave an empty name, and a recycled item still has its former row's, so the
    // accessible name is set on each bind.
    setAccessible(*this, row.title, AccessibleRole::menuItem);
    fill_.refresh();
  }

 private:
  std::function<void(std::size_t)> tap_;
  std::size_t index_ = 0;
  bool selected_ = false;
  ui::FillBox fill_;
  Gtk::Box row_;
  Gtk::Box icon_;
  Gtk::Box texts_;
  Gtk::Box titleLine_;
  Gtk::Label* title_ = nullptr;
  Gtk::Label* badge_ = nullptr;
  Gtk::Label* subtitle_ = nullptr;
  Gtk::Label* check_ = nullptr;
};

// Takes no taps; chooseRow refuses the index of a heading as well.
class ProviderMenuHeading : public Gtk::Box {
 public:
  ProviderMenuHeading() {
    label_ = ui::makeText("", 11, 600, "qv-fg-muted", true);
    label_->set_xalign(0);
    label_->set_margin_start(12);
    label_->set_margin_top(8);
    label_->set_margin_bottom(4);
    pack_start(*label_, true, true);
  }
  void bind(const ProviderMenuRow& row) { label_->set_text(row.title); }

 private:
  Gtk::Label* label_ = nullptr;
};

// Dividers hold nothing that depends on the row, so the factory's bind leaves them as they are.
Gtk::Widget* makeDivider() {
  auto* line = Gtk::make_managed<ui::PaintedBox>(
      Gtk::ORIENTATION_HORIZONTAL, 0, [](const ui::AppPalette& p) { return ui::BoxDecoration{p.border, p.border, 0, 0}; });
  line->set_size_request(-1, 1);
  line->set_margin_top(4);
  line->set_margin_bottom(4);
  return line;
}

}  // namespace

AiProviderPickerMenu::AiProviderPickerMenu(Gtk::Widget& anchor, AiProviderPicker& picker,
                                           std::vector<ProviderMenuRow> rows)
    : Gtk::Popover(anchor), picker_(&picker), rows_(std::move(rows)) {
  set_position(Gtk::POS_BOTTOM);
  set_constrain_to(Gtk::POPOVER_CONSTRAINT_WINDOW);
  // The callbacks capture this menu and index rows_, so rows_ must keep its size and order as long
  // as the list uses them. That is also what lets idOf take the plain index as a row's id.
  VirtualListRows factory;
  factory.kindOf = [this](std::size_t index) { return kindOf(rows_[index]); };
  factory.create = [this](int kind) -> Gtk::Widget* {
    if (kind == dividerKind) return makeDivider();
    if (kind == headingKind) return Gtk::make_managed<ProviderMenuHeading>();
    return Gtk::make_managed<ProviderMenuItem>([this](std::size_t index) { chooseRow(index); });
  };
  factory.bind = [this](Gtk::Widget& widget, std::size_t index) {
    const ProviderMenuRow& row = rows_[index];
    // The casts rely on kindOf and create agreeing: a row of kind entry must get the widget made
    // for entryKind, and a heading the one made for headingKind. A new kind has to be added to all
    // three callbacks and to estimatedHeight.
    if (row.kind == ProviderMenuRow::Kind::entry) static_cast<ProviderMenuItem&>(widget).bind(index, row);
    if (row.kind == ProviderMenuRow::Kind::heading) static_cast<ProviderMenuHeading&>(widget).bind(row);
  };
  factory.estimateHeight = [this](std::size_t index) { return estimatedHeight(rows_[index]); };
  factory.idOf = [this](std::size_t index) { return std::to_string(index); };
  list_ = Gtk::make_managed<VirtualList>(rows_.size(), std::move(factory));
  auto* scroller = Gtk::make_managed<Gtk::ScrolledWindow>();
  scroller->set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  scroller->add(*list_);
  // The rows' expected heights decide how tall the menu opens; past the limit it scrolls.
  int height = 12;
  // A heading, three entries with subtitles and a divider give 12 + 28 + 3 * 52 + 9 = 205, if the
  // limit is above that. Summing stops once the limit is reached, so a long list is not walked to
  // its end, and the min below cuts off what the last row added beyond it.
  for (const ProviderMenuRow& row : rows_) {
    height += estimatedHeight(row);
    if (height >= kProviderMenuMaxHeight) break;
  }
  // The menu is as wide as its button within the bounds: a button of 150 gets 280. clamp requires
  // that the minimum is not above the maximum.
  const int width = std::clamp(anchor.get_allocated_width(), kMenuMinWidth, kProviderMenuMaxWidth);
  scroller->set_size_request(width, std::min(height, kProviderMenuMaxHeight));
  scroller->set_margin_top(6);
  scroller->set_margin_bottom(6);
  add(*scroller);
  setAccessible(*this, translateText("Chọn AI"), AccessibleRole::menu);
}

void AiProviderPickerMenu::chooseRow(std::size_t index) {
  if (index >= rows_.size() || rows_[index].kind != ProviderMenuRow::Kind::entry) return;
  picker_->choose(rows_[index].id);
}

AiProviderPicker::AiProviderPicker(std::vector<Json> entries, std::string selectedId,
                                   std::function<void(const std::string&)> onChanged, bool expanded, int labelMaxWidth,
                                   std::optional<std::string> defaultTitle, std::optional<std::string> defaultSubtitle)
    : entries_(std::move(entries)),
      selectedId_(std::move(selectedId)),
      onChanged_(std::move(onChanged)),
      defaultTitle_(std::move(defaultTitle)),
      defaultSubtitle_(std::move(defaultSubtitle)) {
  set_relief(Gtk::RELIEF_NONE);
  get_style_context()->add_class("qv-bare-button");
  auto* frame = Gtk::make_managed<ui::PaintedBox>(
      Gtk::ORIENTATION_HORIZONTAL, 8,
      [this](const ui::AppPalette& p) { return ui::BoxDecoration{p.surface, menu_ ? p.accent : p.border, 1, 8}; },
      ui::Padding{12, 9, 10, 9});
  const Json* current = currentProviderEntry(entries_, selectedId_);
  const std::string label = current ? providerEntryTitle(*current)
                                    : defaultTitle_.value_or(translateText("AI mặc định"));
  frame->content().pack_start(
      *ui::makeIcon(ui::glyph::richAi, 16, selectedId_.empty() ? "qv-fg-muted" : "qv-fg-accent"), false, false);
  label_ = ui::makeText(label, 13, 500, "qv-fg-text", true);
  label_->set_xalign(0);
  if (!expanded) {
    // The compact label keeps to its width; a short name leaves the button narrow.
    // The label's own layout is already cut to its width: a fresh one measures the whole text.
    Glib::RefPtr<Pango::Layout> whole = label_->create_pango_layout(label);
    Pango::AttrList attributes = label_->get_attributes();
    // The attributes carry the label's font settings; without them the fresh layout could measure
    // the text in another size or weight than the one shown.
    whole->set_attributes(attributes);
    // This shrinks the label's natural width to about one character, so that the size request
    // below decides. With labelMaxWidth 160, a text measuring 90 gets 91 and one measuring 300
    // gets 160.
    label_->set_max_width_chars(1);
    label_->set_size_request(std::min(labelMaxWidth, whole->get_pixel_logical_extents().get_width() + 1), -1);
  }
  frame->content().pack_start(*label_, expanded, true);
  frame->content().pack_end(*ui::makeIcon(ui::glyph::dropDown, 16, "qv-fg-muted"), false, false);
  frame_ = frame;
  add(*frame);
  if (!expanded) set_halign(Gtk::ALIGN_START);
  // Gives the entry's full name even where the label is cut; without a current entry there is no
  // tooltip.
  if (current) set_tooltip_text(jsonTextForm(current->value("name", Json())));
  setAccessible(*this, label, AccessibleRole::comboBox);
  signal_clicked().connect([this] {
    if (menu_) {
      closeMenu();
    } else {
      openMenu();
    }
  });
}

// The popover is anchored to this button and its closed handler touches menu_ and frame_, so it
// goes first, while these still exist.
AiProviderPicker::~AiProviderPicker() { popover_.drop(); }

std::string AiProviderPicker::labelText() const { return label_->get_text(); }

void AiProviderPicker::openMenu() {
  if (menu_) return;
  // Closing leaves the old popover in popover_, so it is dropped before a new menu is built with
  // rows made from the present entries and selection.
  popover_.drop();
  auto& menu = popover_.ensure<AiProviderPickerMenu>(
      *this, *this, providerMenuRows(entries_, selectedId_, defaultTitle_, defaultSubtitle_));
  menu_ = &menu;
  // Also covers closings that do not pass through closeMenu, such as Escape or a click outside,
  // which GTK handles itself. The redraw takes the border back from the accent colour.
  menu.signal_closed().connect([this] {
    menu_ = nullptr;
    frame_->queue_draw();
  });
  menu.show_all();
  menu.popup();
  frame_->queue_draw();
}

void AiProviderPicker::closeMenu() {
  if (!menu_) return;
  menu_->popdown();
  // Cleared here as well as in the closed handler, so the picker counts as closed on return,
  // whenever that signal comes.
  menu_ = nullptr;
  frame_->queue_draw();
}

void AiProviderPicker::choose(const std::string& id) {
  // id refers to a string inside the menu's rows. closeMenu only pops the menu down and keeps the
  // popover; dropping it there would leave id dangling before the lambda below copies it.
  closeMenu();
  // Reported after the menu closed, as the caller usually builds this picker again; a picker
  // gone by then (its screen closed) reports nothing.
  Glib::signal_idle().connect_once(whileAlive(*this, [changed = onChanged_, id] {
    if (changed) changed(id);
  }));
}

}  // namespace qv::ai
