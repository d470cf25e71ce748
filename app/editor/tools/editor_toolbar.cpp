/*
 * Builds the rich text toolbar from the enabled features and keeps its controls in step with the
 * document. Controls hold no formatting state of their own: a tap formats the selection through
 * the document controller, and the controller's listener calls refresh, which asks each toggle and
 * refresher to read the selection's style again. Controls are first collected into fixed groups,
 * then packed as boxes that wrap whole. After each layout the separators are drawn or left blank
 * according to where those boxes landed.
 */
#include "app/editor/tools/editor_toolbar.h"

#include <gtkmm/box.h>
#include <gtkmm/drawingarea.h>
#include <gtkmm/label.h>
#include <gtkmm/menu.h>
#include <gtkmm/menubutton.h>
#include <gtkmm/menuitem.h>

#include <memory>

#include "app/core/core_translate.h"
#include "app/editor/tools/editor_colour_choice.h"
#include "app/editor/tools/editor_rich_icons.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_paint.h"
#include "app/ui_kit/ui_kit_rich_controls.h"
#include "app/ui_kit/ui_kit_rich_editor_theme.h"
#include "app/ui_kit/ui_kit_text.h"
#include "engine/toolkit/toolkit_accessible.h"

namespace qv::editor {

using core::translateText;
using nlohmann::json;

namespace {
constexpr int kButtonSide = 30;
// Each string is both the menu text and the value stored in the "size" attribute, so sizes are
// held as text such as "14", not as numbers.
const char* const kSizes[] = {"8", "9", "10", "11", "12", "13", "14", "16", "18", "20", "22", "24", "26", "28", "32", "36", "48", "72"};
const char* const kFonts[] = {"Arial", "Roboto", "Times New Roman", "Courier New"};
// What clear formatting removes: every inline attribute.
const char* const kInlineKeys[] = {"bold", "italic", "underline", "strike", "script", "code",
                                   "color", "background", "size", "font", "link"};

// The 1 x 18 px line between two groups, 5 px each side, in the editor's border colour.
class GroupSeparator : public Gtk::DrawingArea {
 public:
  GroupSeparator() {
    set_size_request(11, 18);
    set_valign(Gtk::ALIGN_CENTER);
    setAccessible(*this, "|", AccessibleRole::separator);
  }

  void setDrawn(bool drawn) {
    // Called on every size allocation, so an unchanged value must not queue another redraw.
    if (drawn == drawn_) return;
    drawn_ = drawn;
    queue_draw();
  }

 protected:
  bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override {
    // A separator that is not drawn still keeps its requested width. Hiding the widget instead
    // would change the group's width during layout and could move the wrapping that decided it.
    if (!drawn_) return true;
    ui::setSource(cr, ui::RichEditorTheme::of(*this).border);
    cr->rectangle(5, 0, 1, get_allocated_height());
    cr->fill();
    return true;
  }

