#include "app/ui_kit/ui_kit_long_text.h"

#include <glibmm/main.h>

#include <gtkmm/button.h>
#include <gtkmm/clipboard.h>
#include <gtkmm/label.h>
#include <gtkmm/scrolledwindow.h>
#include <gtkmm/textview.h>

#include <hb.h>
#include <pango/pango.h>

#include <algorithm>
#include <cstdint>
#include <unordered_map>

#include "app/core/core_utf8_cut.h"
#include "app/ui_kit/ui_kit_blocks.h"
#include "app/ui_kit/ui_kit_html_view.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_painted_box.h"
#include "app/ui_kit/ui_kit_text.h"
#include "app/ui_kit/ui_kit_theme.h"
#include "engine/toolkit/toolkit_accessible.h"

namespace qv::ui {

namespace {

// What a dialog shows of a long text before the rest: a few screens' worth, cut at a line's end.
constexpr std::size_t kFirstScreenBytes = 4 * 1024;

std::size_t firstScreenEnd(const std::string& raw) {
  if (raw.size() <= 2 * kFirstScreenBytes) return raw.size();
  const std::size_t cut = raw.rfind('\n', kFirstScreenBytes);
  return cut == std::string::npos || cut == 0 ? raw.size() : cut;
}

// Where the fade of a cut-off text begins, as a share of the shown height.
constexpr double kFadeStart = 0.85;
// The width a child is first laid out at when it is mapped before the cap was ever allocated.
constexpr int kFirstWidth = 200;

RichHtmlBody* makeHtmlView(const Gtk::Widget& context, const std::string& html, std::size_t textLimit = 0,
                           const std::optional<RichEditorTheme>& theme = std::nullopt) {
  auto* view = Gtk::make_managed<RichHtmlBody>(html, theme ? *theme : RichEditorTheme::of(context), openSafeLink, true,
                                               textLimit);
  // The text lies on the surface it is placed on (a card, the dialog), in both themes.
  applyCss(*view, "textview, textview text { background-color: transparent; }");
  return view;
}

}  // namespace

std::size_t plainTextBytesFilling(const Gtk::Widget& context, const std::string& text, double fontPx, int width,
                                  int lines, std::size_t maxBytes) {
  Glib::RefPtr<Pango::Context> pango = const_cast<Gtk::Widget&>(context).get_pango_context();
  Pango::FontDescription description(kTextFontFamily);
  description.set_absolute_size(fontPx * PANGO_SCALE);
  Glib::RefPtr<Pango::Font> font = pango->load_font(description);
  hb_font_t* shaper = font ? pango_font_get_hb_font(font->gobj()) : nullptr;
  if (!shaper) return text.size();
  // In Pango units; each letter is looked up once.
  const std::int64_t reach = static_cast<std::int64_t>(lines + 2) * width * PANGO_SCALE;
  std::unordered_map<gunichar, int> advances;
  const auto advanceOf = [&](gunichar letter) {
    auto known = advances.find(letter);
    if (known != advances.end()) return known->second;
    hb_codepoint_t glyph = 0;
    int advance = 0;  // a letter the font lacks is drawn by another: counted at none
    if (hb_font_get_nominal_glyph(shaper, letter, &glyph)) {
      PangoRectangle logical{};
      pango_font_get_glyph_extents(font->gobj(), glyph, nullptr, &logical);
      advance = std::max(0, logical.width);
    }
    return advances.emplace(letter, advance).first->second;
  };
  std::int64_t used = 0;
  std::size_t letterBytes = 0;
  for (std::size_t at = 0; at < text.size();) {
    const char* start = text.data() + at;
    const gunichar letter = g_utf8_get_char_validated(start, static_cast<gssize>(text.size() - at));
    if (letter == static_cast<gunichar>(-1) || letter == static_cast<gunichar>(-2)) return text.size();
    const std::size_t next = static_cast<std::size_t>(g_utf8_next_char(start) - text.data());
    if (!g_unichar_isspace(letter)) {
      used += advanceOf(letter);
      letterBytes += next - at;
      if (used > reach || letterBytes > maxBytes) return at;
    }
    at = next;
  }
  return text.size();
}

std::string textHead(const std::string& text, std::size_t maxBytes) {
  if (text.size() <= maxBytes) return text;
  return text.substr(0, core::utf8CutLength(text, maxBytes)) + "…";
}

namespace {

// Whether text holds pictures or widgets: a view lets go of the widgets (a table) when it is
// given another buffer, so such a buffer stays in its view.
bool holdsObjects(const Glib::RefPtr<Gtk::TextBuffer>& text) {
  return text->get_slice(text->begin(), text->end(), true).raw().find("\xEF\xBF\xBC") != std::string::npos;
}

}  // namespace

FadingHeightCap::FadingHeightCap(int maxHeight) : maxHeight_(maxHeight) { set_has_window(false); }

bool FadingHeightCap::cutOff() const {
  const Gtk::Widget* child = get_child();
  return child && child->get_allocated_height() > get_allocated_height();
}

Gtk::SizeRequestMode FadingHeightCap::get_request_mode_vfunc() const { return Gtk::SIZE_REQUEST_HEIGHT_FOR_WIDTH; }

void FadingHeightCap::get_preferred_width_vfunc(int& minimum, int& natural) const {
  minimum = natural = 0;
  const Gtk::Widget* child = get_child();
  if (child && child->get_visible()) child->get_preferred_width(minimum, natural);
}

void FadingHeightCap::get_preferred_width_for_height_vfunc(int, int& minimum, int& natural) const {
  get_preferred_width_vfunc(minimum, natural);
}

int FadingHeightCap::childHeightFor(int width) const {
  int minimum = 0, natural = 0;
  get_child()->get_preferred_height_for_width(width, minimum, natural);
  return std::max(minimum, natural);
}

void FadingHeightCap::get_preferred_height_for_width_vfunc(int width, int& minimum, int& natural) const {
  minimum = natural = 0;
  const Gtk::Widget* child = get_child();
  if (!child || !child->get_visible()) return;
  minimum = natural = std::min(childHeightFor(width), maxHeight_);
}

void FadingHeightCap::get_preferred_height_vfunc(int& minimum, int& natural) const {
  int min = 0, nat = 0;
  get_preferred_width_vfunc(min, nat);
  get_preferred_height_for_width_vfunc(nat, minimum, natural);
}

// Before its first allocation, the width it is about to get: the width its nearest parent asks for
// (a preview set to a width), if no parent on the way has been allocated yet.
int FadingHeightCap::expectedWidth() const {
  if (get_allocated_width() > 1) return get_allocated_width();
  for (const Gtk::Widget* up = get_parent(); up && up->get_allocated_width() <= 1; up = up->get_parent()) {
    int width = -1, height = -1;
    up->get_size_request(width, height);
    if (width > 0) return width;
  }
  return 0;
}

void FadingHeightCap::on_map() {
  // A text view realized before its first allocation lays its first paragraph out one pixel
  // wide, at a cost that grows with the square of its length: it is given a width first, the one
  // it is about to get where that is known, so it is not laid out again at another.
  Gtk::Widget* child = get_child();
  if (placed_ || !child || !child->get_visible()) {
    Gtk::Bin::on_map();
    return;
  }
  int minimum = 0, natural = 0;
  child->get_preferred_width(minimum, natural);
  const int expected = expectedWidth();
  const int width = expected > 0 ? std::max(expected, minimum) : std::max(natural, kFirstWidth);
  const auto place = [this, child, width] { child->size_allocate(Gtk::Allocation(0, 0, width, childHeightFor(width))); };
  auto* view = dynamic_cast<Gtk::TextView*>(child);
  if (!view || holdsObjects(view->get_buffer())) {
    place();
    Gtk::Bin::on_map();
    return;
  }
  // Realizing lays the cursor's paragraph out in full, and allocating lays it out again to
  // measure it unless that layout is there at the same width: the view gets its width while
  // empty, its text back before it is realized, and is measured after.
  const Glib::RefPtr<Gtk::TextBuffer> text = view->get_buffer();
  view->set_buffer(Gtk::TextBuffer::create(text->get_tag_table()));
  place();
  view->set_buffer(text);
  Gtk::Bin::on_map();
  place();
}

void FadingHeightCap::on_size_allocate(Gtk::Allocation& allocation) {
  set_allocation(allocation);
  Gtk::Widget* child = get_child();
  if (!child || !child->get_visible()) return;
  // The child keeps its whole height; the part below the cap is not drawn.
  const int height = std::max(allocation.get_height(), childHeightFor(allocation.get_width()));
  Gtk::Allocation inner(allocation.get_x(), allocation.get_y(), allocation.get_width(), height);
  child->size_allocate(inner);
  placed_ = true;
}

bool FadingHeightCap::on_draw(const Cairo::RefPtr<Cairo::Context>& cr) {
  const double w = get_allocated_width(), h = get_allocated_height();
  cr->rectangle(0, 0, w, h);
  cr->clip();
  if (!cutOff()) return Gtk::Bin::on_draw(cr);
  cr->push_group();
  Gtk::Bin::on_draw(cr);
  auto drawn = cr->pop_group();
  auto mask = Cairo::LinearGradient::create(0, 0, 0, h);
  const AppColor opaque = status::black;
  mask->add_color_stop_rgba(0, opaque.r, opaque.g, opaque.b, 1);
  mask->add_color_stop_rgba(kFadeStart, opaque.r, opaque.g, opaque.b, 1);
  mask->add_color_stop_rgba(1, opaque.r, opaque.g, opaque.b, 0);
  cr->set_source(drawn);
  cr->mask(mask);
  return false;
}

LongTextPreview::LongTextPreview(LongText text, int maxHeight, std::optional<RichEditorTheme> theme)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 2), text_(std::move(text)) {
  cap_ = Gtk::make_managed<FadingHeightCap>(maxHeight);
  const std::string& shown = text_.previewHtml.empty() ? text_.html(*text_.raw) : text_.previewHtml;
  cap_->add(*makeHtmlView(*this, shown, kShownBytes, theme));
  pack_start(*cap_, false, false);
  auto* more = Gtk::make_managed<Gtk::Button>();
  more->set_relief(Gtk::RELIEF_NONE);
  more->set_halign(Gtk::ALIGN_START);
  const std::string label = translateText("Xem đầy đủ");
  more->add(*makeColouredText(label, 12.5, 500, text_.colour));
  setAccessible(*more, label, AccessibleRole::pushButton);
  more->signal_clicked().connect([this] { showFullTextDialog(*this, text_); });
  pack_start(*more, false, false);
}

