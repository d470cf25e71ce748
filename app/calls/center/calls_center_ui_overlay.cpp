#include "app/calls/center/calls_center_ui_overlay.h"

#include <gtkmm/bin.h>

#include "app/calls/center/calls_center_auto_dial.h"
#include "app/calls/center/calls_center_auto_dial_runner.h"
#include "app/calls/center/calls_center_controller.h"
#include "app/calls/center/calls_center_ui_auto_dial.h"
#include "app/calls/center/calls_center_ui_bridge_panel.h"
#include "app/calls/center/calls_center_ui_pieces.h"
#include "app/calls/center/calls_center_ui_trunk_panel.h"
#include "app/calls/center/calls_center_ui_wrap_up.h"
#include "app/calls/center/calls_center_wrap_up.h"
#include "app/ui_kit/ui_kit_animated_height.h"
#include "app/ui_kit/ui_kit_animation.h"
#include "app/ui_kit/ui_kit_text.h"

namespace qv::calls {
namespace {

// Draws its child shifted down by (1 - t) x 15 % of its height at opacity t; entering runs t to 1,
// leaving to 0 and then destroys the wrapper.
class SlideFade : public Gtk::Bin {
 public:
  SlideFade(Gtk::Widget* child, bool animate) : motion_(*this, [this] { onStep(); }) {
    set_halign(Gtk::ALIGN_END);
    set_valign(Gtk::ALIGN_END);
    add(*child);
    motion_.set(animate ? 0 : 1);
    if (animate) motion_.animateTo(1, SlideFadeSwitch::kDurationMs, ui::Curve::easeOut());
  }
  bool moving() const { return motion_.running(); }
  void leave() {
    leaving_ = true;
    set_sensitive(false);
    motion_.animateTo(0, SlideFadeSwitch::kDurationMs, ui::Curve::easeOut());
  }

 protected:
  bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override {
    Gtk::Widget* child = get_child();
    if (child == nullptr) return false;
    const double t = motion_.value();
    if (t >= 1) return Gtk::Bin::on_draw(cr);
    cr->save();
    cr->translate(0, (1 - t) * 0.15 * get_allocated_height());
    cr->push_group();
    propagate_draw(*child, cr);
    cr->pop_group_to_source();
    cr->paint_with_alpha(t);
    cr->restore();
    return true;
  }

 private:
  void onStep() {
    queue_draw();
    if (leaving_ && !motion_.running()) {
      // Not inside the animation's own step: the wrapper goes on a later turn (the slot is
      // dropped with the wrapper should its parent take it first).
      Glib::signal_idle().connect_once(sigc::mem_fun(*this, &SlideFade::drop));
    }
  }

  void drop() { delete this; }