 private:
  bool drawn_ = true;
};

// A heading level as the paragraph-style menu names it.
std::string headingName(int level) { return translateText("Tiêu đề {level}", {{"level", std::to_string(level)}}); }

// Compares the value and not just the key, because several toggles share one key. With "align" at
// "right", the test for "center" is false and the one for "right" true, so one of them lights. The
// JSON types must match too: the text "2" does not equal the number 2.
bool isSet(const richtext::Attributes& style, const std::string& key, const json& value) {
  const auto it = style.find(key);
  return it != style.end() && it->second == value;
}

// Builds a menu button whose entries each hand their value to choose; a null value stands for
// removing the attribute. When shown is given, it receives the caption label, so the caller can
// change the text later. The label belongs to the button, so that pointer must not be used after
// the button is gone.
Gtk::Widget* dropDown(const std::string& caption, const std::string& tooltip,
                      const std::vector<std::pair<std::string, json>>& items, std::function<void(const json&)> choose,
                      Gtk::Label** shown) {
  auto* button = Gtk::make_managed<Gtk::MenuButton>();
  button->set_relief(Gtk::RELIEF_NONE);
  button->set_focus_on_click(false);
  button->set_size_request(-1, kButtonSide);
  button->set_valign(Gtk::ALIGN_CENTER);
  auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 4);
  auto* label = ui::makeText(caption, 12.5, 500);
  row->pack_start(*label, false, false);
  row->pack_start(*ui::makeIcon(richIconGlyph(RichIcon::chevronDown), 14, "qv-fg-muted"), false, false);
  button->add(*row);
  button->set_tooltip_text(tooltip);
  setAccessible(*button, tooltip, AccessibleRole::comboBox);
  auto* menu = Gtk::make_managed<Gtk::Menu>();
  for (const auto& [text, value] : items) {
    auto* item = Gtk::make_managed<Gtk::MenuItem>(text);
    // Both captures are copies, because items and choose end with this call while the menu entries
    // live on.
    item->signal_activate().connect([choose, value = value] { choose(value); });
    menu->append(*item);
  }
  menu->show_all();
  button->set_popup(*menu);
  if (shown) *shown = label;
  return button;
}
}  // namespace

// A 30 px square button with an 18 px glyph, drawn in the accent on its tint while its attribute is set.
class RichEditorToolbar::Toggle : public ui::RichTile {
 public:
  Toggle(RichIcon icon, const std::string& tooltip, std::function<void()> onTap, std::function<bool()> active)
      : ui::RichTile(tooltip, AccessibleRole::pushButton, std::move(onTap), std::nullopt), active_(std::move(active)) {
    build(richIconGlyph(icon), 18, 0, 0, 6, kButtonSide);
    set_size_request(kButtonSide, kButtonSide);
    set_valign(Gtk::ALIGN_CENTER);
    set_tooltip_text(tooltip);
    // The caret stays in the text the control acts on.
    set_focus_on_click(false);
  }
  // Asks the predicate again and restyles only when the answer changed, which keeps a refresh
  // cheap while the caret moves. A toggle made without a predicate, such as undo or indent, stays
  // unlit.
  void follow() {
    const bool on = active_ && active_();
    if (on == on_) return;
    on_ = on;
    restyle();
  }
  bool on() const { return on_; }

 protected:
  // Depends on on_ alone for the state, so follow must store the new value before it calls
  // restyle.
  ui::RichTileLook look(const ui::RichEditorPalette& palette) const override {
    if (on_) return {ui::atOpacity(palette.accent, 0.12), ui::status::clear, palette.accent, 7};
    return {ui::status::clear, ui::status::clear, ui::atOpacity(palette.text, 0.92), 7};
  }

 private:
  std::function<bool()> active_;
  bool on_ = false;
};

