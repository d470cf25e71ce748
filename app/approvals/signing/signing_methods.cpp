// The small views the signing screens share: method looks, certificate rows, the bridge and token
// line, stat tiles, section cards and info rows.
#include <gtkmm/label.h>

#include <cmath>

#include "app/approvals/signing/signing_certificate.h"
#include "app/core/core_desktop_clipboard.h"
#include "app/core/core_text_trim.h"
#include "app/core/core_translate.h"
#include "app/ui_kit/ui_kit_palette_signing.h"
#include "app/ui_kit/ui_kit_dialogs.h"
#include "app/ui_kit/ui_kit_hover.h"
#include "app/ui_kit/ui_kit_icons_documents.h"
#include "app/ui_kit/ui_kit_icons_signing.h"
#include "app/ui_kit/ui_kit_painted_box.h"
#include "app/ui_kit/ui_kit_text.h"

namespace qv::signing {

namespace {

const ui::AppColor& kRowBlue = ui::signingColour::pfx;
const ui::AppColor& kViolet = ui::signingColour::remoteCa;
const ui::AppColor& kChecking = ui::signingColour::checking;

// A square of side px in the colour at 10 % holding the glyph in the colour.
Gtk::Widget* glyphTile(char32_t glyph, const ui::AppColor& colour, int side) {
  auto* tile = Gtk::make_managed<ui::PaintedBox>(Gtk::ORIENTATION_VERTICAL, 0, ui::tintedLook(colour, 0.10, 8));
  tile->set_size_request(side, side);
  tile->set_valign(Gtk::ALIGN_START);
  // The glyph takes half of the tile: 17 px in the 34 px tiles used below.
  auto* icon = ui::makeColouredIcon(glyph, side * 0.5, colour);
  icon->set_halign(Gtk::ALIGN_CENTER);
  icon->set_valign(Gtk::ALIGN_CENTER);
  tile->content().set_halign(Gtk::ALIGN_CENTER);
  tile->content().set_valign(Gtk::ALIGN_CENTER);
  tile->content().pack_start(*icon, true, true);
  return tile;
}

}  // namespace

SigningMethodStyle signingMethodStyle(const std::string& method) {
  if (method == kMethodUsbToken) return {"USB Token", ui::status::warning, ui::glyph::usbToken};
  if (method == kMethodPfx) return {core::translateText("Chứng thư PFX (máy chủ)"), kRowBlue, ui::glyph::lock};
  if (method == kMethodRemoteCa) return {core::translateText("CA từ xa / HSM"), kViolet, ui::glyph::remoteCa};
  // An unknown method shows its raw name in neutral colours, so a certificate with such a method
  // still gets a readable row.
  return {method, ui::status::neutral, ui::glyph::signature};
}

Gtk::Widget* buildStatusTagChip(const std::string& text, const ui::AppColor& colour) {
  auto* chip = Gtk::make_managed<ui::PaintedBox>(Gtk::ORIENTATION_HORIZONTAL, 0, ui::tintedLook(colour, 0.10, 5),
                                                 ui::Padding{6, 2, 6, 2});
  // Keeps the chip at its own height; by default it would stretch to the height of the row around
  // it.
  chip->set_valign(Gtk::ALIGN_CENTER);
  chip->content().pack_start(*ui::makeColouredText(text, 10.5, 600, colour), false, false);
  return chip;
}

// Builds tile, texts and mark from left to right. Without onTap the result is the painted row
// itself; with it, the row sits inside a hover region that acts as a button. An expired
// certificate is only marked and dimmed here, so a caller who wants it not to be chosen must pass
// no onTap.
Gtk::Widget* buildCertificateRow(const SigningCertificate& certificate, bool selected, std::function<void()> onTap) {
  const SigningMethodStyle style = signingMethodStyle(certificate.method);
  auto* row = Gtk::make_managed<ui::PaintedBox>(
      Gtk::ORIENTATION_HORIZONTAL, 10,
      [selected](const ui::AppPalette& palette) {
        // The look keeps its own copy of selected, and the mark at the end is chosen once while
        // building, so a changed selection needs a new row.
        ui::BoxDecoration look;
        look.fill = selected ? kRowBlue.withOpacity(0.05) : ui::status::clear;
        look.border = selected ? kRowBlue : palette.border;
        look.borderWidth = selected ? 1.4 : 1;
        look.radius = 10;
        return look;
      },
      ui::Padding{10, 9, 12, 9});
  row->content().pack_start(*glyphTile(style.icon, style.colour, 34), false, false);

  auto* middle = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 3);
  auto* first = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 6);
  // Start-aligned: a row without a chip gives its name the whole line.
  auto* name = ui::makeWrappedText(certificate.name, 13.5, 600, "", 2);
  name->set_xalign(0);
  first->pack_start(*name, false, true);
  if (certificate.isDefault) first->pack_start(*buildStatusTagChip("Mặc định", ui::status::success), false, false);
  if (certificate.isExpired) {
    first->pack_start(*buildStatusTagChip(core::translateText("Hết hạn"), ui::status::alert), false, false);
  }
  middle->pack_start(*first, false, false);
  // The method's label always comes first and the subject follows only when there is one: "USB
  // Token · CN=Demo", or just "USB Token".
  std::string second = style.label;
  if (!certificate.certSubject.empty()) second += " · " + certificate.certSubject;
  auto* detail = ui::makeWrappedText(second, 11.5, 400, "qv-fg-muted", 2);
  detail->set_xalign(0);
  middle->pack_start(*detail, false, false);
  row->content().pack_start(*middle, true, true);

  auto* mark = selected ? ui::makeColouredIcon(ui::glyph::checkCircle, 20, kRowBlue)
                        : ui::makeIcon(ui::glyph::emptyMark, 20, "qv-fg-muted");
  mark->set_valign(Gtk::ALIGN_CENTER);
  row->content().pack_start(*mark, false, false);
  // Set on the whole row, so tile, texts, chips and mark fade together.
  if (certificate.isExpired) row->set_opacity(0.55);

  // The accessible name goes on the outermost widget: the row when it is passive, otherwise the
  // region, which gets it in its constructor. The test must come before onTap is moved away.
  if (!onTap) {
    setAccessible(*row, certificate.name);
    return row;
  }
  auto* region = Gtk::make_managed<ui::HoverRegion>(certificate.name, AccessibleRole::pushButton, std::move(onTap));
  region->add(*row);
  return region;
}

