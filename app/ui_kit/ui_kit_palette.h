// The sixteen named colours of the light and the dark theme, and the few colours fixed by the
// theme's brightness. Screens take every colour from here.
#pragma once

#include <gdkmm/rgba.h>

#include <array>
#include <stdexcept>
#include <string>
#include <string_view>

namespace Gtk {
class Widget;
}

namespace qv::ui {

namespace detail {
constexpr int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}
}  // namespace detail

struct AppColor {
  double r = 0, g = 0, b = 0, a = 1;  // channels in 0 .. 1

  // "#RRGGBB" when opaque, else "#RRGGBBAA".
  std::string hex() const;
  Gdk::RGBA rgba() const;
  // "#RRGGBB" or "#RRGGBBAA"; throws std::invalid_argument for anything else. Usable in
  // constant expressions, so the named colours below are fixed before any code runs.
  static constexpr AppColor fromHex(std::string_view text) {
    if ((text.size() != 7 && text.size() != 9) || text[0] != '#') {
      throw std::invalid_argument("not a #RRGGBB or #RRGGBBAA colour: " + std::string(text));
    }
    double parts[4] = {0, 0, 0, 1};
    for (std::size_t i = 1, k = 0; i < text.size(); i += 2, ++k) {
      const int hi = detail::hexDigit(text[i]);
      const int lo = detail::hexDigit(text[i + 1]);
      if (hi < 0 || lo < 0) throw std::invalid_argument("not a hexadecimal colour: " + std::string(text));
      parts[k] = (hi * 16 + lo) / 255.0;
    }
    return {parts[0], parts[1], parts[2], parts[3]};
  }

  // The same colour with its alpha multiplied by factor ("accent at 14 % opacity").
  AppColor withOpacity(double factor) const { return {r, g, b, a * factor}; }
  // The colour mixed t of the way toward other, alpha included.
  AppColor mix(const AppColor& other, double t) const;
  // "rgba(r,g,b,a)" for CSS sheets.
  std::string css() const;

  bool operator==(const AppColor&) const = default;
};

enum class Brightness { light, dark };

struct AppPalette {
  AppColor accent, sidebar, panel, page, surface, ownBubble, onOwnBubble, otherBubble, text, muted,
      border, softFill, selectedFill, unread, placeholder, danger;
  bool isDark = false;

  static const AppPalette& light();
  static const AppPalette& dark();
  static const AppPalette& forBrightness(Brightness brightness);
  // The palette of the theme in force at widget: that of the nearest ancestor (or widget itself)
  // given a theme with setThemeScope(), else that of the installed application theme. Throws
  // std::logic_error when no theme was ever installed.
  static const AppPalette& of(const Gtk::Widget& widget);
  // Field by field at t (0 gives a, 1 gives b); isDark follows the nearer end.
  static AppPalette lerp(const AppPalette& a, const AppPalette& b, double t);

  bool operator==(const AppPalette&) const = default;
};

// The brightness of the theme in force at widget (same rule as AppPalette::of).
Brightness brightnessOf(const Gtk::Widget& widget);
inline bool isDarkAt(const Gtk::Widget& widget) { return brightnessOf(widget) == Brightness::dark; }

// Colours picked by the theme's brightness, not taken from the palette.
AppColor panelSurfaceColor(const Gtk::Widget& widget);
// The same, for a palette already read (a painter's look).
AppColor panelSurfaceColorFor(const AppPalette& palette);
// The line around approval panels: white at 10 % on dark, a pale slate on light.
AppColor approvalBorderColorFor(const AppPalette& palette);
AppColor mutedTextColor(const Gtk::Widget& widget);
AppColor hairlineColor(const Gtk::Widget& widget);

