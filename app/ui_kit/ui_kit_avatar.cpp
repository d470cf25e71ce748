/*
 * Paints round user avatars, group clusters of up to four places, and unread pills with Cairo.
 * Both avatar widgets start a picture load when built or when their data changes, and draw
 * initials on a palette colour until a picture arrives. Pictures may come late, so each load takes
 * a number and a result is kept only if its number is still the latest. Both widgets share
 * drawAvatar() for painting and loadAvatarPicture() for loading and scaling.
 */
#include "app/ui_kit/ui_kit_avatar.h"

#include <gdkmm/general.h>
#include <gdkmm/pixbuf.h>
#include <glib.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include "app/core/core_desktop_words.h"
#include "app/ui_kit/ui_kit_network_picture.h"
#include "app/ui_kit/ui_kit_paint.h"
#include "engine/toolkit/toolkit_accessible.h"
#include "engine/toolkit/toolkit_image_cache.h"
#include "engine/toolkit/toolkit_lifetime.h"

namespace qv::ui {
namespace {

// The first user-perceived character: a code point with the marks, variation selectors and
// joined code points that follow it.
std::string firstGrapheme(const std::string& text) {
  const char* p = text.c_str();
  const char* end = p + text.size();
  if (p == end) return {};
  const char* q = g_utf8_next_char(p);
  bool joined = false;
  while (q < end) {
    gunichar c = g_utf8_get_char(q);
    bool extend = g_unichar_ismark(c) || (c >= 0xFE00 && c <= 0xFE0F) || c == 0x200D || joined ||
                  (c >= 0x1F3FB && c <= 0x1F3FF);
    if (!extend) break;
    // A joiner admits the one code point after it, whatever that is, so a joined emoji stays
    // whole. Without one, a base letter with a combining accent ends before the next letter.
    joined = c == 0x200D;
    q = g_utf8_next_char(q);
  }
  return std::string(p, static_cast<std::size_t>(q - p));
}

// Works on the whole text, since upper case can be longer than the original: "ß" becomes "SS".
std::string upper(const std::string& text) {
  gchar* up = g_utf8_strup(text.c_str(), -1);
  std::string out(up);
  g_free(up);
  return out;
}

std::vector<std::string> splitWords(const std::string& text) {
  std::vector<std::string> words;
  std::string current;
  for (const char* p = text.c_str(); *p; p = g_utf8_next_char(p)) {
    gunichar c = g_utf8_get_char(p);
    if (g_unichar_isspace(c)) {
      if (!current.empty()) words.push_back(std::move(current));
      // A moved-from string has no promised content, so it is cleared before the next word. Runs
      // of spaces then add no empty words.
      current.clear();
    } else {
      current.append(p, static_cast<std::size_t>(g_utf8_next_char(p) - p));
    }
  }
  if (!current.empty()) words.push_back(std::move(current));
  return words;
}

std::string trim(const std::string& text) {
  gchar* copy = g_strdup(text.c_str());
  // g_strstrip() edits the copy in place and returns a pointer to it, so the copy is freed once,
  // after its text has been taken.
  std::string out(g_strstrip(copy));
  g_free(copy);
  return out;
}

// The initials face: a diagonal gradient from the colour lightened toward white to the colour.
void drawFace(Gtk::Widget& widget, const Cairo::RefPtr<Cairo::Context>& cr, const std::optional<std::string>& name,
              const std::optional<std::string>& colourKey, double x, double y, double side) {
  // The colour key goes before the name, so a face keeps its colour when the displayed name
  // changes.
  AppColor colour = avatarPaletteColor(colourKey ? colourKey : name).colour;
  AppColor light = colour.mix(status::white.withOpacity(colour.a), 0.18);
  auto gradient = Cairo::LinearGradient::create(x, y, x + side, y + side);
  gradient->add_color_stop_rgba(0, light.r, light.g, light.b, light.a);
  gradient->add_color_stop_rgba(1, colour.r, colour.g, colour.b, colour.a);
  cr->set_source(gradient);
  cr->rectangle(x, y, side, side);
  cr->fill();
  drawCentredText(widget, cr, avatarInitials(name), x + side / 2, y + side / 2, 0.38 * side, 500, status::white);
}

// One avatar in a circle at (x, y), with an optional 1.5 px ring.
void drawAvatar(Gtk::Widget& widget, const Cairo::RefPtr<Cairo::Context>& cr, const std::optional<std::string>& name,
                const Glib::RefPtr<Gdk::Pixbuf>& picture, double x, double y, double side,
                const std::optional<AppColor>& ring, const std::optional<std::string>& colourKey = std::nullopt) {
  // The ring is a full disc painted first; the face then covers all but its outer 1.5 px. With
  // side 40 the face is 37 wide.
  double inset = ring ? 1.5 : 0;
  if (ring) {
    setSource(cr, *ring);
    cr->arc(x + side / 2, y + side / 2, side / 2, 0, 2 * M_PI);
    cr->fill();
  }
  double inner = side - 2 * inset;
  // The clip and scale must be undone afterwards, because GroupAvatar draws several avatars on the
  // same context.
  cr->save();
  cr->arc(x + side / 2, y + side / 2, inner / 2, 0, 2 * M_PI);
  cr->clip();
  if (picture) {
    // The larger ratio makes the picture cover the circle, and the overflow is cropped evenly. For
    // an 80 by 40 picture in a circle of 40 the scale is 1 and the picture shifts 20 to the left.
    double scale = std::max(inner / picture->get_width(), inner / picture->get_height());
    cr->translate(x + inset + (inner - picture->get_width() * scale) / 2, y + inset + (inner - picture->get_height() * scale) / 2);
    cr->scale(scale, scale);
    Gdk::Cairo::set_source_pixbuf(cr, picture, 0, 0);
    cr->paint();
  } else {
    drawFace(widget, cr, name, colourKey, x + inset, y + inset, inner);
  }
  cr->restore();
}

// Loads the picture for an avatar of side px: the local file when a path is given, else the one
// at the address; decoded to side times the scale factor, never enlarged. Nothing arrives for a
// picture that cannot be loaded (the face stays).
void loadAvatarPicture(Gtk::Widget& owner, const std::optional<std::string>& path,
                       const std::optional<std::string>& url, double side,
                       std::function<void(Glib::RefPtr<Gdk::Pixbuf>)> shown) {
  // The callback refers to owner directly, so it must not run once the widget is gone.
  auto arrived = whileAlive(owner, [&owner, side, shown](const ImageCache::Image& image) {
    if (!image) return;
    // An avatar of 40 on a display with scale factor 2 needs 80 device pixels.
    const int px = static_cast<int>(std::lround(side * std::max(1, owner.get_scale_factor())));
    if (image->get_width() > px) {
      // Height follows width, 200 by 100 becoming 80 by 40. The lower bound matters for very flat
      // pictures: 400 by 2 would round down to a height of 0.
      shown(image->scale_simple(px, std::max(1, image->get_height() * px / image->get_width()), Gdk::INTERP_BILINEAR));
    } else {
      shown(image);
    }
    owner.queue_draw();
  });
  // A path takes precedence, and the address is used only when there is none. With neither, shown
  // is never called.
  if (path && !path->empty()) {
    ImageCache::instance().load(*path, std::move(arrived));
  } else if (url && !url->empty()) {
    loadNetworkPicture(*url, std::move(arrived));
  }
}

}  // namespace

ModuleColour moduleColour(VelmoraCategory category) {
  switch (category) {
    case VelmoraCategory::work:
      return {modules::work, modules::workTint};
    case VelmoraCategory::sales:
      return {modules::sales, modules::salesTint};
    case VelmoraCategory::hr:
      return {modules::hr, modules::hrTint};
    case VelmoraCategory::fin:
      return {modules::fin, modules::finTint};
    case VelmoraCategory::wh:
      return {modules::wh, modules::whTint};
    case VelmoraCategory::prod:
      return {modules::prod, modules::prodTint};
    case VelmoraCategory::status:
      // The status category leaves the switch and gets its colours from the final return, as would
      // a value outside the enum.
      break;
  }
  return {modules::status, modules::statusTint};
}

// The order is part of the result: avatarPaletteColor() picks by index, so moving an entry
// recolours existing faces. The count must stay in step with the 7 used there.
const std::vector<ModuleColour>& avatarPalette() {
  static const std::vector<ModuleColour> palette{
      moduleColour(VelmoraCategory::work), moduleColour(VelmoraCategory::hr),   moduleColour(VelmoraCategory::sales),
      moduleColour(VelmoraCategory::wh),   moduleColour(VelmoraCategory::prod), moduleColour(VelmoraCategory::fin),
      moduleColour(VelmoraCategory::status)};
  return palette;
}

// Takes the last two words that begin with a letter or digit: "one two three" gives "TT", and "An
// (x)" gives "A" because the bracketed word is dropped. With no such word it uses the first
// character of the text, and a missing or blank name gives "?".
std::string avatarInitials(const std::optional<std::string>& name) {
  const std::string trimmed = trim(name.value_or("?"));
  std::vector<std::string> kept;
  for (auto& word : splitWords(trimmed)) {
    if (core::isLetterOrDigit(g_utf8_get_char(word.c_str()))) kept.push_back(std::move(word));
  }
  std::string out;
  if (kept.size() >= 2) {
    out = firstGrapheme(kept[kept.size() - 2]) + firstGrapheme(kept.back());
  } else if (kept.size() == 1) {
    out = firstGrapheme(kept.front());
  } else {
    out = trimmed.empty() ? "?" : firstGrapheme(trimmed);
  }
  return upper(out);
}

// The same text always gets the same colour. "AB" sums to 65 + 66 = 131, and 131 % 7 = 5 selects
// the fin colours. A missing or empty name sums to 0 and takes the first entry.
ModuleColour avatarPaletteColor(const std::optional<std::string>& name) {
  long sum = 0;
  if (name && !name->empty()) {
    glong units = 0;
    gunichar2* utf16 = g_utf8_to_utf16(name->c_str(), static_cast<glong>(name->size()), nullptr, &units, nullptr);
    // The conversion returns null for invalid UTF-8; the sum then stays 0.
    for (glong i = 0; utf16 && i < units; ++i) sum += utf16[i];
    g_free(utf16);
  }
  return avatarPalette()[static_cast<std::size_t>(sum % 7)];
}

// 99 stays "99" and 100 becomes "99+". There is no lower bound here, so callers deal with counts
// below one.
std::string cappedCount(int count) { return count > 99 ? "99+" : std::to_string(count); }

// ---------------------------------------------------------------------------------------------

UserAvatar::UserAvatar(std::optional<std::string> name, std::optional<std::string> localImage,
                       std::optional<std::string> imageUrl, double size, std::optional<AppColor> ring)
    : name_(std::move(name)), localImage_(std::move(localImage)), imageUrl_(std::move(imageUrl)), size_(size),
      ring_(ring) {
  int side = static_cast<int>(std::lround(size));
  set_size_request(side, side);
  set_halign(Gtk::ALIGN_CENTER);
  set_valign(Gtk::ALIGN_CENTER);
  // Drawn in the parent's window: an avatar takes no input, so clicks reach the row around it
  // even when the avatar was built after the row.
  set_has_window(false);
  load();
}

void UserAvatar::show(std::optional<std::string> name, std::optional<std::string> localImage,
                      std::optional<std::string> imageUrl) {
  // Unchanged data returns early, so refreshing a row neither reloads the picture nor falls back
  // to initials for a moment.
  if (name == name_ && localImage == localImage_ && imageUrl == imageUrl_) return;
  name_ = std::move(name);
  localImage_ = std::move(localImage);
  imageUrl_ = std::move(imageUrl);
  // Dropped at once, or the previous picture would stay beside the new name until another one
  // loads, or for good if none does.
  picture_.reset();
  load();
  queue_draw();
}

void UserAvatar::load() {
  setAccessible(*this, name_.value_or(""), AccessibleRole::image);
  // If a second load starts before the first finishes, the first returns with number 1 while
  // loads_ is 2 and is ignored.
  const unsigned load = ++loads_;
  loadAvatarPicture(*this, localImage_, imageUrl_, size_, [this, load](Glib::RefPtr<Gdk::Pixbuf> picture) {
    if (load == loads_) picture_ = picture;
  });
}

void UserAvatar::setColourKey(std::optional<std::string> key) {
  if (key == colourKey_) return;
  colourKey_ = std::move(key);
  queue_draw();
}

void UserAvatar::setPageRing(bool on) {
  pageRing_ = on;
  queue_draw();
}

void UserAvatar::on_style_updated() {
  Gtk::DrawingArea::on_style_updated();
  queue_draw();
}

bool UserAvatar::on_draw(const Cairo::RefPtr<Cairo::Context>& cr) {
  std::optional<AppColor> ring = ring_;
  // The page ring replaces the fixed one. Its colour is looked up at every draw, so the redraw in
  // on_style_updated() is enough to follow a theme change.
  if (pageRing_) ring = AppPalette::of(*this).page;
  drawAvatar(*this, cr, name_, picture_, 0, 0, size_, ring, colourKey_);
  return true;
}

// ---------------------------------------------------------------------------------------------

GroupAvatar::GroupAvatar(std::vector<GroupMember> members, int memberCount, double size)
    : members_(std::move(members)), memberCount_(memberCount), size_(size) {
  int side = static_cast<int>(std::lround(size));
  set_size_request(side, side);
  set_halign(Gtk::ALIGN_CENTER);
  set_valign(Gtk::ALIGN_CENTER);
  set_has_window(false);  // as UserAvatar
  load();
}

void GroupAvatar::show(std::vector<GroupMember> members, int memberCount) {
  if (members == members_ && memberCount == memberCount_) return;
  members_ = std::move(members);
  memberCount_ = memberCount;
  // load() also clears the old pictures and resizes their list, so it must follow every change of
  // members_.
  load();
  queue_draw();
}

void GroupAvatar::load() {
  std::string name;
  for (std::size_t i = 0; i < members_.size() && i < 4; ++i) {
    if (!name.empty()) name += ", ";
    name += members_[i].name.value_or("?");
  }
  if (auto bubble = bubbleText()) name += " +" + *bubble;
  setAccessible(*this, name, AccessibleRole::image);
  const std::size_t shown = std::min<std::size_t>(members_.size(), 4);
  // One slot per drawn member: on_draw() indexes pictures_ without a check and relies on this
  // length.
  pictures_.assign(shown, {});
  // These fractions must match those in on_draw(), so that pictures are decoded at the size they
  // are drawn. For size 40 a face is 26.4 with two members and 20.8 with three or four.
  const double face = shown == 1 ? size_ : (shown == 2 ? 0.66 : 0.52) * size_;
  const unsigned load = ++loads_;
  for (std::size_t i = 0; i < shown; ++i) {
    loadAvatarPicture(*this, members_[i].avatarPath, std::nullopt, face,
                      [this, i, load](Glib::RefPtr<Gdk::Pixbuf> picture) {
                        // The number also guards the index: a late result from a longer member
                        // list could otherwise write past the end of pictures_.
                        if (load == loads_) pictures_[i] = picture;
                      });
  }
}

bool GroupAvatar::showsPicture(std::size_t member) const {
  return member < pictures_.size() && static_cast<bool>(pictures_[member]);
}

// The bubble takes the fourth place and counts everyone beyond the first three. It needs at least
// two to count: with four members the fourth is drawn as a face, with five the bubble says "2",
// and with 103 it says "99+".
std::optional<std::string> GroupAvatar::bubbleText() const {
  if (members_.size() < 4 || memberCount_ - 3 < 2) return std::nullopt;
  return cappedCount(memberCount_ - 3);
}

void GroupAvatar::on_style_updated() {
  Gtk::DrawingArea::on_style_updated();
  queue_draw();
}

bool GroupAvatar::on_draw(const Cairo::RefPtr<Cairo::Context>& cr) {
  const std::size_t n = std::min<std::size_t>(members_.size(), 4);
  if (n == 0) {
    // An empty group still shows a face; "#" holds no letter or digit, so avatarInitials() returns
    // it as it is.
    drawAvatar(*this, cr, std::string("#"), {}, 0, 0, size_, std::nullopt);
    return true;
  }
  if (n == 1) {
    drawAvatar(*this, cr, members_[0].name, pictures_[0], 0, 0, size_, std::nullopt, members_[0].colourKey);
    return true;
  }
  const auto& palette = AppPalette::of(*this);
  const double t = (n == 2 ? 0.66 : 0.52) * size_;
  // The offset puts the far faces flush with the edge. For size 40 and two members, t is 26.4 and
  // o is 13.6, so the second face ends at 40 and overlaps the first.
  const double o = size_ - t;
  std::vector<std::pair<double, double>> places;
  if (n == 2) places = {{0, 0}, {o, o}};
  if (n == 3) places = {{o / 2, 0}, {0, o}, {o, o}};
  if (n == 4) places = {{0, 0}, {o, 0}, {0, o}, {o, o}};
  auto bubble = bubbleText();
  // Later faces are painted over earlier ones, and the ring in the page colour keeps the
  // overlapping circles apart.
  for (std::size_t i = 0; i < n; ++i) {
    auto [x, y] = places[i];
    if (i == 3 && bubble) {
      // A page-coloured disc under one 1.5 px smaller gives the bubble the same ring as the faces.
      setSource(cr, palette.page);
      cr->arc(x + t / 2, y + t / 2, t / 2, 0, 2 * M_PI);
      cr->fill();
      setSource(cr, palette.isDark ? fixed::groupCountDark : fixed::groupCountLight);
      cr->arc(x + t / 2, y + t / 2, t / 2 - 1.5, 0, 2 * M_PI);
      cr->fill();
      AppColor ink = palette.isDark ? status::white.withOpacity(179 / 255.0) : fixed::groupCountInkLight;
      drawCentredText(*this, cr, *bubble, x + t / 2, y + t / 2, 0.36 * t, 500, ink);
      continue;
    }
    drawAvatar(*this, cr, members_[i].name, pictures_[i], x, y, t, palette.page, members_[i].colourKey);
  }
  return true;
}

// ---------------------------------------------------------------------------------------------

// -1: the first setCount always sets the badge up.
UnreadBadge::UnreadBadge(int count, AppColor fill) : count_(-1), fill_(fill) {
  set_halign(Gtk::ALIGN_CENTER);
  set_valign(Gtk::ALIGN_CENTER);
  setCount(count);
}

// The no-show-all flag is set along with hiding, because a show_all() on a parent would otherwise
// bring an empty badge back.
void UnreadBadge::setCount(int count) {
  if (count == count_) return;
  count_ = count;
  text_ = count < 1 ? std::string() : cappedCount(count);
  // Below one the badge is hidden, so it takes no space at all.
  set_no_show_all(count < 1);
  if (count < 1) {
    set_size_request(0, 0);
    hide();
  } else {
    show();
    set_size_request(pillWidth(), 18);
  }
  setAccessible(*this, text_, AccessibleRole::label);
  queue_resize();
}

// Measuring text is costly enough to remember, so the width is kept until the text or the
// context's serial changes.
int UnreadBadge::pillWidth() {
  // Another font setting moves the context's serial and may draw the same count wider.
  const unsigned context = pango_context_get_serial(get_pango_context()->gobj());
  if (text_ != measuredText_ || context != measuredContext_) {
    measuredText_ = text_;
    measuredContext_ = context;
    // The minimum equals the pill's height, so a short count gives a circle; a text 14 wide gives
    // 24.
    measuredWidth_ = std::max(18, static_cast<int>(std::ceil(textWidth(*this, text_, 11, 500))) + 10);
  }
  return measuredWidth_;
}

void UnreadBadge::setFill(AppColor fill) {
  if (fill == fill_) return;
  fill_ = fill;
  queue_draw();
}

bool UnreadBadge::on_draw(const Cairo::RefPtr<Cairo::Context>& cr) {
  if (count_ < 1) return true;
  const double w = get_allocated_width();
  const double h = 18;
  // The pill keeps its height of 18 and is centred when the row gives more: in a height of 30 it
  // starts at 6.
  const double y = (get_allocated_height() - h) / 2;
  setSource(cr, fill_);
  roundedRect(cr, 0, y, w, h, 9);
  cr->fill();
  drawCentredText(*this, cr, text_, w / 2, y + h / 2, 11, 500, status::white);
  return true;
}

}  // namespace qv::ui