FullTextDialog::FullTextDialog(Gtk::Window* parent, Gtk::Widget& context, LongText text)
    : text_(std::move(text)), context_(context.gobj()) {
  g_object_add_weak_pointer(G_OBJECT(context_), reinterpret_cast<gpointer*>(&context_));
  prepareModalWindow(*this, parent);
  setAccessible(*this, text_.title, AccessibleRole::dialog);
  auto* root = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);

  auto* head = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  head->set_margin_start(22);
  head->set_margin_top(18);
  head->set_margin_end(14);
  head->pack_start(*makeColouredIcon(glyph::preview, 18, text_.colour), false, false);
  head->pack_start(*makeText(text_.title, 16, 500, {}, true), true, true);
  root->pack_start(*head, false, false);

  auto* scroller = Gtk::make_managed<Gtk::ScrolledWindow>();
  scroller->set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  scroller->set_size_request(720, 520);
  const std::string& raw = *text_.raw;
  const std::size_t firstScreen = firstScreenEnd(raw);
  if (firstScreen >= raw.size()) {
    scroller->add(*makeHtmlView(context, text_.html(raw)));
  } else {
    // A long text opens on its first screen; the whole text takes its place once that is drawn.
    scroller->add(*makeHtmlView(context, text_.html(raw.substr(0, firstScreen))));
    auto once = std::make_shared<sigc::connection>();
    *once = scroller->signal_draw().connect(
        [this, scroller, once](const Cairo::RefPtr<Cairo::Context>&) {
          once->disconnect();
          wholeText_ = Glib::signal_idle().connect([this, scroller] {
            const Gtk::Widget& theme = context_ ? *Glib::wrap(context_) : static_cast<const Gtk::Widget&>(*this);
            auto* whole = makeHtmlView(theme, text_.html(*text_.raw));
            scroller->remove();
            scroller->add(*whole);
            whole->show_all();
            return false;
          });
          return false;
        },
        true);
  }
  scroller->set_margin_start(22);
  scroller->set_margin_end(22);
  scroller->set_margin_top(12);
  root->pack_start(*scroller, true, true);

  auto* actions = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  actions->set_margin_start(22);
  actions->set_margin_end(22);
  actions->set_margin_top(10);
  actions->set_margin_bottom(16);
  actions->set_halign(Gtk::ALIGN_END);
  actions->pack_start(*buildCompactActionButton(translateText("Chép"), [this] { copyRaw(); }, false, glyph::copy),
                      false, false);
  actions->pack_start(*buildCompactActionButton(translateText("Đóng"), [this] { dismiss(); }, true), false, false);
  root->pack_start(*actions, false, false);
  add(*root);
  show_all();
}

FullTextDialog::~FullTextDialog() {
  wholeText_.disconnect();
  if (context_) g_object_remove_weak_pointer(G_OBJECT(context_), reinterpret_cast<gpointer*>(&context_));
}

void FullTextDialog::copyRaw() {
  Gtk::Clipboard::get()->set_text(*text_.raw);
  if (context_) showSnack(*Glib::wrap(context_), translateText("Đã chép"));
}

void FullTextDialog::dismiss() {
  finishWith([] {});
}

bool FullTextDialog::on_button_press_event(GdkEventButton* event) {
  // While the dialog is modal, GTK hands it the presses on the application's other windows.
  GdkWindow* own = get_window() ? get_window()->gobj() : nullptr;
  if (event->window && own && gdk_window_get_toplevel(event->window) != own) {
    dismiss();
    return true;
  }
  return SelfClosingWindow::on_button_press_event(event);
}

FullTextDialog* showFullTextDialog(Gtk::Widget& context, LongText text) {
  auto* parent = dynamic_cast<Gtk::Window*>(context.get_toplevel());
  return new FullTextDialog(parent, context, std::move(text));
}

}  // namespace qv::ui
