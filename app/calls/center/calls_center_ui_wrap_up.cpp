/*
 * Collects the outcome, the notes and an optional callback time after a call, and saves them
 * through the controller. update() takes in new data and render() draws everything except the
 * notes field from the members, so a click on a chip changes a member and renders again. While
 * saving_ is set the panel is locked: buttons and notes are insensitive and chip clicks are
 * ignored. A failed save unlocks it and shows the error, with the entries kept.
 */
#include "app/calls/center/calls_center_ui_wrap_up.h"

#include <gtkmm/button.h>
#include <gtkmm/label.h>

#include "app/calls/center/calls_center_controller.h"
#include "app/calls/center/calls_center_ui_pieces.h"
#include "app/calls/center/calls_center_wrap_up.h"
#include "app/core/core_calendar.h"
#include "app/core/core_text_trim.h"
#include "app/ui_kit/ui_kit_filter_chip.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_painted_box.h"
#include "app/ui_kit/ui_kit_spinner.h"
#include "app/ui_kit/ui_kit_text.h"
#include "app/ui_kit/ui_kit_wrap_row.h"
#include "platform/clock/platform_clock.h"

namespace qv::calls {

// Nothing but the notes field has content until the first update(), which supplies the outcomes
// and renders.
WrapUpPanel::WrapUpPanel(std::shared_ptr<CallCenterController> controller, const CallCenterCall& call)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 10),
      controller_(std::move(controller)),
      call_(call),
      dispositionId_(initialOutcome(call)),
      notes_(ui::translateText("Ghi chú cho cuộc gọi (lưu vào lịch sử liên hệ)…"), 2, 4) {
  set_name("wrap-up-panel");
  top_.set_spacing(10);
  bottom_.set_spacing(10);
  notes_.set_name("wrap-up-notes");
  pack_start(top_, false, false);
  // The notes field sits between two boxes that are emptied and refilled. It is never rebuilt
  // itself, so typed text survives each render.
  pack_start(notes_, false, false);
  pack_start(bottom_, false, false);
}

WrapUpPanel::~WrapUpPanel() { *alive_ = false; }

void WrapUpPanel::update(const CallCenterCall& call, const Json& dispositions, std::optional<std::string> nextCallLine) {
  // This must run before call_ is replaced, because it compares the previous report with the new
  // one to decide which outcome stays selected.
  dispositionId_ = outcomeAfterReport(call_, call, dispositionId_);
  call_ = call;
  dispositions_ = dispositions;
  nextCallLine_ = std::move(nextCallLine);
  render();
}