RichEditorToolbar::RichEditorToolbar(richtext::DocumentController& document, RichToolbarOptions options)
    : ui::WrapRow(0, 2), document_(document) {
  set_valign(Gtk::ALIGN_START);
  const auto& on = options.features;
  // Refers to the constructor's own copy of the options, so it may be used only while the
  // constructor runs. Handlers that outlive it must copy what they need, as the link toggle does
  // with openLink.
  const auto has = [&on](const char* feature) { return on.count(feature) != 0; };
  // The index fixes the order on screen: history, paragraph and font, inline marks, alignment,
  // lists and indent, blocks and inserts, tools. Groups left empty are skipped when the row is
  // packed.
  std::vector<std::vector<Gtk::Widget*>> groups(7);

  const auto toggle = [this](RichIcon icon, const std::string& tip, std::function<void()> tap,
                             std::function<bool()> active = nullptr) {
    // Every toggle has to be entered in toggles_, or refresh would never update its lit state.
    auto* made = Gtk::make_managed<Toggle>(icon, tip, std::move(tap), std::move(active));
    toggles_.push_back(made);
    return made;
  };
  // An inline or block attribute switched on to value, or off when it already holds value.
  const auto flip = [this, toggle](RichIcon icon, const std::string& tip, std::string key, json value) {
    // The style is read at the tap, not when the button is built. In a bullet list, the numbers
    // toggle finds "list" is not "ordered" and sets it, replacing "bullet"; a second tap finds
    // "ordered" and sends null, which removes the list.
    return toggle(
        icon, tip,
        [this, key, value] {
          document_.formatSelection(key, isSet(document_.selectionStyle(), key, value) ? json() : value);
        },
        [this, key, value] { return isSet(document_.selectionStyle(), key, value); });
  };

  if (has("undo")) {
    groups[0].push_back(toggle(RichIcon::undo, translateText("Hoàn tác (Ctrl+Z)"), [this] { document_.undo(); }));
    groups[0].push_back(toggle(RichIcon::redo, translateText("Làm lại (Ctrl+Shift+Z)"), [this] { document_.redo(); }));
  }
  if (has("headings")) {
    std::vector<std::pair<std::string, json>> items{{translateText("Đoạn văn"), json()}};
    for (int level = 1; level <= 5; ++level) items.emplace_back(headingName(level), level);
    Gtk::Label* shown = nullptr;
    groups[1].push_back(dropDown(translateText("Đoạn văn"), translateText("Kiểu đoạn: tiêu đề H1–H5"), items,
                                 [this](const json& value) { document_.formatSelection("header", value); }, &shown));
    // Keeps the caption on the style at the selection: a "header" of 2 shows the level 2 name, and
    // a missing or non-numeric one shows the plain paragraph name. The size and font menus
    // register no refresher, so their captions stay fixed.
    refreshers_.push_back([this, shown] {
      const auto style = document_.selectionStyle();
      const auto it = style.find("header");
      shown->set_text(it != style.end() && it->second.is_number() ? headingName(it->second.get<int>())
                                                                  : translateText("Đoạn văn"));
    });
  }
  const std::string byDefault = translateText("Mặc định");
  if (has("fontSize")) {
    std::vector<std::pair<std::string, json>> items{{byDefault, json()}};
    for (const char* size : kSizes) items.emplace_back(size, size);
    groups[1].push_back(dropDown(translateText("Cỡ"), translateText("Cỡ chữ"), items,
                                 [this](const json& value) { document_.formatSelection("size", value); }, nullptr));
  }
  if (has("fontFamily")) {
    std::vector<std::pair<std::string, json>> items{{byDefault, json()}};
    for (const char* font : kFonts) items.emplace_back(font, font);
    groups[1].push_back(dropDown(translateText("Phông"), translateText("Phông chữ"), items,
                                 [this](const json& value) { document_.formatSelection("font", value); }, nullptr));
  }
  groups[2].push_back(flip(RichIcon::bold, translateText("Đậm (Ctrl+B)"), "bold", true));
  groups[2].push_back(flip(RichIcon::italic, translateText("Nghiêng (Ctrl+I)"), "italic", true));
  groups[2].push_back(flip(RichIcon::underline, translateText("Gạch chân (Ctrl+U)"), "underline", true));
  groups[2].push_back(flip(RichIcon::strike, translateText("Gạch ngang"), "strike", true));
  if (has("script")) {
    groups[2].push_back(flip(RichIcon::subscript, translateText("Chỉ số dưới (H₂O)"), "script", "sub"));
    groups[2].push_back(flip(RichIcon::superscript, translateText("Chỉ số trên (m²)"), "script", "super"));
    groups[2].push_back(flip(RichIcon::inlineCode, translateText("Mã trong dòng"), "code", true));
  }
  if (has("colors")) {
    // The control opens the choice under itself; the choice sets or removes the attribute.
    const auto colour = [this, toggle](RichIcon icon, const std::string& tip, std::string key,
                                       const std::array<ui::AppColor, 12>& swatches) {
      // The tap handler needs the button it belongs to, which does not exist until toggle returns.
      // The shared cell is captured empty and filled just below, before a tap can arrive. It holds
      // a plain pointer, so the handler does not own its button.
      auto anchor = std::make_shared<Gtk::Widget*>(nullptr);
      Toggle* made = toggle(
          icon, tip,
          [this, anchor, key, &swatches] {
            // The swatches are captured by reference, so the array passed in must outlive the
            // toolbar.
            showColourChoice(**anchor, swatches, [this, key](const json& value) { document_.formatSelection(key, value); });
          },
          [this, key] { return document_.selectionStyle().count(key) != 0; });
      *anchor = made;
      return made;
    };
    groups[2].push_back(colour(RichIcon::textColor, translateText("Màu chữ"), "color", ui::richTextSwatch::text));
    groups[2].push_back(
        colour(RichIcon::highlight, translateText("Tô nền chữ"), "background", ui::richTextSwatch::highlight));
  }
  if (has("align")) {
    // Left is the absence of an alignment.
    groups[3].push_back(toggle(
        RichIcon::alignLeft, translateText("Căn trái"), [this] { document_.formatSelection("align", json()); },
        [this] { return document_.selectionStyle().count("align") == 0; }));
    groups[3].push_back(flip(RichIcon::alignCenter, translateText("Căn giữa"), "align", "center"));
    groups[3].push_back(flip(RichIcon::alignRight, translateText("Căn phải"), "align", "right"));
    groups[3].push_back(flip(RichIcon::alignJustify, translateText("Căn đều"), "align", "justify"));
  }
  if (has("lists")) {
    groups[4].push_back(flip(RichIcon::bullets, translateText("Danh sách chấm"), "list", "bullet"));
    groups[4].push_back(flip(RichIcon::numbers, translateText("Danh sách số"), "list", "ordered"));
  }
  if (has("checklist")) groups[4].push_back(flip(RichIcon::checklist, translateText("Danh sách việc"), "list", "unchecked"));
  if (has("indent")) {
    // Steps from the level at the selection and stores null instead of 0, so text without an
    // indent carries no attribute. From 1, a step of -1 gives 0 and removes it; from nothing, the
    // same step gives max(0, -1) = 0 and also ends with none.
    const auto shift = [this](int by) {
      const auto style = document_.selectionStyle();
      const auto it = style.find("indent");
      const int level = std::max(0, (it != style.end() && it->second.is_number() ? it->second.get<int>() : 0) + by);
      document_.formatSelection("indent", level == 0 ? json() : json(level));
    };
    groups[4].push_back(toggle(RichIcon::outdent, translateText("Giảm thụt lề"), [shift] { shift(-1); }));
    groups[4].push_back(toggle(RichIcon::indent, translateText("Tăng thụt lề"), [shift] { shift(1); }));
  }
  if (has("quote")) groups[5].push_back(flip(RichIcon::quote, translateText("Trích dẫn"), "blockquote", true));
  if (has("code")) groups[5].push_back(flip(RichIcon::codeBlock, translateText("Khối mã"), "code-block", true));
  // Needs both the feature and a handler, since the tap calls openLink without testing it.
  if (has("link") && options.openLink) {
    auto anchor = std::make_shared<Gtk::Widget*>(nullptr);
    Toggle* link = toggle(
        RichIcon::link, translateText("Chèn liên kết (Ctrl+K)"),
        [open = options.openLink, anchor] { open(**anchor); },
        [this] { return document_.selectionStyle().count("link") != 0; });
    *anchor = link;
    link_ = link;
    groups[5].push_back(link);
  }
  // Extras are packed like the built-in controls but are not in toggles_, so refresh does not
  // touch them; they must follow the document themselves if they show state.
  for (Gtk::Widget* extra : options.insertExtras) groups[5].push_back(extra);
  if (has("clearFormat")) {
    groups[6].push_back(toggle(RichIcon::clearFormat, translateText("Xoá định dạng"), [this] {
      // Lives until the handler returns, so the removals of all the inline keys fall into one
      // history group. Block attributes such as "header" and "list" are not in the key list and
      // stay.
      const richtext::DocumentController::HistoryGroup step(document_);
      for (const char* key : kInlineKeys) document_.formatSelection(key, json());
    }));
  }
  if (has("search") && options.openSearch) {
    groups[6].push_back(toggle(RichIcon::search, translateText("Tìm trong nội dung (Ctrl+F)"), options.openSearch));
  }
  for (Gtk::Widget* extra : options.toolExtras) groups[6].push_back(extra);

  // Each group is one child of the wrapping row, so a narrow toolbar moves whole groups onto the
  // next line instead of leaving a lone button there; the separator ends the group before it.
  for (const auto& group : groups) {
    if (group.empty()) continue;
    if (!groups_.empty()) {
      auto* separator = Gtk::make_managed<GroupSeparator>();
      // The separator is added once a following group is known to exist. If only groups 0 and 2
      // have controls, there are two boxes and one separator, and the last box keeps a null
      // separator.
      groups_.back().box->pack_start(*separator, false, false);
      groups_.back().separator = separator;
    }
    auto* box = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 0);
    box->set_valign(Gtk::ALIGN_CENTER);
    for (Gtk::Widget* control : group) {
      control->set_valign(Gtk::ALIGN_CENTER);
      box->pack_start(*control, false, false);
    }
    add(*box);
    groups_.push_back({box, nullptr});
  }
  // The listener reports later changes only, so the refresh below sets the first state. The
  // lifetime token is kept for the destructor.
  listener_ = document_.addListener([this] { refresh(); });
  documentLife_ = document_.lifetime();
  refresh();
}

