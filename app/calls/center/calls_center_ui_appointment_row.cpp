#include "app/calls/center/calls_center_ui_appointment_row.h"

#include <gtkmm/label.h>

#include <optional>
#include <utility>

#include "app/calls/center/calls_center_appointments.h"
#include "app/calls/center/calls_center_appointments_texts.h"
#include "app/calls/center/calls_center_controller.h"
#include "app/calls/center/calls_center_history_loaders.h"
#include "app/calls/center/calls_center_state.h"
#include "app/calls/center/calls_center_ui_notice.h"
#include "app/ui_kit/ui_kit_avatar.h"
#include "app/ui_kit/ui_kit_wrap_row.h"
#include "app/ui_kit/ui_kit_hover.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_paint.h"
#include "app/ui_kit/ui_kit_painted_box.h"
#include "app/ui_kit/ui_kit_text.h"
#include "engine/toolkit/toolkit_accessible.h"
#include "engine/toolkit/toolkit_lifetime.h"
#include "engine/toolkit/toolkit_scope.h"

namespace qv::calls {
namespace {

using ui::AppColor;
using ui::AppPalette;

constexpr double kCardRadius = 12;
constexpr int kStripWidth = 3;
constexpr std::int64_t kFillMs = 120;
constexpr int kDueColumnWidth = 92;
constexpr double kAvatarSize = 38;
inline constexpr AppColor kProfileViolet = ui::status::variantBadge;

// The card: its fill runs to the calling, hover or card colour; the border and the group's strip
// on top.
class AppointmentCard : public ui::FillBox {
 public:
  AppointmentCard(std::function<AppColor(const AppPalette&)> target, std::optional<AppColor> strip)
      : ui::FillBox(Gtk::ORIENTATION_HORIZONTAL, kCardRadius, kFillMs, std::move(target)), strip_(strip) {
    set_name("appointment-row-card");
  }

 protected:
  bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override {
    ui::FillBox::on_draw(cr);
    const AppPalette& palette = AppPalette::of(*this);
    const double w = get_allocated_width(), h = get_allocated_height();
    cr->save();
    ui::roundedRect(cr, 0, 0, w, h, kCardRadius);
    cr->clip();
    ui::setSource(cr, strip_.value_or(palette.border));
    cr->rectangle(0, 0, kStripWidth, h);
    cr->fill();
    cr->restore();
    ui::roundedRect(cr, 0.5, 0.5, w - 1, h - 1, kCardRadius - 0.5);
    ui::setSource(cr, palette.border);
    cr->set_line_width(1);
    cr->stroke();
    return false;
  }

 private:
  std::optional<AppColor> strip_;
};

std::optional<AppColor> stripColour(const std::string& group) {
  if (group == "overdue") return ui::status::alert;
  if (group == "today") return ui::status::success;
  return std::nullopt;
}

Gtk::Widget* fact(char32_t glyph, const std::string& text) {
  auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 4);
  row->pack_start(*ui::makeIcon(glyph, 12, "qv-fg-muted"), false, false);
  row->pack_start(*ui::makeText(text, 12, 400, "qv-fg-muted"), false, false);
  return row;
}

Gtk::Widget* profileChip() {
  auto* chip = Gtk::make_managed<ui::PaintedBox>(Gtk::ORIENTATION_HORIZONTAL, 0,
                                                 ui::tintedLook(kProfileViolet, 0.12, 6), ui::Padding{6, 1, 6, 1});
  chip->content().pack_start(*ui::makeColouredText(ui::translateText("Từ hồ sơ"), 10.5, 600, kProfileViolet), false,
                             false);
  chip->set_tooltip_text(ui::translateText("Lịch hẹn lấy từ hồ sơ khách hàng (chưa có lịch sử liên hệ)"));
  chip->set_valign(Gtk::ALIGN_CENTER);
  return chip;
}

AppColor dueColour(DueTone tone, const AppPalette& palette) {
  switch (tone) {
    case DueTone::late: return ui::status::alert;
    case DueTone::ahead: return ui::status::success;
    case DueTone::reached: return ui::status::warning;
    case DueTone::later: break;
  }
  return palette.muted;
}

Gtk::Widget* dueColumn(const AppointmentDue& due, const AppPalette& palette) {
  auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 1);
  column->set_name("appointment-due");
  column->set_size_request(kDueColumnWidth, -1);
  column->set_valign(Gtk::ALIGN_CENTER);
  for (Gtk::Label* line : {ui::makeText(due.time, 13.5, 500, "qv-fg-text"), ui::makeText(due.date, 11, 400, "qv-fg-muted"),
                           ui::makeColouredText(due.text, 11, 500, dueColour(due.tone, palette))}) {
    line->set_xalign(1);
    line->set_halign(Gtk::ALIGN_END);
    column->pack_start(*line, false, false);
  }
  column->get_children().back()->set_name("appointment-due-text");
  return column;
}