// Takes the cases in order: no check finished yet, token online, bridge not reachable, and last a
// bridge that answers without a token. LocalSigner::status sets online only after reachable, so
// testing online first hides no unreachable bridge.
TokenStatusLook tokenStatusLook(const std::optional<LocalSignerStatus>& status) {
  if (!status) return {core::translateText("Đang kiểm tra USB Token…"), kChecking};
  if (status->online) {
    std::string labels;
    for (const Json& token : status->tokens) {
      // value() throws on anything but an object, so this relies on tokens holding objects only,
      // as LocalSigner::status ensures. A missing label gives null, which is not text, and the
      // token is passed over.
      const std::string label = token.value("label", Json()).is_string() ? token["label"].get<std::string>() : "";
      if (label.empty()) continue;
      if (!labels.empty()) labels += ", ";
      labels += label;
    }
    // Labels "A" and "B" end the line with "token A, B". When no token has a label, trimming
    // removes the space left after "token".
    return {core::trimmedText("Đã kết nối token " + labels), ui::status::success};
  }
  if (!status->reachable) {
    // Uses its own text instead of status->message, since it also tells the user that signing will
    // try to start the program.
    return {core::translateText("Tessavo chưa chạy — app sẽ tự khởi chạy khi ký (nếu đã cài)"), ui::status::alert};
  }
  // The bridge's own message wins here, as it can say why no token is seen; the fixed text serves
  // only when it is empty.
  return {status->message.empty() ? core::translateText("Tessavo đang chạy nhưng chưa thấy token") : status->message,
          ui::status::warning};
}

// Draws one status and does not follow later ones, so the caller builds the line again when the
// status changes.
Gtk::Widget* buildTokenStatusLine(const std::optional<LocalSignerStatus>& status) {
  const TokenStatusLook look = tokenStatusLook(status);
  auto* line = Gtk::make_managed<ui::PaintedBox>(Gtk::ORIENTATION_HORIZONTAL, 8, ui::tintedLook(look.colour, 0.08, 8),
                                                 ui::Padding{10, 7, 10, 7});
  line->set_name("signing-token-status");
  // A radius of 4 on a square of 8 px makes a round dot, filled with the full colour where the
  // line itself has only 8 %.
  auto* dot = Gtk::make_managed<ui::PaintedBox>(Gtk::ORIENTATION_HORIZONTAL, 0, ui::tintedLook(look.colour, 1, 4));
  dot->set_size_request(8, 8);
  dot->set_valign(Gtk::ALIGN_CENTER);
  line->content().pack_start(*dot, false, false);
  auto* text = ui::makeColouredText(look.text, 12.5, 500, look.colour, false);
  text->set_xalign(0);
  text->set_line_wrap(true);
  line->content().pack_start(*text, true, true);
  // The text is the accessible name too, so the state does not depend on seeing the dot's colour.
  setAccessible(*line, look.text, AccessibleRole::statusBar);
  return line;
}

Gtk::Widget* buildSigningStatTile(const std::string& label, const std::string& value, const ui::AppColor& colour,
                                  char32_t icon) {
  auto* tile = Gtk::make_managed<ui::PaintedBox>(Gtk::ORIENTATION_HORIZONTAL, 10, ui::surfaceCardLook(12),
                                                 ui::Padding{12, 12, 12, 12});
  // 170 is the least width and the tile may grow beyond it; -1 leaves the height to the content.
  tile->set_size_request(170, -1);
  tile->content().pack_start(*glyphTile(icon, colour, 34), false, false);
  auto* texts = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 1);
  auto* big = ui::makeText(value, 20, 700);
  big->set_xalign(0);
  texts->pack_start(*big, false, false);
  auto* small = ui::makeText(label, 11.5, 400, "qv-fg-muted");
  small->set_xalign(0);
  // A long label is cut with an ellipsis; otherwise its full width would set the least width of
  // the tile.
  small->set_ellipsize(Pango::ELLIPSIZE_END);
  texts->pack_start(*small, false, false);
  tile->content().pack_start(*texts, true, true);
  // Number and caption are read out as one phrase with the caption first, such as "label: 12",
  // though the number stands on top on screen.
  setAccessible(*tile, label + ": " + value);
  return tile;
}