// Status colours, the same in both themes, and plain white, black and clear.
namespace status {
inline constexpr AppColor success = AppColor::fromHex("#16A34A");
inline constexpr AppColor alert = AppColor::fromHex("#E5484D");
inline constexpr AppColor loss = AppColor::fromHex("#DC2626");
inline constexpr AppColor neutral = AppColor::fromHex("#64748B");
inline constexpr AppColor warning = AppColor::fromHex("#D97706");
// A break, orders not yet sent.
inline constexpr AppColor waiting = AppColor::fromHex("#F59E0B");
// A call ringing.
inline constexpr AppColor ringing = AppColor::fromHex("#1D5BFF");
// Not taking calls.
inline constexpr AppColor idle = AppColor::fromHex("#94A3B8");
// Something happening live.
inline constexpr AppColor live = AppColor::fromHex("#E03131");
// Connected to the server.
inline constexpr AppColor online = AppColor::fromHex("#22C55E");
// A closed lock, an account ready to open.
inline constexpr AppColor secure = AppColor::fromHex("#067647");
// An open lock, the note of an account that must sign in again.
inline constexpr AppColor insecure = AppColor::fromHex("#B54708");
// The backdrop of a video's preview tile, dark whatever the theme.
inline constexpr AppColor videoBackdrop = AppColor::fromHex("#0F172A");
// The light red of controls that delete, over a picture.
inline constexpr AppColor deleteOverPicture = AppColor::fromHex("#FCA5A5");
// A product with variants at the point of sale: its border (at 35 %) and its badge.
inline constexpr AppColor variant = AppColor::fromHex("#8B5CF6");
inline constexpr AppColor variantBadge = AppColor::fromHex("#7C3AED");
// Information and progress in the server-built reports.
inline constexpr AppColor info = AppColor::fromHex("#4F46E5");
// A session that ran out (an expired QR code), and the warm note that tells how long one lasts.
inline constexpr AppColor expired = AppColor::fromHex("#B45309");
inline constexpr AppColor warmNoteInk = AppColor::fromHex("#9A3412");
inline constexpr AppColor warmNoteFill = AppColor::fromHex("#FFF7ED");
inline constexpr AppColor warmNoteBorder = AppColor::fromHex("#FED7AA");
inline constexpr AppColor white{1, 1, 1, 1};
inline constexpr AppColor black{0, 0, 0, 1};
inline constexpr AppColor clear{0, 0, 0, 0};
// The dark barrier behind the region capture's overlay (alpha 0xDD).
inline constexpr AppColor captureBarrier = AppColor::fromHex("#000000DD");
}  // namespace status

// The colours of the rich editor's blocks. Those written into stored HTML are kept as the texts
// the markup carries; the others are drawn.
namespace richBlock {
// Written into stored HTML.
inline constexpr std::string_view htmlWhite = "#fff";
inline constexpr std::string_view htmlVideoBackdrop = "#0f172a";
inline constexpr std::string_view htmlPlayDisc = "rgba(15,23,42,.62)";
inline constexpr std::string_view htmlPlayShadow = "rgba(0,0,0,.35)";
inline constexpr std::string_view htmlCaptionShadeTop = "rgba(0,0,0,0)";
inline constexpr std::string_view htmlCaptionShadeBottom = "rgba(0,0,0,.72)";
inline constexpr std::string_view htmlTableBorder = "#c8ccd2";
// The kinds of call-to-action buttons, the dialog's swatches and the word on the chat icon.
inline constexpr std::string_view ctaCall = "#f97316";
inline constexpr std::string_view ctaZalo = "#0068ff";
inline constexpr std::string_view ctaMessenger = "#8b3dff";
inline constexpr std::string_view ctaRegister = "#1e3a8a";
inline constexpr std::string_view ctaEmail = "#475569";
inline constexpr std::string_view ctaLink = "#059669";
inline constexpr std::string_view ctaRed = "#dc2626";
inline constexpr std::string_view ctaInk = "#0f172a";
// The cell colours the table tools offer.
inline constexpr std::string_view cellGrey = "#f3f4f6";
inline constexpr std::string_view cellBlue = "#e0f2fe";
inline constexpr std::string_view cellGreen = "#dcfce7";
inline constexpr std::string_view cellYellow = "#fef9c3";
inline constexpr std::string_view cellOrange = "#ffedd5";
inline constexpr std::string_view cellPink = "#fce7f3";
inline constexpr std::string_view cellPurple = "#ede9fe";
// The CSS colour names a cell may carry.
inline constexpr AppColor cssYellow = AppColor::fromHex("#FFFF00");
inline constexpr AppColor cssRed = AppColor::fromHex("#FF0000");
inline constexpr AppColor cssSilver = AppColor::fromHex("#C0C0C0");
inline constexpr AppColor cssGrey = AppColor::fromHex("#808080");
// Drawn: the text of a light cell in a dark theme, the note of a button block without buttons.
inline constexpr AppColor inkOnLightCell = AppColor::fromHex("#1F2937");
inline constexpr AppColor noButtons = AppColor::fromHex("#6B7280");
}  // namespace richBlock

