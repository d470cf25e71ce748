/*
 * Builds the reading pane of one message: action buttons, subject, sender block, attachment chips
 * and body in one scrolling column. build watches the load of the message id and passes an object
 * answer to buildMessage, which makes its widgets anew on each run, apart from the keyed body.
 * buildMessage also watches the window width, so crossing the limit adds or removes the back
 * button. The buttons act through the composer, the desktop opener or selectedMailMessageProvider
 * and change nothing in the reader directly.
 */
#include <gtkmm/button.h>
#include <gtkmm/drawingarea.h>
#include <gtkmm/label.h>
#include <gtkmm/scrolledwindow.h>
#include <gtkmm/separator.h>

#include <memory>

#include "app/core/core_desktop_open.h"
#include "app/core/core_translate.h"
#include "app/core/core_text_trim.h"
#include "app/documents/mail/mail_body.h"
#include "app/documents/mail/mail_box.h"
#include "app/documents/mail/mail_composer.h"
#include "app/documents/mail/mail_connect.h"
#include "app/documents/mail/mail_reader.h"
#include "app/ui_kit/ui_kit_palette_connect.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_icons_sales.h"
#include "app/ui_kit/ui_kit_palette.h"
#include "app/ui_kit/ui_kit_paint.h"
#include "app/ui_kit/ui_kit_spinner.h"
#include "app/ui_kit/ui_kit_text.h"
#include "app/ui_kit/ui_kit_window_width.h"
#include "app/ui_kit/ui_kit_wrap_row.h"
#include "engine/toolkit/toolkit_accessible.h"
#include "platform/json/platform_json_fields.h"

