// The application's icons: glyphs addressed by their own code points (U+E001 .. U+E137, the few
// code points of the toolkit's standard icon font, and glyphs named by the icon font's own code
// point), drawn from the Material Design Icons font through one table. A code point keeps one
// meaning everywhere.
#pragma once

#include <string>

namespace Gtk {
class Button;
class Label;
}

namespace qv::ui {

struct AppColor;

// The font family the glyphs are drawn in.
inline constexpr const char* kIconFontFamily = "Material Design Icons";
// The text font of the application.
inline constexpr const char* kTextFontFamily = "Montserrat";

namespace glyph {
inline constexpr char32_t approvals = 0xE002;
inline constexpr char32_t chats = 0xE003;
inline constexpr char32_t notifications = 0xE004;
inline constexpr char32_t tasks = 0xE006;
inline constexpr char32_t addAccount = 0xE00D;
inline constexpr char32_t groups = 0xE00E;
inline constexpr char32_t settings = 0xE024;
inline constexpr char32_t unread = 0xE02C;
inline constexpr char32_t documents = 0xE02D;
inline constexpr char32_t sales = 0xE038;
inline constexpr char32_t callCentre = 0xE039;
inline constexpr char32_t logout = 0xE05B;
inline constexpr char32_t warning = 0xE05D;
inline constexpr char32_t info = 0xE05E;
inline constexpr char32_t close = 0xE062;
inline constexpr char32_t check = 0xE063;
inline constexpr char32_t chevronRight = 0xE065;
inline constexpr char32_t chevronLeft = 0xE066;
inline constexpr char32_t chevronDown = 0xE067;
inline constexpr char32_t chevronUp = 0xE068;
inline constexpr char32_t trash = 0xE071;
inline constexpr char32_t clock = 0xE073;
inline constexpr char32_t wallpaper = 0xE076;
inline constexpr char32_t filter = 0xE07C;
inline constexpr char32_t reconnecting = 0xE07E;
// The "more" of a row or a header: three dots in a line.
inline constexpr char32_t more = 0xE000;
inline constexpr char32_t add = 0xE080;
inline constexpr char32_t minus = 0xE15B;
inline constexpr char32_t copy = 0xE084;
inline constexpr char32_t eye = 0xE086;
inline constexpr char32_t eyeOff = 0xE087;
inline constexpr char32_t lock = 0xE088;
inline constexpr char32_t pin = 0xE089;
inline constexpr char32_t marketing = 0xE09C;
inline constexpr char32_t preview = 0xE09E;
inline constexpr char32_t care = 0xE0A9;
inline constexpr char32_t channels = 0xE0AA;
inline constexpr char32_t quickReply = 0xE0B5;
inline constexpr char32_t sound = 0xE0BA;
inline constexpr char32_t arrowUp = 0xE0BF;
inline constexpr char32_t arrowDown = 0xE0C0;
inline constexpr char32_t enterKey = 0xE0C2;
inline constexpr char32_t themeSystem = 0xE0DE;
inline constexpr char32_t gestures = 0xE0E3;
inline constexpr char32_t symbols = 0xE0E6;
inline constexpr char32_t star = 0xE0E8;
inline constexpr char32_t themeLight = 0xE0E9;
inline constexpr char32_t themeDark = 0xE0EA;
// The interface language's choice, by the icon font's code point.
inline constexpr char32_t language = 0xF05CA;
inline constexpr char32_t storage = 0xE0FC;
inline constexpr char32_t chart = 0xE0FE;
// Glyphs of the local data tables.
inline constexpr char32_t sellCache = 0xE01D;
inline constexpr char32_t productCatalogue = 0xE03B;
inline constexpr char32_t person = 0xE050;
inline constexpr char32_t members = 0xE06B;
inline constexpr char32_t searchIndex = 0xE06C;
inline constexpr char32_t attachment = 0xE075;
inline constexpr char32_t syncMarker = 0xE07A;
inline constexpr char32_t sendQueue = 0xE08B;
inline constexpr char32_t systemTable = 0xE0AC;
// Glyphs of the message cards.
inline constexpr char32_t cardProject = 0xE007;
inline constexpr char32_t cardLead = 0xE00C;
inline constexpr char32_t cardPayment = 0xE016;
inline constexpr char32_t cardDelivery = 0xE019;
inline constexpr char32_t cardTransfer = 0xE01C;
inline constexpr char32_t cardStockCount = 0xE01E;
inline constexpr char32_t cardApproved = 0xE021;
inline constexpr char32_t cardRejected = 0xE022;
inline constexpr char32_t cardBill = 0xE028;
inline constexpr char32_t cardStore = 0xE02A;
inline constexpr char32_t cardAdjusted = 0xE03F;
inline constexpr char32_t cardOrder = 0xE04E;
inline constexpr char32_t cardNote = 0xE054;
inline constexpr char32_t cardChecklist = 0xE064;
inline constexpr char32_t cardSurplus = 0xE06E;
inline constexpr char32_t cardClock = 0xE072;
inline constexpr char32_t cardAddress = 0xE079;
inline constexpr char32_t cardMoney = 0xE07B;
inline constexpr char32_t cardGift = 0xE09D;
// A tag: a conversation's labels and a task's tags.
inline constexpr char32_t label = 0xE0D3;
inline constexpr char32_t cardBullet = 0xE0DD;
// Code points of the toolkit's standard icon font.
inline constexpr char32_t toolkitStopped = 0xF01DC;
inline constexpr char32_t toolkitPinFilled = 0xE4F4;
inline constexpr char32_t toolkitPinOutlined = 0xF2D7;
inline constexpr char32_t toolkitEmoji = 0xF35D;
// Glyphs with no code point of their own, addressed by the icon font's code point.
inline constexpr char32_t server = 0xF048B;
inline constexpr char32_t cardCode = 0xF0071;
inline constexpr char32_t lockFilled = 0xF033E;
inline constexpr char32_t lockOpen = 0xF0FC7;
inline constexpr char32_t qrCode = 0xF0432;
inline constexpr char32_t password = 0xF07F5;
inline constexpr char32_t arrowRight = 0xF0054;
inline constexpr char32_t timeUp = 0xF199F;
inline constexpr char32_t cancel = 0xF073A;
inline constexpr char32_t backspace = 0xF0B5C;
// The log viewer's level marks and actions.
inline constexpr char32_t errorMark = 0xF0CE6;
inline constexpr char32_t warningMark = 0xF002A;
inline constexpr char32_t folderOpen = 0xF0DCF;
inline constexpr char32_t send = 0xF1165;
// Shared links and the upload tile of own pictures.
inline constexpr char32_t link = 0xF0339;
inline constexpr char32_t upload = 0xF0552;
// Marks of the message bubbles.
inline constexpr char32_t delivered = 0xF012D;
inline constexpr char32_t reply = 0xF045A;
// Message actions, call logs and the conversation header.
inline constexpr char32_t back = 0xE069;
inline constexpr char32_t videoCall = 0xE03A;
inline constexpr char32_t phone = 0xE078;
inline constexpr char32_t conversationInfo = 0xE100;
inline constexpr char32_t forward = 0xF0496;
inline constexpr char32_t missedCall = 0xF03FA;
inline constexpr char32_t openFile = 0xF03CC;
inline constexpr char32_t saveAs = 0xF0B8F;
inline constexpr char32_t resend = 0xF0450;
// Pictures and files of the messages.
inline constexpr char32_t imageBroken = 0xF02EE;
inline constexpr char32_t download = 0xF01DA;
inline constexpr char32_t checkCircle = 0xF05E0;
// The composer's picture and capture tools.
inline constexpr char32_t picture = 0xF02E9;
inline constexpr char32_t captureRegion = 0xF019E;
inline constexpr char32_t captureWindow = 0xF0614;
inline constexpr char32_t captureScreen = 0xF0379;
inline constexpr char32_t play = 0xE0B3;
// The location card: its map's pin and its two buttons.
inline constexpr char32_t mapPin = 0xF034E;
inline constexpr char32_t mapView = 0xE034;
inline constexpr char32_t mapDirections = 0xE0C5;
// The conversation info panel.
inline constexpr char32_t edit = 0xE070;
inline constexpr char32_t ownerBadge = 0xE08A;
inline constexpr char32_t cleanUp = 0xE103;
inline constexpr char32_t removeMember = 0xE107;
// The notification list's "mark as unread".
inline constexpr char32_t markUnread = 0xE061;
// The notification groups' glyphs that no other screen draws.
inline constexpr char32_t peopleGroup = 0xE04B;
inline constexpr char32_t finance = 0xE017;
inline constexpr char32_t security = 0xE023;
inline constexpr char32_t news = 0xE0A0;
// The rich editor's dialogs.
inline constexpr char32_t htmlSource = 0xE136;
inline constexpr char32_t findReplace = 0xE137;
inline constexpr char32_t search = 0xF0349;
inline constexpr char32_t replace = 0xF04E1;
// The rich editor's toolbar, blocks and tools.
inline constexpr char32_t richUndo = 0xE0CB;
inline constexpr char32_t richRedo = 0xE109;
inline constexpr char32_t richBold = 0xE0C6;
inline constexpr char32_t richItalic = 0xE0C7;
inline constexpr char32_t richUnderline = 0xE0C8;
inline constexpr char32_t richStrike = 0xE10A;
inline constexpr char32_t richSubscript = 0xE11B;
inline constexpr char32_t richSuperscript = 0xE11C;
inline constexpr char32_t richInlineCode = 0xE11D;
inline constexpr char32_t richTextColor = 0xE10B;
inline constexpr char32_t richHighlight = 0xE10C;
inline constexpr char32_t richClearFormat = 0xE115;
inline constexpr char32_t richHeading = 0xE11A;
inline constexpr char32_t richAlignLeft = 0xE0C9;
inline constexpr char32_t richAlignCenter = 0xE0CA;
inline constexpr char32_t richAlignRight = 0xE10D;
inline constexpr char32_t richAlignJustify = 0xE10E;
inline constexpr char32_t richBullets = 0xE091;
inline constexpr char32_t richNumbers = 0xE10F;
inline constexpr char32_t richChecklist = 0xE110;
inline constexpr char32_t richOutdent = 0xE112;
inline constexpr char32_t richIndent = 0xE111;
inline constexpr char32_t richQuote = 0xE113;
inline constexpr char32_t richCodeBlock = 0xE0D1;
inline constexpr char32_t richLink = 0xE08D;
inline constexpr char32_t richImage = 0xE114;
inline constexpr char32_t richTable = 0xE119;
inline constexpr char32_t richHr = 0xE11E;
inline constexpr char32_t richVariable = 0xE11F;
inline constexpr char32_t richImageLibrary = 0xE131;
inline constexpr char32_t richGallery = 0xE133;
inline constexpr char32_t richVideo = 0xE135;
inline constexpr char32_t richCta = 0xE132;
inline constexpr char32_t richFullscreen = 0xF0293;
inline constexpr char32_t richExitFullscreen = 0xF0294;
inline constexpr char32_t richShortcuts = 0xF097B;
inline constexpr char32_t richArrowUp = 0xF005D;
inline constexpr char32_t richExternal = 0xF03CC;
inline constexpr char32_t richMail = 0xF01F0;
inline constexpr char32_t richChat = 0xF036A;
inline constexpr char32_t richPhone = 0xF0DF0;
inline constexpr char32_t richImageSize = 0xF0C8E;
inline constexpr char32_t richLockRatio = 0xF0341;
inline constexpr char32_t richUnlockRatio = 0xF0FC7;
inline constexpr char32_t richBorders = 0xF00C7;
inline constexpr char32_t richCellColor = 0xF0266;
inline constexpr char32_t richRowAbove = 0xF04F4;
inline constexpr char32_t richRowBelow = 0xF04F3;
inline constexpr char32_t richColLeft = 0xF04ED;
inline constexpr char32_t richColRight = 0xF04EC;
inline constexpr char32_t richDeleteRow = 0xF04F5;
inline constexpr char32_t richDeleteCol = 0xF04EE;
inline constexpr char32_t richDeleteTable = 0xF0A76;
inline constexpr char32_t richMergeCells = 0xF09A6;
inline constexpr char32_t richSplitCell = 0xF142A;
inline constexpr char32_t richAi = 0xF0674;
inline constexpr char32_t richAiWrite = 0xF0CB6;
inline constexpr char32_t richInsertBelow = 0xF0792;
inline constexpr char32_t richRetry = 0xF0450;
inline constexpr char32_t richSeo = 0xF154E;
inline constexpr char32_t richGlobe = 0xF059F;
inline constexpr char32_t richStar = 0xF04D2;
// The request types of the approvals inbox and its KPI mark.
inline constexpr char32_t approvalProposal = 0xE008;
inline constexpr char32_t approvalLeave = 0xE031;
inline constexpr char32_t approvalSalaryAdvance = 0xE04C;
inline constexpr char32_t approvalPayroll = 0xE014;
inline constexpr char32_t approvalCommission = 0xE030;
inline constexpr char32_t approvalOvertime = 0xE04D;
inline constexpr char32_t approvalFuel = 0xE02F;
inline constexpr char32_t approvalRepair = 0xE0A6;
inline constexpr char32_t approvalPartIn = 0xE01B;
inline constexpr char32_t approvalPartOut = 0xE03C;
inline constexpr char32_t approvalKpi = 0xE093;
// Call-centre calls: the call cards' controls, routes and wrap-up.
inline constexpr char32_t callMicrophone = 0xF036C;
inline constexpr char32_t callMicrophoneOff = 0xF036D;
inline constexpr char32_t callHangUp = 0xF03F5;
inline constexpr char32_t callIncoming = 0xF03F7;
inline constexpr char32_t callOutgoing = 0xF03FB;
inline constexpr char32_t callViaComputer = 0xF0322;
inline constexpr char32_t callViaAndroid = 0xF0032;
inline constexpr char32_t callRecordingReceived = 0xF0EC2;
inline constexpr char32_t callbackTime = 0xF0150;
inline constexpr char32_t wrapUpDone = 0xF05E1;
inline constexpr char32_t autoDial = 0xF006A;
inline constexpr char32_t autoDialStop = 0xF04DB;
inline constexpr char32_t autoDialPause = 0xF03E4;
// In-app calls: the panel's controls.
inline constexpr char32_t inCallCamera = 0xF0567;
inline constexpr char32_t inCallCameraOff = 0xF0568;
inline constexpr char32_t inCallShareScreen = 0xF1483;
inline constexpr char32_t inCallRecord = 0xF044A;
inline constexpr char32_t inCallGroup = 0xF0849;
}  // namespace glyph

// The code point in the icon font that draws glyph; a glyph missing from the table draws a
// question-mark circle, so a gap shows instead of an empty box.
char32_t iconFontCodePoint(char32_t glyph);
bool hasIcon(char32_t glyph);
// The UTF-8 text that draws glyph in kIconFontFamily.
std::string iconText(char32_t glyph);
// Pango markup of glyph at sizePx in colour (for labels that mix text and icons).
std::string iconMarkup(char32_t glyph, double sizePx, const AppColor& colour);

// A label drawing glyph at sizePx. Its colour comes from the theme: cssColourClass is one of the
// sheet's colour classes ("qv-fg-muted", "qv-fg-accent" ...); empty keeps the inherited colour.
Gtk::Label* makeIcon(char32_t glyph, double sizePx, const std::string& cssColourClass = {});
// A small button showing glyph in the muted colour, named and hinted by name (already translated).
Gtk::Button* makeIconButton(char32_t glyph, double sizePx, const std::string& name);

}  // namespace qv::ui
