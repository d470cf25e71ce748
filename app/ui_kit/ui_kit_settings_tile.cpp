#include "app/ui_kit/ui_kit_settings_tile.h"

#include <gtkmm/label.h>
#include <gtkmm/overlay.h>
#include <gtkmm/scrolledwindow.h>
#include <gtkmm/viewport.h>

#include <algorithm>

#include "app/ui_kit/ui_kit_folding.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_text.h"
#include "app/ui_kit/ui_kit_width_limit.h"
#include "engine/toolkit/toolkit_width_switch.h"

namespace qv::ui {
namespace {

constexpr const char* kSearchKeyData = "qv-settings-search-key";
constexpr std::int64_t kHighlightFadeMs = 400;
constexpr std::int64_t kScrollMs = 280;
constexpr std::int64_t kHighlightMs = 1600;
// Where a revealed tile stands in the visible area, from its top.
constexpr double kRevealAt = 0.3;
// The widest the control gets at the end of a wide row.
constexpr int kTrailingMaxWidth = 360;

ValueNotifier<std::string>* searchKeyAbove(Gtk::Widget& widget) {
  for (GtkWidget* w = widget.gobj(); w; w = gtk_widget_get_parent(w)) {
    if (auto* key = static_cast<ValueNotifier<std::string>*>(g_object_get_data(G_OBJECT(w), kSearchKeyData))) return key;
  }
  return nullptr;
}

Gtk::Widget* textsOf(const SettingsTileFields& f) {
  auto* texts = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  texts->set_halign(Gtk::ALIGN_FILL);
  texts->pack_start(*makeText(f.title, 14), false, false);
  if (f.subtitle) {
    auto* sub = makeText(*f.subtitle, 12.5, 400, "qv-fg-muted");
    sub->set_margin_top(2);
    setLineHeight(*sub, 1.35);
    texts->pack_start(*sub, false, false);
  }
  if (f.extra) {
    f.extra->set_margin_top(6);
    texts->pack_start(*f.extra, false, false);
  }
  return texts;
}

}  // namespace

void setSettingsSearchKeyScope(Gtk::Widget& ancestor, ValueNotifier<std::string>& key) {
  g_object_set_data(G_OBJECT(ancestor.gobj()), kSearchKeyData, &key);
}

SettingsTile::SettingsTile(SettingsTileFields fields)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 0),
      fields_(std::move(fields)),
      lightsOut_(*this),
      scroll_(*this, [this] { glideStep(); }) {
  afterFrame_ = Timer(*this);
  fill_ = Gtk::make_managed<FillBox>(Gtk::ORIENTATION_VERTICAL, 0, kHighlightFadeMs, [this](const AppPalette& p) {
    return p.accent.withOpacity(highlighted_ ? 0.10 : 0);
  });
  pack_start(*fill_, true, true);
  auto keepIcon = [this](WidthSwitch& s) -> Gtk::Widget* {
    if (fields_.leading) {
      return &s.keep<Gtk::Widget>("icon", [this] {
        fields_.leading->set_margin_end(12);
        return fields_.leading;
      });
    }
    if (!fields_.icon) return nullptr;
    return &s.keep<Gtk::Label>("icon", [this] {
      auto* icon = makeIcon(*fields_.icon, 17, "qv-fg-muted");
      icon->set_margin_end(12);
      return icon;
    });
  };
  auto keepTexts = [this](WidthSwitch& s) -> Gtk::Widget& {
    return s.keep<Gtk::Widget>("texts", [this] { return textsOf(fields_); });
  };
  auto keepTrailing = [this](WidthSwitch& s) -> Gtk::Widget* {
    if (!fields_.trailing) return nullptr;
    return &s.keep<Gtk::Widget>("trailing", [this] {
      auto* limit = Gtk::make_managed<WidthLimit>();
      limit->add(*fields_.trailing);
      return limit;
    });
  };
  auto wide = [=, this](WidthSwitch& s) -> Gtk::Widget* {
    auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 0);
    if (auto* icon = keepIcon(s)) {
      icon->set_valign(Gtk::ALIGN_CENTER);
      row->pack_start(*icon, false, false);
    }
    Gtk::Widget& texts = keepTexts(s);
    texts.set_valign(Gtk::ALIGN_CENTER);
    row->pack_start(texts, true, true);
    if (auto* trailing = keepTrailing(s)) {
      static_cast<WidthLimit*>(trailing)->setMaxWidth(kTrailingMaxWidth);
      trailing->set_margin_start(16);
      trailing->set_margin_top(0);
      trailing->set_valign(Gtk::ALIGN_CENTER);
      trailing->set_halign(Gtk::ALIGN_END);
      row->pack_start(*trailing, false, false);
    }
    return row;
  };
  auto narrow = [=, this](WidthSwitch& s) -> Gtk::Widget* {
    if (!fields_.trailing) return wide(s);
    auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 0);
    if (auto* icon = keepIcon(s)) {
      icon->set_valign(Gtk::ALIGN_START);
      row->pack_start(*icon, false, false);
    }
    auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
    Gtk::Widget& texts = keepTexts(s);
    texts.set_valign(Gtk::ALIGN_START);
    column->pack_start(texts, false, false);
    Gtk::Widget* trailing = keepTrailing(s);
    static_cast<WidthLimit*>(trailing)->setMaxWidth(std::nullopt);
    trailing->set_margin_start(0);
    trailing->set_margin_top(10);
    trailing->set_halign(Gtk::ALIGN_START);
    column->pack_start(*trailing, false, false);
    row->pack_start(*column, true, true);
    return row;
  };
  auto* layout = Gtk::make_managed<WidthSwitch>(narrow);
  layout->from(kWideMinWidth - 26, wide);  // 14 px left and 12 px right inside the tile
  layout->set_margin_start(14);
  layout->set_margin_end(12);
  layout->set_margin_top(11);
  layout->set_margin_bottom(11);
  layout_ = layout;
  fill_->pack_start(*layout, true, true);
  setAccessible(*this, fields_.title, AccessibleRole::listItem);
}