Gtk::Button* actionIcon(char32_t glyph, const std::string& tooltip, const std::string& name, bool enabled,
                        std::function<void()> action) {
  Gtk::Button* button = ui::makeIconButton(glyph, 17, tooltip);
  button->set_name(name);
  button->set_tooltip_text(tooltip);
  button->set_valign(Gtk::ALIGN_CENTER);
  button->set_sensitive(enabled);
  if (enabled) button->signal_clicked().connect(std::move(action));
  return button;
}

}  // namespace

Gtk::Button* buildGreenCallButton(char32_t glyph, const std::string& label, std::function<void()> action,
                                  int minHeight) {
  auto* button = Gtk::make_managed<Gtk::Button>();
  button->get_style_context()->add_class("qv-filled");
  button->get_style_context()->add_class("qv-filled-success");
  button->set_size_request(-1, minHeight);
  button->set_valign(Gtk::ALIGN_CENTER);
  auto* face = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 6);
  face->set_halign(Gtk::ALIGN_CENTER);
  face->pack_start(*ui::makeColouredIcon(glyph, 15, ui::status::white), false, false);
  face->pack_start(*ui::makeColouredText(label, 13, 500, ui::status::white), false, false);
  button->add(*face);
  setAccessibleName(*button, label);
  button->set_sensitive(static_cast<bool>(action));
  if (action) button->signal_clicked().connect(std::move(action));
  return button;
}

void openAppointmentProfile(Scope& scope, const std::string& digits) {
  scope.set(selectedCallPhoneProvider, digits.empty() ? std::nullopt : std::optional<std::string>(digits));
}

