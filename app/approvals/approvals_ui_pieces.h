// The small views every approval screen is built from: colours of the type table and the tones,
// chips, tiles, captions, hint lines, the summary card, the decision buttons, the dialog frame
// with the type chip and code under its title, and the notice bar.
#pragma once

#include <gtkmm/box.h>
#include <gtkmm/button.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/ui_kit/ui_kit_painted_box.h"
#include "app/ui_kit/ui_kit_palette.h"
#include "app/ui_kit/ui_kit_rich_dialog_frame.h"
#include "platform/json/platform_json.h"

namespace qv::approvals {

using ui::AppColor;

// An opaque 0xRRGGBB of the type table or a fixed tone.
AppColor approvalColour(std::uint32_t rgb);
// White at 10 % in the dark theme, a light slate line in the light one.
AppColor approvalBorderColor(const Gtk::Widget& context);
// The tone's colour; muted for any other word.
AppColor approvalToneColor(const Gtk::Widget& context, const std::string& tone);

// A rounded panel: panelSurfaceColor inside an approvalBorderColor line (filled false: no fill).
ui::PaintedBox* approvalPanel(double radius, ui::Padding padding, bool filled = true,
                              Gtk::Orientation orientation = Gtk::ORIENTATION_VERTICAL, int spacing = 0);

// A rounded fill of colour at opacity, without a border.
ui::PaintedBox* tintedBox(const AppColor& colour, double opacity, double radius, ui::Padding padding = {},
                          Gtk::Orientation orientation = Gtk::ORIENTATION_HORIZONTAL, int spacing = 0);
// A square tile of size px tinted with colour at opacity, holding content centred.
ui::PaintedBox* tintedTile(Gtk::Widget& content, const AppColor& colour, double opacity, int size, double radius);

Gtk::Widget* buildApprovalTypeChip(const std::string& label, const AppColor& colour);
Gtk::Widget* buildApprovalStatusChip(const std::string& label, const AppColor& colour);
Gtk::Widget* buildApprovalMetaChip(char32_t glyph, const std::string& caption, const std::string& value,
                                   std::optional<AppColor> valueColour = std::nullopt, const std::string& extra = {});
Gtk::Widget* buildApprovalFieldTile(const std::string& label, const std::string& value);
Gtk::Widget* buildApprovalStatTile(const Json& figure);
Gtk::Widget* buildApprovalFieldCaption(const std::string& text);
Gtk::Widget* buildApprovalHintLine(const std::string& text, bool error);
// Nothing (null) when not checking and the reason is empty.
Gtk::Widget* buildKpiCheckLine(bool checking, const std::string& reason);
Gtk::Widget* buildSmallSpinner(std::optional<AppColor> colour = std::nullopt);
Gtk::Widget* buildApprovalSectionCaption(const std::string& text);
// A 1 px line in approvalBorderColor.
Gtk::Widget* buildApprovalDivider();
// Title, then "Người gửi" and "Số tiền" when known.
Gtk::Widget* buildApprovalSummaryCard(const Json& item, const std::string& amountText);
// The type chip of the item and its code, for a dialog's title.
Gtk::Widget* buildApprovalTypeLine(const Json& item);

// A decision button: outlined in colour, or filled with white text; content replaces the label
// (a spinner) while its decision runs. Named "approval-<name>".
Gtk::Button* buildDecisionButton(const std::string& name, const std::string& label, const AppColor& colour,
                                 bool filled, std::optional<char32_t> glyph, std::function<void()> onTap,
                                 Gtk::Widget* content = nullptr);

// The frame of the decision dialogs around body: the accent's badge, the title with the item's
// type chip and code below, and a footer whose note stands above the actions below 600 px.
ui::RichDialogFrame* buildApprovalDialogFrame(char32_t glyph, const AppColor& accent, const std::string& title,
                                              const Json& item, Gtk::Widget& body, std::vector<Gtk::Widget*> actions,
                                              int maxWidth, Gtk::Widget* note, std::function<void()> onClose);
// The frame's note: the info glyph and the text in muted type.
Gtk::Widget* buildApprovalNote(const std::string& text);

// A 4 s floating bar 420 px wide in the nearest host; red with error. Nothing without a host.
void showApprovalNotice(Gtk::Widget& context, const std::string& text, bool error = false);

// Opens an attachment's url: a relative one against the account's server, and only http or https.
void openApprovalAttachment(Gtk::Widget& context, const Json& attachment);
// The attachment chips (all when limit is 0).
Gtk::Widget* buildAttachmentChips(const std::vector<Json>& attachments, std::size_t limit, int gap);

}  // namespace qv::approvals