// The brand's colours.
namespace brand {
// The first letter of the mark in a light theme; the modules of a QR code.
inline constexpr AppColor navy = AppColor::fromHex("#0A1E3F");
// The rest of the mark, in a light and in a dark theme.
inline constexpr AppColor blue = AppColor::fromHex("#1D5BFF");
inline constexpr AppColor blueOnDark = AppColor::fromHex("#5B8CFF");
// The tagline; dots of something that waits (reconnecting, an account to sign in again).
inline constexpr AppColor amber = AppColor::fromHex("#F2A900");
}  // namespace brand

// Notice boxes: text on fill, amber for a message, red for an error.
namespace notice {
inline constexpr AppColor amberText = AppColor::fromHex("#8A5A00");
inline constexpr AppColor amberFill = AppColor::fromHex("#FFF4D6");
inline constexpr AppColor redText = AppColor::fromHex("#C01C28");
inline constexpr AppColor redFill = AppColor::fromHex("#FDE4E4");
}  // namespace notice

// The module colours with their tints (VelmoraCategory), the source of the avatar colours.
namespace modules {
inline constexpr AppColor work = AppColor::fromHex("#1D5BFF");
inline constexpr AppColor workTint = AppColor::fromHex("#E6EEFF");
inline constexpr AppColor sales = AppColor::fromHex("#D9480F");
inline constexpr AppColor salesTint = AppColor::fromHex("#FFEDE0");
inline constexpr AppColor hr = AppColor::fromHex("#0E8A73");
inline constexpr AppColor hrTint = AppColor::fromHex("#DFF5EF");
inline constexpr AppColor fin = AppColor::fromHex("#A16207");
inline constexpr AppColor finTint = AppColor::fromHex("#FFF4D6");
inline constexpr AppColor wh = AppColor::fromHex("#4F46E5");
inline constexpr AppColor whTint = AppColor::fromHex("#ECEBFF");
inline constexpr AppColor prod = AppColor::fromHex("#C2255C");
inline constexpr AppColor prodTint = AppColor::fromHex("#FDE8EF");
inline constexpr AppColor status = AppColor::fromHex("#5B6578");
inline constexpr AppColor statusTint = AppColor::fromHex("#EEF0F4");
}  // namespace modules

// The colours of the conversations' channel kinds (internal is the brand blue, other kinds the
// neutral status colour).
namespace channelKind {
inline constexpr AppColor personZalo = AppColor::fromHex("#0068FF");
inline constexpr AppColor zaloOa = AppColor::fromHex("#0091FF");
inline constexpr AppColor facebook = AppColor::fromHex("#1877F2");
inline constexpr AppColor instagram = AppColor::fromHex("#C13584");
inline constexpr AppColor tiktok = AppColor::fromHex("#111111");
inline constexpr AppColor website = AppColor::fromHex("#0E8A73");
inline constexpr AppColor email = AppColor::fromHex("#E8710A");
// The brand colours of the channel platforms that have none above.
inline constexpr AppColor whatsapp = AppColor::fromHex("#25D366");
inline constexpr AppColor telegram = AppColor::fromHex("#229ED9");
inline constexpr AppColor youtube = AppColor::fromHex("#FF0000");
inline constexpr AppColor locationMap = AppColor::fromHex("#EA4335");
inline constexpr AppColor shopee = AppColor::fromHex("#EE4D2D");
}  // namespace channelKind

