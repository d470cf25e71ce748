/*
 * Draws square marks and the "+n" circle with cairo and Pango, and assembles the people stack and
 * the template card from kit widgets. The JSON maps are read only while a widget is constructed,
 * so a later change to a map shows once a new widget is built. The drawing areas keep just the
 * values on_draw needs. In the stack, one overlap step of 0.7 of the size drives the positions,
 * the reported width and the widest-case figure, so the three have to change together.
 */
#include "app/tasks/tasks_ui_avatars.h"

#include <cmath>

#include <glibmm/ustring.h>
#include <gtkmm/box.h>
#include <gtkmm/label.h>
#include <pangomm/layout.h>

#include "app/tasks/tasks_ui_look.h"
#include "app/tasks/tasks_values.h"
#include "app/ui_kit/ui_kit_avatar.h"
#include "app/ui_kit/ui_kit_paint.h"
#include "app/ui_kit/ui_kit_painted_box.h"
#include "app/ui_kit/ui_kit_text.h"
#include "platform/json/platform_json_fields.h"

namespace qv::tasks {

namespace {

// The colour for an entity without a usable one of its own; the top byte is the alpha, here fully
// opaque.
constexpr std::uint32_t kProjectBlueArgb = 0xFF3498DB;

// The layout takes its own reference to the attribute list, so the local one is released here and
// nothing leaks on repeated paints.
void setLayoutFont(const Glib::RefPtr<Pango::Layout>& layout, double sizePx) {
  PangoAttrList* attributes = ui::newFontAttributes(sizePx, 500, nullptr);
  pango_layout_set_attributes(layout->gobj(), attributes);
  pango_attr_list_unref(attributes);
}

// A circle of the stack's "+n", on the accent tint with the surface-coloured ring.
class MoreCircle : public Gtk::DrawingArea {
 public:
  MoreCircle(int hidden, int size) : text_("+" + std::to_string(hidden)), size_(size) { set_size_request(size, size); }

 protected:
  bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override {
    const ui::AppPalette& palette = ui::AppPalette::of(*this);
    const double r = size_ / 2.0;
    // The ring is not stroked: a full disc in the surface colour is covered by one 1.5 px smaller.
    // At size 30 the radii are 15 and 13.5.
    cr->arc(r, r, r, 0, 2 * G_PI);
    ui::setSource(cr, palette.surface);
    cr->fill();
    cr->arc(r, r, r - 1.5, 0, 2 * G_PI);
    ui::setSource(cr, palette.selectedFill);
    cr->fill();
    auto layout = create_pango_layout(text_);
    setLayoutFont(layout, size_ * 0.38);
    int w = 0, h = 0;
    layout->get_pixel_size(w, h);
    ui::setSource(cr, palette.muted);
    cr->move_to(r - w / 2.0, r - h / 2.0);
    layout->show_in_cairo_context(cr);
    return true;
  }