Gtk::Widget* buildSigningSectionCard(const std::string& title, char32_t icon, Gtk::Widget* body, Gtk::Widget* trailing) {
  auto* card = Gtk::make_managed<ui::PaintedBox>(Gtk::ORIENTATION_VERTICAL, 12, ui::surfaceCardLook(12),
                                                 ui::Padding{16, 14, 16, 16});
  auto* header = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  header->pack_start(*ui::makeIcon(icon, 17, "qv-fg-muted"), false, false);
  auto* heading = ui::makeText(title, 14, 700);
  heading->set_xalign(0);
  heading->set_ellipsize(Pango::ELLIPSIZE_END);
  setAccessible(*heading, title, AccessibleRole::heading);
  // The heading takes all the width left over, which pushes trailing to the right edge. Being
  // ellipsized, it is also the part that gives way in a narrow card.
  header->pack_start(*heading, true, true);
  if (trailing) header->pack_end(*trailing, false, false);
  card->content().pack_start(*header, false, false);
  // body and trailing may both be null; the card then has just its header, or a header without an
  // end part.
  if (body) card->content().pack_start(*body, false, true);
  return card;
}

Gtk::Widget* buildInfoCopyRow(char32_t icon, const std::string& label, const std::string& value, bool copyable) {
  auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  row->set_border_width(4);
  row->pack_start(*ui::makeIcon(icon, 14, "qv-fg-muted"), false, false);
  auto* caption = ui::makeText(label, 12, 400, "qv-fg-muted");
  caption->set_xalign(0);
  // A common least width for the captions lets the values of rows stacked above each other start
  // at the same place.
  caption->set_size_request(74, -1);
  caption->set_ellipsize(Pango::ELLIPSIZE_END);
  row->pack_start(*caption, false, false);
  auto* shown = ui::makeText(value, 12.5, 500);
  shown->set_xalign(0);
  shown->set_ellipsize(Pango::ELLIPSIZE_END);
  row->pack_start(*shown, true, true);
  // A row that cannot be copied is returned bare, without hover or button role.
  if (!copyable) return row;
  // The row is a child of the region that owns this callback, so the plain pointer holds for as
  // long as a tap can come. value is the full text, even where the row shows it cut off.
  auto* region = Gtk::make_managed<ui::HoverRegion>(label, AccessibleRole::pushButton, [row, label, value] {
    core::writeClipboardText(value);
    ui::showSnack(*row, core::translateText("Đã chép {label}", {{"label", label}}));
  });
  region->add(*row);
  return region;
}

// Shows a time in the local zone as day/month/year and hour:minute: a text ending in "01:05:00Z"
// reads 08:05 on a machine at UTC+7. The local zone passed to the parser counts only for texts
// that carry no offset of their own.
std::string formatDateTimeOrRaw(const std::string& text) {
  GTimeZone* local = g_time_zone_new_local();
  GDateTime* parsed = g_date_time_new_from_iso8601(text.c_str(), local);
  if (!parsed) {
    // A date and time with a space, no zone: local time.
    std::string spaced = text;
    // Index 10 is the character right after a ten-character date such as YYYY-MM-DD; the size test
    // keeps shorter texts from being read past their end.
    if (spaced.size() > 10 && spaced[10] == ' ') spaced[10] = 'T';
    parsed = g_date_time_new_from_iso8601(spaced.c_str(), local);
  }
  // Released once for both attempts; a parsed time keeps its own reference to the zone it needs.
  g_time_zone_unref(local);
  // Text that is no date, the empty one included, is shown as it came instead of being dropped.
  if (!parsed) return text;
  GDateTime* shown = g_date_time_to_local(parsed);
  gchar* formatted = g_date_time_format(shown, "%d/%m/%Y %H:%M");
  // g_date_time_format can return null, and then the raw text is used; g_free accepts null, so the
  // release below needs no test.
  std::string out = formatted ? formatted : text;
  g_free(formatted);
  g_date_time_unref(shown);
  g_date_time_unref(parsed);
  return out;
}

Gtk::Widget* buildInfoDateRow(const std::string& label, const std::string& value, bool highlighted) {
  auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 0);
  // The box has no spacing, so the two blanks after the label are the gap before the value.
  auto* caption = ui::makeText(label + "  ", 12, 400, "qv-fg-muted");
  row->pack_start(*caption, false, false);
  auto* shown = ui::makeText(formatDateTimeOrRaw(value), 12, 500, highlighted ? "qv-fg-accent" : "");
  shown->set_xalign(0);
  row->pack_start(*shown, false, false);
  return row;
}

}  // namespace qv::signing