// Colours of one widget each, not taken from the palette; a Light or Dark name is that
// theme's side of a colour picked by brightness.
namespace fixed {
// The selected folder row and the open conversation in the collapsed strip (white at 10 % in a dark theme).
inline constexpr AppColor folderSelectedLight = AppColor::fromHex("#D5E1F3");
// The track of a switch that is off (white at 22 % in a dark theme).
inline constexpr AppColor switchOffLight = AppColor::fromHex("#D5DBE3");
// The group count bubble and its number (white at 70 % in a dark theme).
inline constexpr AppColor groupCountLight = AppColor::fromHex("#E3E9E6");
inline constexpr AppColor groupCountDark = AppColor::fromHex("#2A3A35");
inline constexpr AppColor groupCountInkLight = AppColor::fromHex("#5B6578");
// The stale-data pill and its star.
inline constexpr AppColor stalePill = AppColor::fromHex("#1F2937");
inline constexpr AppColor staleStar = AppColor::fromHex("#FBBF24");
// The dot of a label without a usable colour of its own.
inline constexpr AppColor labelGrey = AppColor::fromHex("#6B7280");
// The three sides of the drive mark.
inline constexpr AppColor driveGreen = AppColor::fromHex("#0F9D58");
inline constexpr AppColor driveYellow = AppColor::fromHex("#F4B400");
inline constexpr AppColor driveBlue = AppColor::fromHex("#4285F4");
// The accents of the message cards.
inline constexpr AppColor cardOrange = AppColor::fromHex("#E8710A");
inline constexpr AppColor cardBlue = AppColor::fromHex("#2563EB");
inline constexpr AppColor cardGreen = AppColor::fromHex("#2E9B5E");
inline constexpr AppColor cardPurple = AppColor::fromHex("#7C4DDB");
inline constexpr AppColor cardSlate = AppColor::fromHex("#546E7A");
inline constexpr AppColor cardRed = AppColor::fromHex("#E5484D");
inline constexpr AppColor cardIndigo = AppColor::fromHex("#5B6BC0");
inline constexpr AppColor cardTeal = AppColor::fromHex("#0E8A73");
// The status marks of a failed and of a seen message on an own bubble.
inline constexpr AppColor failedOnBubble = AppColor::fromHex("#FFB4B4");
inline constexpr AppColor seenOnBubble = AppColor::fromHex("#CFE0FF");
// Links in others' bubbles in the dark theme, and a missed call's mark on an own bubble.
inline constexpr AppColor linkOnDark = AppColor::fromHex("#7FB2FF");
inline constexpr AppColor missedCallOnOwn = AppColor::fromHex("#FFC9CB");
// The type badges of file tiles, and the check mark of a downloaded file.
inline constexpr AppColor fileRed = AppColor::fromHex("#E5484D");
inline constexpr AppColor fileBlue = AppColor::fromHex("#2F6FED");
inline constexpr AppColor fileGreen = AppColor::fromHex("#1F9D55");
inline constexpr AppColor fileOrange = AppColor::fromHex("#E8710A");
inline constexpr AppColor filePurple = AppColor::fromHex("#8B5CF6");
inline constexpr AppColor fileTeal = AppColor::fromHex("#0E8A73");
inline constexpr AppColor fileRaspberry = AppColor::fromHex("#C2255C");
inline constexpr AppColor fileSlate = AppColor::fromHex("#5B6578");
// What shows while a blurhash placeholder decodes.
inline constexpr AppColor blurhashPending = AppColor::fromHex("#B8C4D2");
// The card of a call's minutes: its glyph and link, a failed call, and its status chips' text;
// their fills are these colours faint, so they sit on the light and the dark surface alike.
inline constexpr AppColor callCardIndigo = AppColor::fromHex("#4F46E5");
inline constexpr AppColor callCardRed = AppColor::fromHex("#DC2626");
inline constexpr AppColor callChipFailed = AppColor::fromHex("#B91C1C");
inline constexpr AppColor callChipRestricted = AppColor::fromHex("#475569");
inline constexpr AppColor callChipTodos = AppColor::fromHex("#047857");
}  // namespace fixed