namespace qv::documents {

using core::translateText;

namespace {

// Gmail's red, the sender avatar's tint.
const ui::AppColor& kAvatarRed = ui::serviceMark::gmailRed;

// Takes a whole character and not a byte, so a name starting with "đ" gives "Đ" instead of a
// broken UTF-8 piece. Without a name the avatar shows "?".
std::string firstCharacterUpper(const std::string& text) {
  if (text.empty()) return "?";
  const Glib::ustring chars(text);
  return Glib::ustring(1, chars[0]).uppercase();
}

// The draw handler keeps its own copy of the initial, since it runs long after this function has
// returned.
Gtk::Widget* senderAvatar(const std::string& initial) {
  auto* avatar = Gtk::make_managed<Gtk::DrawingArea>();
  avatar->set_size_request(32, 32);
  avatar->set_valign(Gtk::ALIGN_START);
  avatar->signal_draw().connect([avatar, initial](const Cairo::RefPtr<Cairo::Context>& cr) {
    ui::setSource(cr, kAvatarRed.withOpacity(0.15));
    // Centre 16 and radius 16 fill the requested 32 pixel square exactly; another size needs these
    // numbers and the text origin below changed with it.
    cr->arc(16, 16, 16, 0, 2 * G_PI);
    cr->fill();
    auto layout = avatar->create_pango_layout(initial);
    Pango::FontDescription font("Montserrat Bold");
    // An absolute size is in device units scaled by PANGO_SCALE, so the letter is 13 pixels high
    // in font size whatever the screen's point setting.
    font.set_absolute_size(13 * PANGO_SCALE);
    layout->set_font_description(font);
    int w = 0, h = 0;
    layout->get_pixel_size(w, h);
    ui::setSource(cr, kAvatarRed);
    // Centres the measured text on the circle: a letter 12 wide and 16 high starts at (10, 8).
    cr->move_to(16 - w / 2.0, 16 - h / 2.0);
    layout->show_in_cairo_context(cr);
    return true;
  });
  return avatar;
}

// The name identifies the widget, while the tooltip is the translated text the user sees. run is
// moved into the signal connection, so what it captures lives as long as that connection.
Gtk::Button* actionButton(char32_t glyph, const std::string& tooltip, const std::string& name, std::function<void()> run) {
  auto* button = ui::makeIconButton(glyph, 18, tooltip);
  button->set_name(name);
  button->set_tooltip_text(tooltip);
  button->set_valign(Gtk::ALIGN_START);
  button->signal_clicked().connect(std::move(run));
  return button;
}

}  // namespace

// The back button shows in windows narrower than this, where the reader stands alone.
constexpr int kReaderBackBelowWindowWidth = 900;

MailReader::MailReader(Json account, std::string messageId)
    : account_(std::move(account)),
      messageId_(std::move(messageId)),
      wide_(std::make_unique<ui::WindowWidthWatch>(*this, kReaderBackBelowWindowWidth)) {
  set_name("mail-reader");
  set_hexpand(true);
  set_vexpand(true);
}

// Defined here and not in the header, where WindowWidthWatch is only declared: deleting it through
// the unique_ptr needs the full type.
MailReader::~MailReader() = default;

// The answer is tested first, so a message that is already there stays on screen even when loading
// or error is set as well. An answer that is not an object falls through to the later cases, and
// with neither loading nor error the pane is an empty box.
Gtk::Widget* MailReader::build() {
  const server::AnswerLoad load = watch(mailMessageProvider(messageId_));
  if (load.answer && load.answer->is_object()) return buildMessage(*load.answer);
  if (load.loading) return ui::buildCentredSpinner(20);
  if (load.error) return buildCenteredNotice(ui::glyph::errorMark, translateText("Không mở được thư"), *load.error);
  return Gtk::make_managed<Gtk::Box>();
}

Gtk::Widget* MailReader::buildMessage(const Json& message) {
  Scope& s = scope();
  const bool wide = watch(wide_->atLeast());
  const std::string accountEmail = jsonTextForm(account_.value("email", Json()));
  auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  column->set_margin_start(22);
  column->set_margin_end(22);
  column->set_margin_top(16);
  column->set_margin_bottom(28);

  auto* actions = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 4);
  // Going back just clears the chosen message id; the reader does not remove itself.
  if (!wide) {
    actions->pack_start(*actionButton(ui::glyph::back, translateText("Quay lại"), "mail-reader-back",
                                      [&s] { s.set(selectedMailMessageProvider, std::nullopt); }),
                        false, false);
  }
  std::string subject = decodeHtmlEntities(jsonTextForm(message.value("subject", Json())));
  // Trimming is only for the test, so a subject of blanks gets the placeholder while other
  // subjects keep their spacing.
  if (core::trimmedText(subject).empty()) subject = translateText("(không tiêu đề)");
  auto* title = ui::makeText(subject, 17, 600, "qv-fg-text", false);
  ui::setLineHeight(*title, 1.35);
  title->set_line_wrap(true);
  // Lets a long word without spaces break in the middle. The page has no horizontal scrolling, so
  // such a word would otherwise set its minimum width.
  title->set_line_wrap_mode(Pango::WRAP_WORD_CHAR);
  title->set_selectable(true);
  title->set_xalign(0);
  title->set_name("mail-reader-subject");
  actions->pack_start(*title, true, true);
  // The composer callbacks below copy account and message, because message refers to a local of
  // build that is gone by the time of a click. self and s are held by pointer and reference and
  // have to outlive the buttons.
  Gtk::Widget* self = this;
  Json account = account_;
  actions->pack_start(*actionButton(ui::glyph::reply, translateText("Trả lời"), "mail-reply",
                                    [self, &s, account, message] {
                                      showMailComposer(*self, s, account, MailComposeMode::reply, message);
                                    }),
                      false, false);
  if (offersReplyAll(message, accountEmail)) {
    actions->pack_start(*actionButton(ui::glyph::quickReply, translateText("Trả lời tất cả"), "mail-reply-all",
                                      [self, &s, account, message] {
                                        showMailComposer(*self, s, account, MailComposeMode::replyAll, message);
                                      }),
                        false, false);
  }
  actions->pack_start(*actionButton(ui::glyph::forward, translateText("Chuyển tiếp"), "mail-forward",
                                    [self, &s, account, message] {
                                      showMailComposer(*self, s, account, MailComposeMode::forward, message);
                                    }),
                      false, false);
  if (!isInternalMailbox(account_)) {
    // The web page is opened by thread; a message without a thread id uses its own id instead. A
    // thread "18c" gives the path "/#all/18c" for this account's e-mail.
    std::string thread = jsonTextForm(message.value("thread_id", Json()));
    if (thread.empty()) thread = jsonTextForm(message.value("message_id", Json()));
    const std::string address = gmailWebAddress(accountEmail, "/#all/" + thread);
    actions->pack_start(*actionButton(ui::glyph::openOnWeb, translateText("Mở trên Gmail"), "mail-open-web",
                                      [address] { core::openExternally(address, [](const std::string&) {}); }),
                        false, false);
  }
  column->pack_start(*actions, false, false);