AppointmentRow::AppointmentRow(Scope& scope, Json item, bool calling, std::int64_t nowMillis, bool narrow)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL), scope_(&scope), item_(std::move(item)) {
  set_name("appointment-row");
  const std::string name = memberText(item_, "name").value_or("");
  const std::string group = memberText(item_, "group").value_or("");
  const std::string phone = appointmentPhone(item_);
  const bool hasPhone = !phone.empty();

  auto hovered = std::make_shared<bool>(false);
  auto* card = Gtk::make_managed<AppointmentCard>(
      [calling, hovered](const AppPalette& palette) {
        if (calling) return ui::status::success.withOpacity(0.08);
        return *hovered ? palette.softFill : palette.surface;
      },
      stripColour(group));
  auto* region = Gtk::make_managed<ui::HoverRegion>(name, AccessibleRole::unchanged, [] {});
  region->setOnHoverChanged([card, hovered](bool on) {
    *hovered = on;
    card->refresh();
  });
  region->add(*card);
  pack_start(*region, true, true);

  card->set_spacing(12);
  auto* avatar = Gtk::make_managed<ui::UserAvatar>(name, std::nullopt, std::nullopt, kAvatarSize);
  avatar->set_valign(Gtk::ALIGN_START);
  avatar->set_margin_start(kStripWidth + 11);
  avatar->set_margin_top(12);
  card->pack_start(*avatar, false, false);

  auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 4);
  column->set_margin_top(12);
  column->set_margin_bottom(12);
  column->set_valign(Gtk::ALIGN_CENTER);
  auto* title = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 6);
  Gtk::Label* nameLabel = ui::makeWrappedText(name, 13.5, 500, "qv-fg-text", 2);
  nameLabel->set_name("appointment-name");
  nameLabel->set_xalign(0);
  title->pack_start(*nameLabel, false, true);
  if (memberText(item_, "source").value_or("") == "user") title->pack_start(*profileChip(), false, false);
  if (calling) {
    Gtk::Label* now = ui::makeColouredText(ui::translateText("● Đang gọi"), 11, 500, ui::status::success);
    now->set_name("appointment-calling");
    title->pack_start(*now, false, false);
  }
  column->pack_start(*title, false, false);

  auto* facts = Gtk::make_managed<ui::WrapRow>(12, 2);
  facts->set_name("appointment-facts");
  const std::vector<std::string> factTexts = appointmentFacts(item_);
  const char32_t glyphs[] = {ui::glyph::phone, ui::glyph::cardOrder, ui::glyph::cardMoney};
  for (size_t i = 0; i < factTexts.size() && i < 3; ++i) facts->add(*fact(glyphs[i], factTexts[i]));
  column->pack_start(*facts, false, false);
  if (const auto note = appointmentNoteLine(item_)) {
    Gtk::Label* line = ui::makeWrappedText(*note, 12, 400, "qv-fg-muted", 2);
    line->set_name("appointment-note");
    line->set_xalign(0);
    column->pack_start(*line, false, false);
  }
  card->pack_start(*column, true, true);

  if (const auto due = appointmentDue(item_, nowMillis)) {
    Gtk::Widget* dueShown = dueColumn(*due, AppPalette::of(*this));
    if (narrow) {
      dueShown->set_valign(Gtk::ALIGN_START);
      dueShown->set_margin_top(12);
      dueShown->set_margin_end(12);
    }
    card->pack_start(*dueShown, false, false);
  }

  auto* buttons = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 2);
  buttons->set_margin_end(12);
  buttons->set_valign(Gtk::ALIGN_CENTER);
  Gtk::Button* callButton = buildGreenCallButton(ui::glyph::phone, ui::translateText("Gọi"),
                                                 hasPhone ? std::function<void()>([this] { call(); }) : nullptr);
  callButton->set_name("appointment-call");
  buttons->pack_start(*callButton, false, false);
  Scope* at = scope_;
  buttons->pack_start(*actionIcon(ui::glyph::person, ui::translateText("Hồ sơ & lịch sử cuộc gọi"), "appointment-profile",
                                  hasPhone, [at, phone] { openAppointmentProfile(*at, digitsOnly(phone)); }),
                      false, false);
  const bool hasHistory = !memberText(item_, "history_id").value_or("").empty();
  buttons->pack_start(*actionIcon(ui::glyph::checkCircle,
                                  hasHistory ? ui::translateText("Đánh dấu đã liên hệ xong")
                                             : ui::translateText("Đánh dấu đã liên hệ (xoá ngày hẹn trong hồ sơ)"),
                                  "appointment-done", true, [this] { markDone(); }),
                      false, false);
  if (narrow) {
    buttons->set_halign(Gtk::ALIGN_START);
    buttons->set_margin_top(4);
    column->pack_start(*buttons, false, false);
  } else {
    card->pack_start(*buttons, false, false);
  }
}

void AppointmentRow::call() {
  const std::string customerId = memberText(item_, "customer_id").value_or("");
  auto controller = scope_->read(callCenterControllerProvider);
  controller->dial(appointmentPhone(item_), memberText(item_, "name").value_or(""),
                   customerId.empty() ? std::nullopt : std::optional<std::string>(customerId), item_,
                   whileAlive(*this, [this](std::optional<std::string> error) {
                     if (error) showCallCenterNotice(*this, *error, true);
                   }));
}

void AppointmentRow::markDone() {
  const Json item = item_;
  markAppointmentDone(*scope_, item_, whileAlive(*this, [this, item](std::optional<std::string> error) {
                        showCallCenterNotice(*this, error ? *error : appointmentDoneNotice(item), error.has_value());
                      }));
}

}  // namespace qv::calls