// The point of sale's own colours: materials of a bill of materials, and the receipt page's
// ink, muted text, rules and provisional badge, written into its HTML.
namespace sales {
inline constexpr AppColor material = AppColor::fromHex("#7C3AED");
inline constexpr std::string_view htmlInk = "#111";
inline constexpr std::string_view htmlMuted = "#666";
inline constexpr std::string_view htmlRule = "#999";
inline constexpr std::string_view htmlBadge = "#c00";
}  // namespace sales

// The quick-reply categories (any other category is the neutral grey) and the AI suggestion
// switch's violet.
namespace quickReply {
inline constexpr AppColor greeting = AppColor::fromHex("#1D5BFF");
inline constexpr AppColor support = AppColor::fromHex("#0E8A73");
inline constexpr AppColor sales = AppColor::fromHex("#E8710A");
inline constexpr AppColor technical = AppColor::fromHex("#7C3AED");
inline constexpr AppColor closing = AppColor::fromHex("#5B6578");
inline constexpr AppColor emergency = AppColor::fromHex("#E5484D");
inline constexpr AppColor custom = AppColor::fromHex("#C2255C");
inline constexpr AppColor other = AppColor::fromHex("#64748B");
inline constexpr AppColor aiViolet = AppColor::fromHex("#7C5CFF");
}  // namespace quickReply

// The company's AI connections, the activity page and the handbook of command-line AI tools.
namespace aiConnect {
// The handbook's badge in the dialog header.
inline constexpr AppColor handbookBadge = AppColor::fromHex("#D97757");
// A brand colour this dark draws the card's icon in the muted colour instead.
inline constexpr AppColor nearBlackBrand = AppColor::fromHex("#0F0F0F");
}  // namespace aiConnect

// A channel's settings: the statistics tiles' own colours, the fallback of a colour that does not
// read, and the swatches of the name-and-colour dialog (their values as the form stores them).
namespace channelSettings {
inline constexpr AppColor answered = AppColor::fromHex("#16A34A");
inline constexpr AppColor customers = AppColor::fromHex("#7C5CFF");
inline constexpr AppColor replyRate = AppColor::fromHex("#F59E0B");
inline constexpr AppColor colorFallback = AppColor::fromHex("#94A3B8");
inline constexpr const char* swatches[] = {"#94a3b8", "#ef4444", "#f97316", "#f59e0b", "#eab308", "#84cc16",
                                           "#10b981", "#14b8a6", "#0ea5e9", "#3b82f6", "#6366f1", "#8b5cf6",
                                           "#a855f7", "#ec4899", "#64748b", "#111827"};
// What a new funnel stage, a new tag or topic and a website chat window colour start with (data the
// server stores as text).
inline constexpr const char* stageColour = "#94a3b8";
inline constexpr const char* tagColour = "#3b82f6";
inline constexpr const char* webChatColour = "#667eea";
// The choices of every website chat window colour: the swatches, then four more.
inline constexpr const char* webChatChoices[] = {
    "#94a3b8", "#ef4444", "#f97316", "#f59e0b", "#eab308", "#84cc16", "#10b981", "#14b8a6", "#0ea5e9", "#3b82f6",
    "#6366f1", "#8b5cf6", "#a855f7", "#ec4899", "#64748b", "#111827", "#ffffff", "#f8fafc", "#667eea", "#0f172a"};
}  // namespace channelSettings