 private:
  std::string text_;
  int size_;
};

// Works on code points rather than bytes, so a name starting with a multi-byte letter such as "đ"
// gives the whole letter "Đ" and not a broken sequence.
std::string firstLetterUpper(const std::string& name) {
  const Glib::ustring text(name);
  if (text.empty()) return "?";
  return Glib::ustring(1, text[0]).uppercase();
}

}  // namespace

// A null or other non-object entity is accepted: the is_object checks replace its fields with
// empty values, and the result is "?" in the fallback blue.
TaskPersonAvatar::TaskPersonAvatar(const Json& entity, int size)
    : size_(size), argb_(parseArgbColor(entity.is_object() ? entity.value("color", Json()) : Json(), kProjectBlueArgb)) {
  set_size_request(size, size);
  const std::string icon = entity.is_object() ? jsonTextForm(entity.value("icon", Json())) : "";
  const Glib::ustring iconText(icon);
  // Tells a real emoji from a plain word by its first code point: "📋" is 0x1F4CB and passes, while
  // an icon text such as "folder" starts at 0x66 and gives way to the first letter of the name.
  if (!iconText.empty() && iconText[0] > 0x2000) {
    mark_ = icon;
    icon_ = true;
  } else {
    mark_ = firstLetterUpper(entity.is_object() ? jsonTextForm(entity.value("name", Json())) : "");
  }
}

bool TaskPersonAvatar::on_draw(const Cairo::RefPtr<Cairo::Context>& cr) {
  const ui::AppColor colour = argbColour(argb_);
  ui::roundedRect(cr, 0, 0, size_, size_, 0.3 * size_);
  ui::setSource(cr, colour.withOpacity(0.16));
  cr->fill();
  auto layout = create_pango_layout(mark_);
  setLayoutFont(layout, size_ * (icon_ ? 0.6 : 0.55));
  int w = 0, h = 0;
  layout->get_pixel_size(w, h);
  ui::setSource(cr, colour);
  // Centres the measured text in the square; the size is measured after the font is set, since the
  // font decides it.
  cr->move_to((size_ - w) / 2.0, (size_ - h) / 2.0);
  layout->show_in_cairo_context(cr);
  return true;
}

// A prefix test, so "https" addresses pass as well; a relative path, an empty text or a non-object
// person gives none.
std::optional<std::string> httpAvatarUrl(const Json& person) {
  const std::string avatar = person.is_object() ? jsonTextForm(person.value("avatar", Json())) : "";
  if (avatar.rfind("http", 0) == 0) return avatar;
  return std::nullopt;
}

AvatarStack::AvatarStack(const std::vector<Json>& people, int size, int maxShown) {
  shown_ = std::min<int>(maxShown, static_cast<int>(people.size()));
  hidden_ = static_cast<int>(people.size()) - shown_;
  // Each circle starts 0.7 of the size after the one before it, so 0.3 is overlapped. At size 20
  // the circles start near 0, 14 and 28.
  const double step = 0.7 * size;
  std::string names;
  for (int i = 0; i < static_cast<int>(people.size()); ++i) {
    const std::string name = jsonTextForm(people[static_cast<std::size_t>(i)].value("name", Json()));
    names += (i ? ", " : "") + name;
    // The name is collected before this skip, which is how the tooltip also covers the people who
    // get no circle.
    if (i >= shown_) continue;
    auto* avatar = Gtk::make_managed<ui::UserAvatar>(name, std::nullopt, httpAvatarUrl(people[static_cast<std::size_t>(i)]),
                                                     size - 3);
    avatar->setPageRing(true);
    put(*avatar, static_cast<int>(i * step) + 1, 1);
  }
  if (hidden_ > 0) put(*Gtk::make_managed<MoreCircle>(hidden_, size), static_cast<int>(shown_ * step), 0);
  // The last circle's left edge plus a full size. For five people at size 20 with three shown,
  // that is 3 * 14 + 6 + 14 = 62, the "+2" circle starting at 42.
  width_ = static_cast<int>(shown_ * step + 0.3 * size + (hidden_ > 0 ? step : 0));
  // Without this an empty stack would still claim the 0.3 * size tail.
  if (people.empty()) width_ = 0;
  set_size_request(width_, size);
  if (!names.empty()) set_tooltip_text(names);
}

// Rounds up while the constructor truncates, so a column reserved with this figure is not narrower
// than a full stack.
int AvatarStack::widestFor(int size, int maxShown) {
  return static_cast<int>(std::ceil((maxShown + 1) * 0.7 * size + 0.3 * size));
}

// The selected state is captured by value in the paint functions, so changing the selection takes
// a new card.
TemplateCard::TemplateCard(const Json& templateMap, const std::vector<std::string>& tags, std::function<void()> onTap,
                           bool selected)
    : ui::HoverRegion(jsonTextForm(templateMap.value("name", Json())), AccessibleRole::pushButton, std::move(onTap)) {
  // Zero stands for "no colour" here; the tile's paint function then uses the accent of the
  // current palette.
  const std::uint32_t argb = parseArgbColor(templateMap.value("color", Json()), 0);
  auto* card = Gtk::make_managed<ui::FillBox>(Gtk::ORIENTATION_HORIZONTAL, 12, 200, [selected](const ui::AppPalette& p) {
    return selected ? p.accent.withOpacity(0.07) : ui::status::clear;
  });
  card->set_spacing(12);
  auto* framed = Gtk::make_managed<ui::PaintedBox>(
      Gtk::ORIENTATION_HORIZONTAL, 12,
      [selected](const ui::AppPalette& p) {
        return ui::BoxDecoration{ui::status::clear, selected ? p.accent : p.border, 1, 12};
      },
      ui::Padding{12, 12, 12, 12});
  auto* tile = Gtk::make_managed<ui::PaintedBox>(
      Gtk::ORIENTATION_VERTICAL, 0,
      [argb](const ui::AppPalette& p) {
        const ui::AppColor colour = argb ? argbColour(argb) : p.accent;
        return ui::BoxDecoration{colour.withOpacity(0.12), ui::status::clear, 0, 10};
      });
  tile->set_size_request(38, 38);
  std::string icon = jsonTextForm(templateMap.value("icon", Json()));
  if (icon.empty()) icon = "📋";
  auto* iconLabel = ui::makeText(icon, 18);
  iconLabel->set_vexpand(true);
  tile->content().pack_start(*iconLabel, true, true);
  // Keeps the tile at its own height beside the top of the text instead of stretching along a long
  // description.
  tile->set_valign(Gtk::ALIGN_START);
  framed->content().pack_start(*tile, false, false);
  auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
  auto* name = ui::makeText(jsonTextForm(templateMap.value("name", Json())), 13.5, 500, "qv-fg-text", true);
  name->set_xalign(0);
  column->pack_start(*name, false, false);
  const std::string description = htmlToDisplayText(templateMap.value("description", Json()));
  if (!description.empty()) {
    auto* text = ui::makeText(description, 12, 400, "qv-fg-muted");
    text->set_xalign(0);
    text->set_line_wrap(true);
    // Wrapped text stops after four lines with an ellipsis, so a long description cannot stretch
    // the card without limit.
    text->set_lines(4);
    text->set_ellipsize(Pango::ELLIPSIZE_END);
    ui::setLineHeight(*text, 1.35);
    column->pack_start(*text, false, false);
  }
  std::string joined;
  for (const std::string& tag : tags) {
    // Empty tags are dropped before the separator is chosen, so "A", "" and "B" become "A  ·  B"
    // with no doubled dot.
    if (tag.empty()) continue;
    joined += (joined.empty() ? "" : "  ·  ") + tag;
  }
  if (!joined.empty()) {
    auto* tagLine = ui::makeText(joined, 11.5, 400, "qv-fg-muted", true);
    tagLine->set_xalign(0);
    tagLine->set_margin_top(2);
    column->pack_start(*tagLine, false, false);
  }
  framed->content().pack_start(*column, true, true);
  card->pack_start(*framed, true, true);
  add(*card);
}

}  // namespace qv::tasks