  ui::Animation motion_;
  bool leaving_ = false;
};

}  // namespace

std::string overlayKeyOf(const CallCenterCall& call) {
  return call.callId + "-" + (call.phase == CallPhase::wrapUp ? "true" : "false");
}

const Holder<std::string> callCenterOverlayKeyProvider{"callCenterOverlayKeyProvider", [](Ref& ref) {
  const auto call = ref.watch(callCenterProvider).currentCall;
  if (call) return overlayKeyOf(*call);
  const AutoDialState dialer = ref.watch(autoDialProvider);
  return std::string(dialer.running && dialer.countdown ? "next" : "none");
}};

SlideFadeSwitch::SlideFadeSwitch() {
  set_name("call-center-overlay-switch");
  set_halign(Gtk::ALIGN_END);
  set_valign(Gtk::ALIGN_END);
}

void SlideFadeSwitch::show(const std::string& key, const std::function<Gtk::Widget*()>& factory) {
  if (shown_ != nullptr && key == key_) return;
  const bool animate = shown_ != nullptr;
  if (auto* old = dynamic_cast<SlideFade*>(shown_)) old->leave();
  key_ = key;
  auto* entering = new SlideFade(factory(), animate);
  Gtk::manage(entering);
  // Both children share the one cell, so the leaving card stays in place above the new one.
  attach(*entering, 0, 0);
  entering->show_all();
  shown_ = entering;
}

bool SlideFadeSwitch::settled() {
  auto* shown = dynamic_cast<SlideFade*>(shown_);
  return shown != nullptr && !shown->moving() && get_children().size() == 1;
}

ActiveCallCard::ActiveCallCard(std::shared_ptr<CallCenterController> controller, std::string key)
    : controller_(std::move(controller)), key_(std::move(key)) {
  set_name("active-call-card");
  set_halign(Gtk::ALIGN_END);
  set_valign(Gtk::ALIGN_END);
}

Gtk::Widget* ActiveCallCard::build() {
  const CallCenterState state = watch(callCenterProvider);
  const AutoDialState dialer = watch(autoDialProvider);
  const DialerSettings settings = watch(dialerSettingsProvider);
  Gtk::Widget& frame = keyedRoot<Gtk::Widget>("frame", [this] {
    // A panel that grows or shrinks (the call-back times, an error) does so over 200 ms.
    auto* resizing = Gtk::make_managed<ui::AnimatedHeight>(200, ui::Curve::easeOut());
    resizing->add(content_);
    return buildCallCardFrame(*resizing);
  });
  // The card leaving after its call went, or moved on to its wrap-up, keeps showing what it showed.
  if (!state.currentCall || overlayKeyOf(*state.currentCall) != key_) return &frame;
  const CallCenterCall& call = *state.currentCall;
  Gtk::Widget* panel = nullptr;
  if (call.phase == CallPhase::wrapUp) {
    if (wrapUp_ == nullptr) wrapUp_ = Gtk::make_managed<WrapUpPanel>(controller_, call);
    std::optional<std::string> next;
    if (dialer.running && dialer.index + 1 < static_cast<int>(dialer.queue.size())) {
      next = ui::translateText("Lưu kết quả → tự gọi {p} sau {delaySec}s",
                               {{"p", memberText(dialer.queue[static_cast<size_t>(dialer.index + 1)], "name").value_or("")},
                                {"delaySec", std::to_string(settings.delaySec)}});
    }
    wrapUp_->update(call, wrapUpDispositions(state), next);
    panel = wrapUp_;
  } else if (call.via) {
    if (bridge_ == nullptr) bridge_ = Gtk::make_managed<PhoneBridgeCallPanel>(controller_);
    bridge_->update(call);
    panel = bridge_;
  } else {
    if (trunk_ == nullptr) trunk_ = Gtk::make_managed<TrunkCallPanel>(controller_);
    trunk_->update(call);
    panel = trunk_;
  }
  if (panel->get_parent() != &content_) {
    // A card keeps one kind of panel for its call; another kind replaces it for good.
    for (Gtk::Widget* child : content_.get_children()) {
      if (child == trunk_) trunk_ = nullptr;
      if (child == bridge_) bridge_ = nullptr;
      if (child == wrapUp_) wrapUp_ = nullptr;
      delete child;
    }
    content_.pack_start(*panel, false, false);
    panel->show_all();
  }
  return &frame;
}

Gtk::Widget* NextAutoCallView::build() {
  return buildCallCardFrame(*Gtk::make_managed<NextAutoCallCard>(watch(autoDialProvider), watch(dialerSettingsProvider),
                                                                  autoDialActionsOf(watch(autoDialRunnerProvider))));
}

CallCenterOverlay::CallCenterOverlay() {
  set_name("call-center-overlay");
  // The card keeps its own 20 px from the right and bottom, so its shadow has room there.
  set_halign(Gtk::ALIGN_END);
  set_valign(Gtk::ALIGN_END);
}

Gtk::Widget* CallCenterOverlay::build() {
  const auto controller = watch(callCenterControllerProvider);
  const std::string key = watch(callCenterOverlayKeyProvider);
  auto& switcher = keyedRoot<SlideFadeSwitch>("switch", [] { return Gtk::make_managed<SlideFadeSwitch>(); });
  switcher.show(key, [&]() -> Gtk::Widget* {
    if (key == "none") return Gtk::make_managed<Gtk::Box>();
    if (key == "next") return Gtk::make_managed<NextAutoCallView>();
    return Gtk::make_managed<ActiveCallCard>(controller, key);
  });
  return &switcher;
}

}  // namespace qv::calls