// The notification groups (any other group is the neutral slate).
namespace notificationGroup {
inline constexpr AppColor work = AppColor::fromHex("#1D5BFF");
inline constexpr AppColor approvals = AppColor::fromHex("#7C3AED");
inline constexpr AppColor people = AppColor::fromHex("#0E8A73");
inline constexpr AppColor finance = AppColor::fromHex("#E8710A");
inline constexpr AppColor sales = AppColor::fromHex("#C2255C");
inline constexpr AppColor warehouse = AppColor::fromHex("#64748B");
inline constexpr AppColor messages = AppColor::fromHex("#0091FF");
inline constexpr AppColor security = AppColor::fromHex("#E5484D");
inline constexpr AppColor news = AppColor::fromHex("#F59E0B");
inline constexpr AppColor other = AppColor::fromHex("#64748B");
}  // namespace notificationGroup

// The tints of the settings pages' rows and cards.
namespace settingsTint {
inline constexpr AppColor sound = AppColor::fromHex("#7C3AED");
inline constexpr AppColor quiet = AppColor::fromHex("#4F46E5");
inline constexpr AppColor test = AppColor::fromHex("#0EA5E9");
inline constexpr AppColor chat = AppColor::fromHex("#16A34A");
inline constexpr AppColor call = AppColor::fromHex("#D97706");
inline constexpr AppColor sync = AppColor::fromHex("#1D5BFF");
inline constexpr AppColor log = AppColor::fromHex("#4F46E5");
inline constexpr AppColor download = AppColor::fromHex("#0E8A73");
inline constexpr AppColor limit = AppColor::fromHex("#D9480F");
}  // namespace settingsTint

// A channel's AI tabs: the agents' violet (router switch, agent and tool chips) and the amber of
// the routing test's warning that the router is off.
namespace channelAi {
inline constexpr AppColor agents = AppColor::fromHex("#7C5CFF");
inline constexpr AppColor routerOff = AppColor::fromHex("#D97706");
}  // namespace channelAi

// The image library's badge and the dots of its tags, which cycle through the list by position.
namespace imageLibrary {
inline constexpr AppColor badge = AppColor::fromHex("#0D9488");
inline constexpr AppColor tagDots[] = {AppColor::fromHex("#3B82F6"), AppColor::fromHex("#10B981"),
                                       AppColor::fromHex("#F59E0B"), AppColor::fromHex("#EC4899"),
                                       AppColor::fromHex("#8B5CF6"), AppColor::fromHex("#14B8A6"),
                                       AppColor::fromHex("#EF4444")};
}  // namespace imageLibrary

// Customer care: the teal of its chips and logo, the complaint red, the unassigned amber and
// the slate of categories and unreadable colours.
namespace care {
inline constexpr AppColor teal = AppColor::fromHex("#0D9488");
inline constexpr AppColor tealLight = AppColor::fromHex("#2DD4BF");
inline constexpr AppColor complaint = AppColor::fromHex("#DC2626");
inline constexpr AppColor unassigned = AppColor::fromHex("#D97706");
inline constexpr AppColor slate = AppColor::fromHex("#64748B");
// The customer card's notes box in the dark theme (the light one takes notice::amberFill).
inline constexpr AppColor noteDark = AppColor::fromHex("#F5B300");
}  // namespace care

// An order's state wherever the sales screens show it; a state not named here is slate.
namespace orderState {
inline constexpr AppColor pending = AppColor::fromHex("#0EA5E9");
inline constexpr AppColor confirmed = AppColor::fromHex("#2563EB");
inline constexpr AppColor notPrintDelivery = AppColor::fromHex("#F59E0B");
inline constexpr AppColor printDelivery = AppColor::fromHex("#8B5CF6");
inline constexpr AppColor onDelivery = AppColor::fromHex("#0E8A73");
inline constexpr AppColor complete = AppColor::fromHex("#16A34A");
inline constexpr AppColor cancelled = AppColor::fromHex("#E5484D");
inline constexpr AppColor preorder = AppColor::fromHex("#DB2777");
inline constexpr AppColor other = AppColor::fromHex("#64748B");
}  // namespace orderState

