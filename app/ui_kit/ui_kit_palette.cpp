#include "app/ui_kit/ui_kit_palette.h"

#include "app/ui_kit/ui_kit_palette_ai.h"
#include "app/ui_kit/ui_kit_palette_ai_review.h"
#include "app/ui_kit/ui_kit_palette_call_centre.h"
#include "app/ui_kit/ui_kit_palette_recordings.h"
#include "app/ui_kit/ui_kit_palette_in_call.h"
#include "app/ui_kit/ui_kit_palette_connect.h"
#include "app/ui_kit/ui_kit_palette_sales.h"
#include "app/ui_kit/ui_kit_palette_signing.h"

#include <gtkmm/container.h>
#include <gtkmm/widget.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <stdexcept>
#include <string_view>
#include <utility>

#include "app/ui_kit/ui_kit_folder_colours.h"
#include "app/ui_kit/ui_kit_rich_editor_theme.h"
#include "app/ui_kit/ui_kit_stock_colours.h"

namespace qv::ui {
namespace {

// Read on every draw of every themed widget, up the whole chain of its parents.
GQuark scopeKey() {
  static const GQuark key = g_quark_from_static_string("qv-ui-theme-scope");
  return key;
}

int channel(double v) { return static_cast<int>(std::lround(std::clamp(v, 0.0, 1.0) * 255.0)); }

AppColor hex(std::string_view text) { return AppColor::fromHex(text); }

// Exact at both ends: t = 0 gives a, t = 1 gives b.
double lerp1(double a, double b, double t) { return (1 - t) * a + t * b; }

AppColor lerpColor(const AppColor& a, const AppColor& b, double t) {
  return {lerp1(a.r, b.r, t), lerp1(a.g, b.g, t), lerp1(a.b, b.b, t), lerp1(a.a, b.a, t)};
}

bool g_hasTheme = false;
Brightness g_installed = Brightness::light;

// 0 when no scope is set, else 1 + the brightness.
int scopeAt(const Gtk::Widget& widget) {
  for (GtkWidget* w = const_cast<GtkWidget*>(widget.gobj()); w; w = gtk_widget_get_parent(w)) {
    if (const int value = GPOINTER_TO_INT(g_object_get_qdata(G_OBJECT(w), scopeKey()))) return value;
  }
  return 0;
}

}  // namespace

namespace paper {
constinit const AppColor background = AppColor::fromHex("#FFFFFF");
constinit const AppColor border = AppColor::fromHex("#E2E5EA");
constinit const AppColor text = AppColor::fromHex("#1F2328");
constinit const AppColor muted = AppColor::fromHex("#6B7280");
constinit const AppColor accentTint = AppColor::fromHex("#F6F7F9");
constinit const AppColor codeBackground = AppColor::fromHex("#F3F4F6");
}  // namespace paper

namespace stock {
constinit const AppColor products = AppColor::fromHex("#0E8A73");
constinit const AppColor materials = AppColor::fromHex("#B45309");
constinit const AppColor materialVariant = AppColor::fromHex("#C2410C");
constinit const AppColor product = AppColor::fromHex("#2563EB");
constinit const AppColor productVariant = AppColor::fromHex("#7C3AED");
constinit const AppColor spec = AppColor::fromHex("#0369A1");
constinit const AppColor low = status::alert;
constinit const AppColor inStock = status::success;
}  // namespace stock

std::string AppColor::hex() const {
  char buf[16];
  if (channel(a) == 255) {
    std::snprintf(buf, sizeof buf, "#%02X%02X%02X", channel(r), channel(g), channel(b));
  } else {
    std::snprintf(buf, sizeof buf, "#%02X%02X%02X%02X", channel(r), channel(g), channel(b), channel(a));
  }
  return buf;
}

Gdk::RGBA AppColor::rgba() const {
  Gdk::RGBA out;
  out.set_rgba(r, g, b, a);
  return out;
}

AppColor AppColor::mix(const AppColor& other, double t) const { return lerpColor(*this, other, t); }

std::string AppColor::css() const {
  char buf[64];
  std::snprintf(buf, sizeof buf, "rgba(%d,%d,%d,%.3f)", channel(r), channel(g), channel(b), std::clamp(a, 0.0, 1.0));
  return buf;
}

const AppPalette& AppPalette::light() {
  static const AppPalette palette{
      hex("#1D5BFF"), hex("#EAF0F8"), hex("#F3F6FB"), hex("#F4F7FB"), hex("#FFFFFF"), hex("#1D5BFF"),
      hex("#FFFFFF"), hex("#EFF2F7"), hex("#1B2333"), hex("#5B6578"), hex("#DDE3EC"), hex("#1D5BFF0F"),
      hex("#DCE7FB"), hex("#1D5BFF"), hex("#E3E7EF"), hex("#C01C28"), false};
  return palette;
}

const AppPalette& AppPalette::dark() {
  static const AppPalette palette{
      hex("#4D84FF"), hex("#121A27"), hex("#161F2E"), hex("#0E1521"), hex("#1A2333"), hex("#2F6BFF"),
      hex("#FFFFFF"), hex("#232E40"), hex("#E6ECF5"), hex("#8C9AB0"), hex("#263247"), hex("#FFFFFF14"),
      hex("#20365F"), hex("#4D84FF"), hex("#263247"), hex("#FF6B6B"), true};
  return palette;
}

const AppPalette& AppPalette::forBrightness(Brightness brightness) {
  return brightness == Brightness::dark ? dark() : light();
}

const AppPalette& AppPalette::of(const Gtk::Widget& widget) { return forBrightness(brightnessOf(widget)); }

AppPalette AppPalette::lerp(const AppPalette& a, const AppPalette& b, double t) {
  AppPalette out;
  out.accent = lerpColor(a.accent, b.accent, t);
  out.sidebar = lerpColor(a.sidebar, b.sidebar, t);
  out.panel = lerpColor(a.panel, b.panel, t);
  out.page = lerpColor(a.page, b.page, t);
  out.surface = lerpColor(a.surface, b.surface, t);
  out.ownBubble = lerpColor(a.ownBubble, b.ownBubble, t);
  out.onOwnBubble = lerpColor(a.onOwnBubble, b.onOwnBubble, t);
  out.otherBubble = lerpColor(a.otherBubble, b.otherBubble, t);
  out.text = lerpColor(a.text, b.text, t);
  out.muted = lerpColor(a.muted, b.muted, t);
  out.border = lerpColor(a.border, b.border, t);
  out.softFill = lerpColor(a.softFill, b.softFill, t);
  out.selectedFill = lerpColor(a.selectedFill, b.selectedFill, t);
  out.unread = lerpColor(a.unread, b.unread, t);
  out.placeholder = lerpColor(a.placeholder, b.placeholder, t);
  out.danger = lerpColor(a.danger, b.danger, t);
  out.isDark = t < 0.5 ? a.isDark : b.isDark;
  return out;
}

Brightness brightnessOf(const Gtk::Widget& widget) {
  if (int scope = scopeAt(widget)) return static_cast<Brightness>(scope - 1);
  if (!g_hasTheme) throw std::logic_error("AppPalette.of: no application theme is installed");
  return g_installed;
}

AppColor panelSurfaceColor(const Gtk::Widget& widget) {
  return isDarkAt(widget) ? hex("#131B28") : hex("#F6F8FB");
}

AppColor panelSurfaceColorFor(const AppPalette& palette) { return palette.isDark ? hex("#131B28") : hex("#F6F8FB"); }

AppColor approvalBorderColorFor(const AppPalette& palette) {
  return palette.isDark ? hex("#FFFFFF1A") : hex("#E6EBF2");
}

AppColor mutedTextColor(const Gtk::Widget& widget) {
  return isDarkAt(widget) ? hex("#A6B3C6") : hex("#56657A");
}

AppColor hairlineColor(const Gtk::Widget& widget) {
  return isDarkAt(widget) ? hex("#FFFFFF1A") : hex("#E4E9F0");
}

void setThemeScope(Gtk::Widget& widget, Brightness brightness) {
  g_object_set_qdata(G_OBJECT(widget.gobj()), scopeKey(), GINT_TO_POINTER(static_cast<int>(brightness) + 1));
  auto style = widget.get_style_context();
  style->remove_class("qv-theme-light");
  style->remove_class("qv-theme-dark");
  style->add_class(brightness == Brightness::dark ? "qv-theme-dark" : "qv-theme-light");
}

namespace detail {
void setInstalledBrightness(Brightness brightness) {
  g_hasTheme = true;
  g_installed = brightness;
}
bool hasInstalledTheme() { return g_hasTheme; }
}  // namespace detail

AppColor libraryFolderColour(std::string_view key) {
  static constexpr std::pair<std::string_view, AppColor> kFolderColours[] = {
      {"amber", AppColor::fromHex("#F5B82E")},  {"blue", AppColor::fromHex("#3B82F6")},
      {"green", AppColor::fromHex("#34C77B")},  {"violet", AppColor::fromHex("#8B5CF6")},
      {"rose", AppColor::fromHex("#F26D85")},   {"slate", AppColor::fromHex("#64748B")},
  };
  for (const auto& [name, colour] : kFolderColours) {
    if (key == name) return colour;
  }
  return kFolderColours[0].second;
}

namespace shipmentState {
const AppColor pending = AppColor::fromHex("#F59E0B");
const AppColor pickedUp = AppColor::fromHex("#2563EB");
const AppColor inTransit = AppColor::fromHex("#0EA5E9");
const AppColor delivered = AppColor::fromHex("#16A34A");
const AppColor returned = AppColor::fromHex("#8B5CF6");
const AppColor cancelled = AppColor::fromHex("#E5484D");
const AppColor pageAccent = AppColor::fromHex("#2E9B5E");
const AppColor codInk = AppColor::fromHex("#B45309");
}  // namespace shipmentState

namespace carrier {
const AppColor viettelPost = AppColor::fromHex("#EE0033");
const AppColor giaohangtietkiem = AppColor::fromHex("#00904A");
const AppColor giaohangnhanh = AppColor::fromHex("#F26522");
const AppColor other = AppColor::fromHex("#64748B");
}  // namespace carrier

namespace serviceMark {
const AppColor driveBlue = AppColor::fromHex("#4285F4");
const AppColor internalTeal = AppColor::fromHex("#0F766E");
const AppColor gmailRed = AppColor::fromHex("#EA4335");
}  // namespace serviceMark

namespace mailQuoteColour {
const char* const header = "#5f6368";
const char* const rule = "#ccc";
}  // namespace mailQuoteColour

namespace signingColour {
const AppColor pfx = AppColor::fromHex("#2563EB");
const AppColor token = AppColor::fromHex("#D97706");
const AppColor remoteCa = AppColor::fromHex("#7C3AED");
const AppColor fast = AppColor::fromHex("#4F46E5");
const AppColor phone = AppColor::fromHex("#0891B2");
const AppColor error = AppColor::fromHex("#E5484D");
const AppColor chosen = AppColor::fromHex("#166534");
const AppColor checking = AppColor::fromHex("#94A3B8");
const AppColor idle = AppColor::fromHex("#CBD5E1");
const AppColor ink = AppColor::fromHex("#1E3A8A");
const AppColor logText = AppColor::fromHex("#CBD5E1");
const AppColor logBackdrop = AppColor::fromHex("#0F172A");
}  // namespace signingColour

namespace documentColour {
const AppColor editors = AppColor::fromHex("#0EA5E9");
const AppColor defaultMark = AppColor::fromHex("#7C5CFF");
const AppColor cardMutedDark = AppColor::fromHex("#A6B3C6");
const AppColor cardMutedLight = AppColor::fromHex("#56657A");
}  // namespace documentColour

namespace aiColour {
const AppColor claude = AppColor::fromHex("#D97757");
const AppColor chatgpt = AppColor::fromHex("#0F0F0F");
const AppColor deepseek = AppColor::fromHex("#4D6BFE");
const AppColor grok = AppColor::fromHex("#111111");
const AppColor gemini = AppColor::fromHex("#1A73E8");
const AppColor ollama = AppColor::fromHex("#334155");
const AppColor gmail = AppColor::fromHex("#EA4335");
const AppColor gdrive = AppColor::fromHex("#4285F4");
const AppColor geminiStart = AppColor::fromHex("#4285F4");
const AppColor geminiMiddle = AppColor::fromHex("#9B72CB");
const AppColor geminiEnd = AppColor::fromHex("#D96570");
const AppColor produced = AppColor::fromHex("#7C5CFF");
const AppColor healthy = AppColor::fromHex("#16A34A");
const AppColor failing = AppColor::fromHex("#E5484D");
const AppColor waiting = AppColor::fromHex("#D97706");
const AppColor neutral = AppColor::fromHex("#94A3B8");
const AppColor writer = AppColor::fromHex("#8B5CF6");
const AppColor seoTab = AppColor::fromHex("#6366F1");
const AppColor writerError = AppColor::fromHex("#DC2626");
const AppColor writerWarning = AppColor::fromHex("#B45309");
const AppColor softPanelLight = AppColor::fromHex("#F6F8FB");
const AppColor softPanelDark = AppColor::fromHex("#131B28");
const AppColor hairlineLight = AppColor::fromHex("#E4E9F0");
}  // namespace aiColour

namespace callCardColour {
const AppColor darkFill = AppColor::fromHex("#1B2433");
const AppColor paused = AppColor::fromHex("#8A5A00");
}  // namespace callCardColour

namespace recordingColour {
const AppColor processingText = AppColor::fromHex("#1D4ED8");
const AppColor processingFill = AppColor::fromHex("#EFF6FF");
const AppColor failedText = AppColor::fromHex("#B91C1C");
const AppColor failedFill = AppColor::fromHex("#FEF2F2");
const AppColor dueText = AppColor::fromHex("#B45309");
const AppColor videoBox = AppColor::fromHex("#0F172A");
const std::array<AppColor, 8> speakers = {
    AppColor::fromHex("#2563EB"), AppColor::fromHex("#16A34A"), AppColor::fromHex("#D97706"),
    AppColor::fromHex("#9333EA"), AppColor::fromHex("#DB2777"), AppColor::fromHex("#0891B2"),
    AppColor::fromHex("#DC2626"), AppColor::fromHex("#4F46E5")};
}  // namespace recordingColour
namespace inCallColour {
const AppColor panel = AppColor::fromHex("#0F1522");
const AppColor highlighted = AppColor::fromHex("#3B82F6");
const AppColor banner = AppColor::fromHex("#2563EB");
const AppColor endedText = AppColor::fromHex("#FCA5A5");
}  // namespace inCallColour

}  // namespace qv::ui

namespace qv::ui::aiReview {

const AppColor corrected = AppColor::fromHex("#0EA5E9");
const AppColor neutral = AppColor::fromHex("#94A3B8");

}  // namespace qv::ui::aiReview

namespace qv::ui::publishTarget {

const AppColor facebook = AppColor::fromHex("#1877F2");
const AppColor zalo = AppColor::fromHex("#0068FF");
const AppColor instagram = AppColor::fromHex("#E1306C");
const AppColor threads = AppColor::fromHex("#111111");
const AppColor wordpress = AppColor::fromHex("#21759B");
const AppColor website = AppColor::fromHex("#0EA5E9");

}  // namespace qv::ui::publishTarget