RichEditorToolbar::~RichEditorToolbar() {
  // The document may be destroyed before the toolbar, and document_ is a plain reference, so the
  // token is tested before it is touched.
  if (!documentLife_.expired()) document_.removeListener(listener_);
}

void RichEditorToolbar::refresh() {
  for (Toggle* toggle : toggles_) toggle->follow();
  for (const auto& refresher : refreshers_) refresher();
}

void RichEditorToolbar::on_size_allocate(Gtk::Allocation& allocation) {
  // The base class places the groups, so their positions can be compared only after this call.
  ui::WrapRow::on_size_allocate(allocation);
  // A separator is drawn only between two groups on one line.
  for (std::size_t i = 0; i + 1 < groups_.size(); ++i) {
    // A group that wrapped starts again at the left, so its x is not greater than that of the
    // group before it. With boxes at x 0, 71 and 0, the first separator is drawn and the second is
    // not. The loop stops before the last group, whose separator is null.
    const bool between = groups_[i + 1].box->get_allocation().get_x() > groups_[i].box->get_allocation().get_x();
    static_cast<GroupSeparator*>(groups_[i].separator)->setDrawn(between);
  }
}

// Lists names in packing order whatever the wrapping; separators are included under their
// accessible name "|".
std::vector<std::string> RichEditorToolbar::layoutNames() const {
  std::vector<std::string> names;
  for (const Group& group : groups_) {
    for (Gtk::Widget* control : group.box->get_children()) {
      names.emplace_back(accessibleName(*control));
    }
  }
  return names;
}

std::vector<std::vector<std::string>> RichEditorToolbar::lineNames() const {
  std::vector<std::vector<std::string>> lines;
  int lastX = -1;
  for (const Group& group : groups_) {
    const int x = group.box->get_allocation().get_x();
    // Uses the same position rule as the separators, so it needs a finished layout. Boxes at x 0,
    // 71 and 0 give two lines, the first holding two groups.
    if (lines.empty() || x <= lastX) lines.emplace_back();
    lastX = x;
    for (Gtk::Widget* control : group.box->get_children()) {
      // The last group's null separator equals no child, so nothing is skipped there.
      if (control == group.separator) continue;
      lines.back().emplace_back(accessibleName(*control));
    }
  }
  return lines;
}

}  // namespace qv::editor