  auto* sender = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 10);
  sender->set_margin_top(10);
  // The e-mail stands in for a missing name in the avatar only; the name label below shows
  // "from_name" as it is.
  std::string initialFrom = jsonTextForm(message.value("from_name", Json()));
  if (initialFrom.empty()) initialFrom = jsonTextForm(message.value("from_email", Json()));
  sender->pack_start(*senderAvatar(firstCharacterUpper(initialFrom)), false, false);
  auto* who = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
  auto* name = ui::makeText(jsonTextForm(message.value("from_name", Json())), 13, 600, "qv-fg-text", true);
  name->set_xalign(0);
  who->pack_start(*name, false, false);
  auto* email = ui::makeText(jsonTextForm(message.value("from_email", Json())), 12, 400, "qv-fg-muted", true);
  email->set_selectable(true);
  email->set_xalign(0);
  who->pack_start(*email, false, false);
  const std::string copies = formatAddressList(message.value("cc", Json()));
  // The cc part brings its own separator, so it vanishes as a whole when there are no copies: "tới
  // A · cc B" becomes "tới A".
  const std::string recipients =
      translateText("tới {p}{p2}", {{"p", formatAddressList(message.value("to", Json()))},
                                    {"p2", copies.empty() ? std::string() : " · cc " + copies}});
  auto* to = ui::makeText(recipients, 12, 400, "qv-fg-muted", false);
  to->set_line_wrap(true);
  // The limit of two lines works only together with wrapping and ellipsizing, so a long recipient
  // list ends in an ellipsis instead of pushing the message down.
  to->set_lines(2);
  to->set_ellipsize(Pango::ELLIPSIZE_END);
  to->set_xalign(0);
  to->set_name("mail-reader-recipients");
  who->pack_start(*to, false, false);
  sender->pack_start(*who, true, true);
  const std::string when = mailReceivedText(message);
  // A missing or unreadable time adds no label at all, leaving the width to the sender texts.
  if (!when.empty()) {
    auto* time = ui::makeText(when, 12, 400, "qv-fg-muted");
    time->set_valign(Gtk::ALIGN_START);
    time->set_name("mail-reader-time");
    sender->pack_start(*time, false, false);
  }
  column->pack_start(*sender, false, false);

  // Collected before anything is drawn because the caption shows the count. Two maps and a stray
  // text in the list give a count of 2, matching the chips below.
  std::vector<Json> attachments;
  const Json& listed = message.value("attachments", Json());
  if (listed.is_array()) {
    for (const Json& item : listed) {
      if (item.is_object()) attachments.push_back(item);
    }
  }
  if (!attachments.empty()) {
    auto* caption = ui::makeText(translateText("TỆP ĐÍNH KÈM ({length})", {{"length", std::to_string(attachments.size())}}),
                                 10.5, 600, "qv-fg-muted");
    ui::setFont(*caption, 10.5, 600, nullptr, 0.8);
    caption->set_xalign(0);
    caption->set_margin_top(16);
    column->pack_start(*caption, false, false);
    auto* chips = Gtk::make_managed<ui::WrapRow>(8, 8);
    chips->set_margin_top(8);
    std::string messageId = jsonTextForm(message.value("message_id", Json()));
    // Falls back to the id the reader was opened with, so the chips get a message id even when the
    // answer does not repeat it.
    if (messageId.empty()) messageId = messageId_;
    const std::string accountId = accountIdOf(account_);
    for (const Json& attachment : attachments) chips->add(*buildMailAttachmentChip(attachment, accountId, messageId));
    column->pack_start(*chips, false, false);
  }

  auto* divider = Gtk::make_managed<Gtk::Separator>(Gtk::ORIENTATION_HORIZONTAL);
  divider->set_margin_top(16);
  divider->set_margin_bottom(16);
  column->pack_start(*divider, false, false);
  // The body keeps its choice to show pictures while the reader rebuilds for this message.
  auto& body = keyed<MailBodyView>("body", [message] { return Gtk::make_managed<MailBodyView>(message); });
  column->pack_start(body, false, false);

  // Scrolls vertically only, so the column takes the width of the pane and its texts wrap to it.
  auto* scroller = Gtk::make_managed<Gtk::ScrolledWindow>();
  scroller->set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  scroller->add(*column);
  return scroller;
}

}  // namespace qv::documents