// The tones of a related record's status and steps.
namespace recordTone {
inline constexpr AppColor success = AppColor::fromHex("#1F9D55");
inline constexpr AppColor warning = AppColor::fromHex("#E8710A");
inline constexpr AppColor danger = AppColor::fromHex("#E5484D");
inline constexpr AppColor info = AppColor::fromHex("#1D5BFF");
inline constexpr AppColor neutral = AppColor::fromHex("#64748B");
}  // namespace recordTone

// The storage page's kinds of media, its preview share and its full ring.
namespace storageKind {
inline constexpr AppColor image = AppColor::fromHex("#1D5BFF");
inline constexpr AppColor video = AppColor::fromHex("#C2255C");
inline constexpr AppColor file = AppColor::fromHex("#D9480F");
inline constexpr AppColor audio = AppColor::fromHex("#0E8A73");
inline constexpr AppColor preview = AppColor::fromHex("#9AA6B8");
inline constexpr AppColor full = AppColor::fromHex("#C01C28");
}  // namespace storageKind

// The colours a rich-text editor offers for text and for highlighting, in the order shown.
// The colours a new project may take, in the create-project form's order.
inline constexpr std::array<AppColor, 10> projectChoices{
    AppColor::fromHex("#3498DB"), AppColor::fromHex("#1D5BFF"), AppColor::fromHex("#7C5CFF"),
    AppColor::fromHex("#16A34A"), AppColor::fromHex("#0E8A73"), AppColor::fromHex("#F59E0B"),
    AppColor::fromHex("#E8710A"), AppColor::fromHex("#E5484D"), AppColor::fromHex("#DB2777"),
    AppColor::fromHex("#64748B")};

namespace richTextSwatch {
inline constexpr std::array<AppColor, 12> text{
    AppColor::fromHex("#111827"), AppColor::fromHex("#4B5563"), AppColor::fromHex("#9CA3AF"),
    AppColor::fromHex("#DC2626"), AppColor::fromHex("#EA580C"), AppColor::fromHex("#CA8A04"),
    AppColor::fromHex("#16A34A"), AppColor::fromHex("#0D9488"), AppColor::fromHex("#2563EB"),
    AppColor::fromHex("#7C3AED"), AppColor::fromHex("#DB2777"), AppColor::fromHex("#FFFFFF")};
inline constexpr std::array<AppColor, 12> highlight{
    AppColor::fromHex("#FEF08A"), AppColor::fromHex("#FDE68A"), AppColor::fromHex("#FED7AA"),
    AppColor::fromHex("#FECACA"), AppColor::fromHex("#FBCFE8"), AppColor::fromHex("#E9D5FF"),
    AppColor::fromHex("#BFDBFE"), AppColor::fromHex("#A5F3FC"), AppColor::fromHex("#BBF7D0"),
    AppColor::fromHex("#D9F99D"), AppColor::fromHex("#E5E7EB"), AppColor::fromHex("#111827")};
}  // namespace richTextSwatch

// The colours of a seeded landscape.
struct SceneColours {
  std::array<AppColor, 3> skyColors;    // top to horizon
  std::array<AppColor, 4> ridgeColors;  // far to near
  std::array<AppColor, 2> waterColors;  // horizon to bottom
  AppColor glowColor;                   // halo of the sun or moon
};

