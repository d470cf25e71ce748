/*
 * Draws the connector's card: a tinted status block, a row of buttons, and one line each for
 * printing and the bridge. build gathers what it watches into one ConnectorCardInputs and leaves
 * most wording and state decisions to the look functions, so this code mainly picks glyphs,
 * colours and layout. The buttons open dialogs or the connector's page, and the refresh icon asks
 * for the signer, connector and release data again through the scope.
 */
#include "app/approvals/connector/connector_card.h"

#include <gtkmm/button.h>
#include <gtkmm/label.h>

#include "app/approvals/connector/connector_base_dialog.h"
#include "app/approvals/connector/connector_card_look.h"
#include "app/approvals/connector/connector_install_dialog.h"
#include "app/approvals/connector/connector_token_settings_dialog.h"
#include "app/approvals/signing/signing_certificate.h"
#include "app/core/core_translate.h"
#include "app/ui_kit/ui_kit_blocks.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_icons_sales.h"
#include "app/ui_kit/ui_kit_icons_signing.h"
#include "app/ui_kit/ui_kit_icons_tasks.h"
#include "app/ui_kit/ui_kit_painted_box.h"
#include "app/ui_kit/ui_kit_text.h"
#include "app/ui_kit/ui_kit_wrap_row.h"
#include "engine/toolkit/toolkit_accessible.h"

namespace qv::connector {

namespace {

using core::translateText;

// Warning and success are fixed colours; muted leaves the switch and is asked of the widget, which
// is why a widget has to be passed in.
ui::AppColor toneColour(LineTone tone, const Gtk::Widget& widget) {
  switch (tone) {
    case LineTone::warning: return ui::status::warning;
    case LineTone::success: return ui::status::success;
    case LineTone::muted: break;
  }
  return ui::mutedTextColor(widget);
}

// One colour from the look serves the background at 0.08, the tile at 0.15, the glyph and the
// title, so the block changes tone as a whole.
Gtk::Widget* statusBlock(const ConnectorStatusLook& look) {
  auto* block = Gtk::make_managed<ui::PaintedBox>(Gtk::ORIENTATION_HORIZONTAL, 12, ui::tintedLook(look.colour, 0.08, 10),
                                                  ui::Padding{12, 12, 12, 12});
  auto* icon = ui::makeColouredIcon(look.online ? ui::glyph::check : ui::glyph::usbToken, 19, look.colour);
  block->content().pack_start(*roundTile(38, look.colour, 0.15, icon), false, false);
  auto* texts = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 3);
  auto* title = wrappedText(look.title, 13.5, 700, look.colour);
  title->set_name("connector-status-title");
  texts->pack_start(*title, false, false);
  for (const std::string& line : look.details) {
    auto* detail = ui::makeWrappedText(line, 12, 400, "qv-fg-muted", 4);
    detail->set_xalign(0);
    texts->pack_start(*detail, false, false);
  }
  // The warning is drawn only while offline; a look that is online hides it even when the text is
  // set.
  if (!look.online && !look.warning.empty()) texts->pack_start(*wrappedText(look.warning, 12, 500, ui::status::warning), false, false);
  block->content().pack_start(*texts, true, true);
  return block;
}

// Glyph and text take separate colours because the bridge line pairs a green check with muted
// text, while the print line passes one colour for both. The name goes on the label, not on the
// row.
Gtk::Widget* iconLine(char32_t glyph, const ui::AppColor& glyphColour, const std::string& text,
                      const ui::AppColor& textColour, const char* name) {
  auto* line = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  auto* icon = ui::makeColouredIcon(glyph, 15, glyphColour);
  // Keeps the icon beside the first line when the text wraps to several.
  icon->set_valign(Gtk::ALIGN_START);
  line->pack_start(*icon, false, false);
  auto* label = wrappedText(text, 12, 400, textColour);
  label->set_name(name);
  line->pack_start(*label, true, true);
  return line;
}

}  // namespace

ConnectorCard::ConnectorCard() { set_name("connector-card"); }
ConnectorCard::~ConnectorCard() = default;

Gtk::Widget* ConnectorCard::build() {
  ConnectorCardInputs inputs;
  inputs.status = watch(signing::localSignerStatusProvider);
  const signing::LocalSignerLoad settings = watch(signing::localSignerProvider);
  // Without a loaded signer, inputs.settings keeps its default values, and the bridge line below
  // is drawn from those.
  if (settings.signer) inputs.settings = *settings.signer;
  inputs.connector = watch(connectorStateProvider).state;
  inputs.release = watch(connectorReleaseProvider).release;

  auto* body = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 12);
  body->pack_start(*statusBlock(connectorStatusLook(inputs.status)), false, false);

  auto* buttons = Gtk::make_managed<ui::WrapRow>(8, 8);
  // The label and the update flag come from the same decision, so text and glyph agree: download
  // for an update, refresh otherwise. Either way the click opens the same install dialog.
  const ConnectorMainButton main = connectorMainButton(inputs);
  auto* install = ui::buildCompactActionButton(
      main.label, [this] { openConnectorInstallDialog(*this, scope()); }, true,
      main.update ? ui::glyph::download : ui::glyph::refresh);
  install->set_name("connector-install");
  buttons->add(*install);
  auto* settingsButton = ui::buildCompactActionButton(
      translateText("Cấu hình"), [this] { openTokenSettingsDialog(*this, scope()); }, false, ui::glyph::settings);
  settingsButton->set_name("connector-settings");
  buttons->add(*settingsButton);
  // The printers button needs a known connector state that is also running; with no state yet, the
  // row ends after the settings button.
  if (inputs.connector && inputs.connector->running) {
    auto* printers =
        ui::buildCompactActionButton(translateText("Máy in"), [] { openConnectorPage(); }, false, ui::glyph::salesPrint);
    printers->set_name("connector-printers");
    buttons->add(*printers);
  }
  body->pack_start(*buttons, false, false);

  // ready picks the glyph and tone picks the colour, independently of each other.
  const PrintStationLine print = printStationLine(inputs);
  const ui::AppColor printColour = toneColour(print.tone, *this);
  body->pack_start(*iconLine(print.ready ? ui::glyph::check : ui::glyph::salesPrint, printColour, print.text,
                             printColour, "connector-print-line"),
                   false, false);
  const ui::AppColor muted = ui::mutedTextColor(*this);
  // Autostart alone decides the check mark and its colour here; the wording comes from
  // bridgeLineText, which receives all the inputs.
  body->pack_start(*iconLine(inputs.settings.autostart ? ui::glyph::check : ui::glyph::emptyMark,
                             inputs.settings.autostart ? ui::status::success : muted, bridgeLineText(inputs), muted,
                             "connector-bridge-line"),
                   false, false);

  auto* refresh = ui::makeIconButton(ui::glyph::refresh, 16, translateText("Kiểm tra lại"));
  refresh->signal_clicked().connect([this] {
    Scope& here = scope();
    // Adding one gives the counter a new value on every click, so a second click counts as a
    // change too, which setting a fixed value would not. The release has no counter here and is
    // invalidated directly.
    raiseCounter(here, signing::localSignerRefreshProvider);
    raiseCounter(here, connectorStateRefreshProvider);
    here.invalidate(connectorReleaseProvider);
  });
  return signing::buildSigningSectionCard(translateText("USB Token & Máy in"), ui::glyph::usbToken, body, refresh);
}

}  // namespace qv::connector