bool SettingsTile::wideLayout() const {
  return !fields_.trailing || static_cast<WidthSwitch*>(layout_)->shownCase() == 1;
}

void SettingsTile::on_map() {
  Gtk::Box::on_map();
  if (listening_) return;
  auto* key = searchKeyAbove(*this);
  if (!key) return;
  listening_ = true;
  keyChanges_ = key->listen([this](const std::string& k) { compare(k); });
  compare(key->value());
}

void SettingsTile::compare(const std::string& key) {
  if (revealed_ || key.empty()) return;
  if (key != fields_.searchKey.value_or(fields_.title)) return;
  revealed_ = true;
  // After the current frame, when the tile has its place.
  afterFrame_.start(0, [this] { reveal(); });
}

void SettingsTile::reveal() {
  scrollIntoView();
  highlighted_ = true;
  fill_->refresh();
  lightsOut_.start(kHighlightMs, [this] {
    if (!get_mapped()) return;
    highlighted_ = false;
    fill_->refresh();
  });
}

std::optional<double> SettingsTile::revealScroll() {
  auto* scroller = dynamic_cast<Gtk::ScrolledWindow*>(get_ancestor(GTK_TYPE_SCROLLED_WINDOW));
  if (!scroller || !scroller->get_child()) return std::nullopt;
  // Measured against the scrolled content, not a viewport, whose coordinates move with the scroll.
  Gtk::Widget* content = scroller->get_child();
  if (auto* viewport = dynamic_cast<Gtk::Viewport*>(content); viewport && viewport->get_child()) {
    content = viewport->get_child();
  }
  int x = 0, y = 0;
  if (!translate_coordinates(*content, 0, 0, x, y)) return std::nullopt;
  auto adjustment = scroller->get_vadjustment();
  const double target = y - kRevealAt * adjustment->get_page_size();
  return std::clamp(target, adjustment->get_lower(),
                    std::max(adjustment->get_lower(), adjustment->get_upper() - adjustment->get_page_size()));
}

void SettingsTile::scrollIntoView() {
  auto* scroller = dynamic_cast<Gtk::ScrolledWindow*>(get_ancestor(GTK_TYPE_SCROLLED_WINDOW));
  if (!scroller || !revealScroll()) return;
  scrollFrom_ = scroller->get_vadjustment()->get_value();
  scroll_.set(0);
  scroll_.animateTo(1, kScrollMs, Curve::easeOut());
}

// The end point is measured again at every step: rows above may still change height while the
// view glides (fonts, a width switch), and the tile must still land where it was meant to.
void SettingsTile::glideStep() {
  auto* scroller = dynamic_cast<Gtk::ScrolledWindow*>(get_ancestor(GTK_TYPE_SCROLLED_WINDOW));
  const std::optional<double> to = revealScroll();
  if (!scroller || !to) return;
  scroller->get_vadjustment()->set_value(scrollFrom_ + (*to - scrollFrom_) * scroll_.value());
}

WallpaperTile::WallpaperTile(const std::string& name, Gtk::Widget& preview, std::function<void()> onChoose,
                             Gtk::Widget* removeButton)
    : HoverRegion(name, AccessibleRole::pushButton, std::move(onChoose)), removeButton_(removeButton) {
  auto* overlay = Gtk::make_managed<Gtk::Overlay>();
  overlay->add(preview);
  if (removeButton_) {
    removeButton_->set_halign(Gtk::ALIGN_END);
    removeButton_->set_valign(Gtk::ALIGN_START);
    overlay->add_overlay(*removeButton_);
    setShownForGood(*removeButton_, false);
  }
  add(*overlay);
  setOnHoverChanged([this](bool on) {
    if (removeButton_) setShownForGood(*removeButton_, on);
    queue_draw();
  });
}

}  // namespace qv::ui