// The landscapes of the four scenes and the colours every scene shares.
namespace scene {
inline constexpr SceneColours suong{
    {AppColor::fromHex("#D5E6F5"), AppColor::fromHex("#E8F1FA"), AppColor::fromHex("#F5F9FD")},
    {AppColor::fromHex("#CDDDEC"), AppColor::fromHex("#B4CCE1"), AppColor::fromHex("#99B7D2"),
     AppColor::fromHex("#7E9FBF")},
    {AppColor::fromHex("#E4EEF7"), AppColor::fromHex("#CADDEE")},
    AppColor::fromHex("#FFFFFF")};
inline constexpr SceneColours lua{
    {AppColor::fromHex("#EFDDBD"), AppColor::fromHex("#F7ECD8"), AppColor::fromHex("#FBF6EC")},
    {AppColor::fromHex("#E5D3B3"), AppColor::fromHex("#D5BE98"), AppColor::fromHex("#C2A67F"),
     AppColor::fromHex("#A98C66")},
    {AppColor::fromHex("#F3E7D1"), AppColor::fromHex("#E4D1B0")},
    AppColor::fromHex("#FFE2A6")};
inline constexpr SceneColours sen{
    {AppColor::fromHex("#F2CBD6"), AppColor::fromHex("#F8E2E7"), AppColor::fromHex("#FCF2EF")},
    {AppColor::fromHex("#E9C9D3"), AppColor::fromHex("#D9AEBE"), AppColor::fromHex("#C594A9"),
     AppColor::fromHex("#AA7A92")},
    {AppColor::fromHex("#F7E1E6"), AppColor::fromHex("#E9C6D1")},
    AppColor::fromHex("#FFD4BC")};
inline constexpr SceneColours dem{
    {AppColor::fromHex("#0A1430"), AppColor::fromHex("#15275A"), AppColor::fromHex("#2A4079")},
    {AppColor::fromHex("#233668"), AppColor::fromHex("#1B2C58"), AppColor::fromHex("#142247"),
     AppColor::fromHex("#0E1838")},
    {AppColor::fromHex("#1C2E60"), AppColor::fromHex("#0B1532")},
    AppColor::fromHex("#DDE6FF")};
inline constexpr AppColor moonlight = AppColor::fromHex("#F4F1E1");
inline constexpr AppColor nightMist = AppColor::fromHex("#8FA6D8");
inline constexpr AppColor nightGlint = AppColor::fromHex("#B9C8F0");
inline constexpr AppColor dayHull = AppColor::fromHex("#4A5A70");
inline constexpr AppColor nightHull = AppColor::fromHex("#070D20");
inline constexpr AppColor daySail = AppColor::fromHex("#B8462E");
inline constexpr AppColor nightSail = AppColor::fromHex("#0B1430");
inline constexpr AppColor bird = AppColor::fromHex("#3E4C60");
// The veil of dark themes, of the night scene and of an own photo in a dark theme.
inline constexpr AppColor darkVeil = AppColor::fromHex("#0E1521");
}  // namespace scene
// The log viewer's colours, the same in both themes: warning lines and the category chips.
namespace logColour {
inline constexpr AppColor warning = AppColor::fromHex("#8A5A00");
inline constexpr AppColor socket = AppColor::fromHex("#0EA5E9");
inline constexpr AppColor sync = AppColor::fromHex("#2563EB");
inline constexpr AppColor intent = AppColor::fromHex("#7C3AED");
inline constexpr AppColor media = AppColor::fromHex("#DB2777");
inline constexpr AppColor sales = AppColor::fromHex("#EA580C");
inline constexpr AppColor log = AppColor::fromHex("#94A3B8");
}  // namespace logColour
// The accents of the sales screens, the same in both themes.
namespace salesColour {
// The warehouse's export slips: the log viewer's colour of the sales lines.
inline constexpr AppColor exportSlips = logColour::sales;
}  // namespace salesColour


// Marks widget's subtree as themed with brightness, whatever the application theme (the sign-in
// screen in the late night). The application sheet carries the rules for such subtrees.
void setThemeScope(Gtk::Widget& widget, Brightness brightness);

namespace detail {
// Set by the theme installer: the brightness of the application theme in force.
void setInstalledBrightness(Brightness brightness);
bool hasInstalledTheme();
}  // namespace detail

}  // namespace qv::ui