void WrapUpPanel::render() {
  for (Gtk::Widget* child : top_.get_children()) delete child;
  for (Gtk::Widget* child : bottom_.get_children()) delete child;

  auto* header = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 6);
  Gtk::Label* done = ui::makeColouredIcon(ui::glyph::wrapUpDone, 15, ui::status::secure);
  done->set_valign(Gtk::ALIGN_START);
  header->pack_start(*done, false, false);
  Gtk::Label* title = withinCard(ui::makeWrappedText(
      ui::translateText("Kết thúc · {displayName} · {p}",
                        {{"displayName", call_.displayName()}, {"p", wrapUpDurationText(call_)}}),
      12.5, 400, "qv-fg-muted", 2));
  title->set_name("wrap-up-header");
  title->set_xalign(0);
  header->pack_start(*title, true, true);
  top_.pack_start(*header, false, false);

  if (nextCallLine_) {
    auto* line = Gtk::make_managed<ui::PaintedBox>(Gtk::ORIENTATION_HORIZONTAL, 6,
                                                  ui::tintedLook(ui::status::success, 0.08, 8), ui::Padding{10, 6, 10, 6});
    line->content().pack_start(*ui::makeColouredIcon(ui::glyph::autoDial, 13, ui::status::success), false, false);
    Gtk::Label* text = withinCard(ui::makeColouredText(*nextCallLine_, 12, 500, ui::status::success, true));
    text->set_name("wrap-up-next-call");
    line->content().pack_start(*text, true, true);
    top_.pack_start(*line, false, false);
  }

  top_.pack_start(*ui::makeText(ui::translateText("Kết quả cuộc gọi"), 13.5, 500, "qv-fg-text"), false, false);
  auto* chips = Gtk::make_managed<ui::WrapRow>(6, 6);
  chips->set_name("wrap-up-outcomes");
  for (const Json& entry : dispositions_) {
    const std::string id = memberText(entry, "id").value_or("");
    // An entry without a name is shown by its id.
    const std::string name = memberText(entry, "name").value_or(id);
    chips->add(*Gtk::make_managed<ui::FilterToggleChip>(name, id == dispositionId_, [this, id] {
      // The chips are not made insensitive during a save, so the handler itself has to refuse the
      // click.
      if (saving_) return;
      // A chosen callback time is not cleared here. Someone who picks a time, switches to another
      // outcome and then returns to "callback" finds the time still marked.
      dispositionId_ = id;
      render();
    }));
  }
  top_.pack_start(*chips, false, false);

  if (dispositionId_ == "callback") {
    auto* times = Gtk::make_managed<ui::WrapRow>(6, 6);
    times->set_name("wrap-up-callback-times");
    // The choices are computed again from the current time on each render, so the selected one is
    // recognised by its label and not by its time.
    for (const CallbackChoice& choice : callbackChoices(nowMillis(), core::TimeZone::local())) {
      const std::string label = choice.label;
      times->add(*Gtk::make_managed<ui::FilterToggleChip>(
          label, label == callbackLabel_,
          [this, label] {
            if (saving_) return;
            // The time of the choice at the moment of the tap.
            for (const CallbackChoice& now : callbackChoices(nowMillis(), core::TimeZone::local())) {
              if (now.label == label) callbackAt_ = now.at;
            }
            callbackLabel_ = label;
            render();
          },
          ui::glyph::callbackTime));
    }
    top_.pack_start(*times, false, false);
  }

  // The error stands directly above the buttons, below the notes, and remains until the next save
  // starts.
  if (errorText_) {
    Gtk::Label* error = withinCard(ui::makeWrappedText(*errorText_, 12, 400, "qv-fg-danger", 4));
    error->set_name("wrap-up-error");
    error->set_xalign(0);
    bottom_.pack_start(*error, false, false);
  }
  auto* buttons = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  auto* skip = Gtk::make_managed<Gtk::Button>(ui::translateText("Bỏ qua"));
  skip->set_name("wrap-up-skip");
  skip->get_style_context()->add_class("flat");
  skip->set_sensitive(!saving_);
  skip->signal_clicked().connect([this] { controller_->skipWrapUp(); });
  buttons->pack_start(*skip, false, false);
  auto* saveButton = Gtk::make_managed<Gtk::Button>();
  saveButton->set_name("wrap-up-save");
  saveButton->get_style_context()->add_class("qv-filled");
  saveButton->set_size_request(120, 38);
  saveButton->set_sensitive(!saving_);
  // The spinner takes the place of the label inside a button of fixed minimum size, 120 by 38 px,
  // so the row need not shrink while saving.
  if (saving_) {
    saveButton->add(*ui::buildCentredSpinner(16));
  } else {
    saveButton->add(*ui::makeText(ui::translateText("Lưu kết quả"), 13.5, 500));
  }
  saveButton->signal_clicked().connect([this] { save(); });
  buttons->pack_end(*saveButton, false, false);
  bottom_.pack_start(*buttons, false, false);
  notes_.set_sensitive(!saving_);
  show_all();
}

// Locks the panel, clears the old error and draws that state before calling the controller, so an
// answer that came at once would still be drawn last.
void WrapUpPanel::save() {
  if (saving_) return;
  saving_ = true;
  errorText_.reset();
  render();
  // The time is sent only with the "callback" outcome; one left over from an earlier choice is
  // dropped. With "callback" and no time chosen, the controller receives no time.
  const std::optional<std::int64_t> callbackAt = dispositionId_ == "callback" ? callbackAt_ : std::nullopt;
  controller_->saveWrapUp(callbackAt, dispositionId_, core::trimmedText(notes_.text()),
                          [this, alive = alive_](std::optional<std::string> error) {
                            // On success nothing is reset, so the panel stays locked and a second
                            // click cannot save again. Only an error opens it for another try.
                            if (!*alive || !error) return;
                            saving_ = false;
                            errorText_ = *error;
                            render();
                          });
}

}  // namespace qv::calls
