// Modal forms and confirmations, the self-closing dialog base, the dialog button row, the password field, message bars,
// the age text, the window classes and the module header and scroll helpers.
#pragma once

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/entry.h>
#include <gtkmm/overlay.h>
#include <gtkmm/scrolledwindow.h>
#include <gtkmm/window.h>
#include <sigc++/connection.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/core/core_enums.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_palette.h"

namespace qv::ui {

// The save of a form: runs, then calls done once with no text on success or the failure text (an
// empty one keeps the form open without a message).
using FormSave = std::function<void(std::function<void(std::optional<std::string> failure)> done)>;
// Builds the form (or side panel); rebuild re-runs the builders after the caller changed values.
using FormBuilder = std::function<Gtk::Widget*(std::function<void()> rebuild)>;

// Makes window a borderless modal dialog in the dialog style, centred over parent when given, on
// the barrier parent paints under it (standOnParent).
void prepareModalWindow(Gtk::Window& window, Gtk::Window* parent);

// A modal window that ends once: the first finish hides it, runs its report and deletes the
// window on a later turn (the finishing call may still be on the window's stack); later calls do
// nothing. Escape, the window's close button and closeWindowsOver its main window dismiss it.
class SelfClosingWindow : public Gtk::Window {
 public:
  bool finished() const { return finished_; }

 protected:
  SelfClosingWindow();
  void finishWith(const std::function<void()>& report);
  // True the first time only: the window counts as finished from then on.
  bool markFinished();
  // What Escape and the close button do.
  virtual void dismiss() = 0;
  bool on_key_press_event(GdkEventKey* event) override;
  bool on_delete_event(GdkEventAny* event) override;

 private:
  bool finished_ = false;
};

// Runs fit on a later turn (not inside the parent's allocation) each time parent is allocated
// again, while dialog is alive and unfinished. Disconnect the connection when dialog goes.
class SelfClosingWindow;
sigc::connection refitWithParent(SelfClosingWindow& dialog, Gtk::Window& parent, std::function<void()> fit);

// A self-closing window that hands done one answer; dismissing it answers noAnswer.
template <class Answer>
class AnswerDialog : public SelfClosingWindow {
 public:
  using Done = std::function<void(Answer)>;

  // Ends the dialog with answer (once).
  void finish(Answer answer) {
    finishWith([this, &answer] {
      Done done = std::move(done_);
      if (done) done(std::move(answer));
    });
  }

 protected:
  AnswerDialog(Done done, Answer noAnswer) : done_(std::move(done)), noAnswer_(std::move(noAnswer)) {}
  void dismiss() override { finish(noAnswer_); }
  // For a destructor: a dialog destroyed from outside before it finished answers noAnswer.
  void answerIfUnfinished() {
    if (!markFinished() || !done_) return;
    Done done = std::move(done_);
    done(noAnswer_);
  }

 private:
  Done done_;
  Answer noAnswer_;
};

// The header band of a dialog: the glyph on its tile, the title with its subtitle when given, and
// the close button that runs onClose.
struct DialogHeader {
  Gtk::Box* band = nullptr;
  Gtk::Button* close = nullptr;
};
DialogHeader buildDialogHeader(char32_t glyph, const std::string& title, const std::optional<std::string>& subtitle,
                               std::function<void()> onClose);

// Every button at the foot of a dialog is this high, filled, outlined or flat alike.
inline constexpr int kDialogButtonHeight = 40;
// Holds button at kDialogButtonHeight, centred in its row rather than stretched to it.
void keepDialogButtonHeight(Gtk::Button& button);
// "Huỷ" at the foot of a dialog: the one flat text button every dialog shows.
Gtk::Button* buildDialogCancelButton(std::function<void()> onCancel);

// The buttons at the foot of a dialog, right-aligned 8 px apart: a flat "Huỷ", then the confirm
// button filled in the accent colour, or red when destructive. content, when given, is shown in
// the confirm button in place of its bare label (a glyph or a spinner beside it); the label still
// names the button. The caller sets the space above and the buttons' sensitivity.
enum class ConfirmStyle { suggested, destructive };
struct DialogButtonRow {
  Gtk::Box* row = nullptr;
  Gtk::Button* cancel = nullptr;
  Gtk::Button* confirm = nullptr;
};
DialogButtonRow buildDialogButtonRow(const std::string& confirmLabel, std::function<void()> onCancel,
                                     std::function<void()> onConfirm, ConfirmStyle style = ConfirmStyle::suggested,
                                     Gtk::Widget* content = nullptr);

struct FormDialogOptions {
  std::optional<std::string> subtitle;
  std::string confirmLabel = "Lưu";
  char32_t confirmGlyph = glyph::check;
  int width = 560;
  std::optional<int> minHeight;
  FormBuilder side;
  FormBuilder extraHeader;
  // While this answers false the confirm button is disabled and a submit does nothing (work the
  // form waits for, such as an upload); read at every rebuild.
  std::function<bool()> confirmEnabled;
};

class FormDialog : public Gtk::Window {
 public:
  FormDialog(Gtk::Window* parent, FormBuilder body, char32_t glyph, FormSave save, std::string title,
             FormDialogOptions options, std::function<void(bool saved)> closed);
  // Saves as the confirm button does; nothing while a save runs.
  void submit();
  bool busy() const { return busy_; }
  const std::optional<std::string>& error() const { return error_; }
  // The tallest the dialog may be for a window height: height - 48 kept within 360 .. 860.
  static int maxHeightFor(int windowHeight);

 protected:
  bool on_key_press_event(GdkEventKey* event) override;
  bool on_delete_event(GdkEventAny* event) override;

 private:
  void rebuild();
  void close(bool saved);

  FormBuilder body_;
  char32_t glyph_;
  FormSave save_;
  std::string title_;
  FormDialogOptions options_;
  std::function<void(bool)> closed_;
  bool busy_ = false;
  bool closing_ = false;
  std::optional<std::string> error_;
  Gtk::Box root_;
  Gtk::Box* footer_ = nullptr;
};

// Opens a form dialog over parent's window; closed(true) after a successful save, else false.
FormDialog* showFormDialog(Gtk::Widget& parent, FormBuilder body, char32_t glyph, FormSave save, std::string title,
                           FormDialogOptions options = {}, std::function<void(bool saved)> closed = {});
// Asks before an action; done(true) only when the confirm button was pressed. The cancel button
// reads cancelLabel when given, else "Huỷ".
Gtk::Window* showConfirmDialog(Gtk::Widget& parent, const std::string& title, const std::string& message,
                               std::function<void(bool confirmed)> done, const std::string& confirmLabel = "Xoá",
                               bool destructive = true, const std::string& cancelLabel = {});

// A labelled password field with a show/hide button; the entry belongs to the caller.
Gtk::Widget* buildSecretField(Gtk::Entry& entry, const std::string& label, const std::string& hint);
// The field's row alone, for a caption of the caller's: the obscured entry (named label) and the
// show/hide button, which only flips what the entry shows.
Gtk::Widget* buildSecretEntryRow(Gtk::Entry& entry, const std::string& label, const std::string& hint);

// Where message bars show: an overlay around a screen.
class MessageBarHost : public Gtk::Overlay {
 public:
  MessageBarHost();
  // The nearest host at or above widget, or none.
  static MessageBarHost* of(Gtk::Widget& widget);
};
// Shows text for 4 s in the nearest host; nothing without a host. The bar, or nullptr.
Gtk::Widget* showSnack(Gtk::Widget& context, const std::string& text);
// What a notice's button does; the bar goes when it is used.
struct NoticeAction {
  std::string label;  // translated
  std::function<void()> run;
};
// Hides the host's visible bars, then shows text for durationMs; a notice with an action stays
// until its action or its close button is used. Nothing without a host; the bar, or nullptr.
Gtk::Widget* showNotice(Gtk::Widget& context, const std::string& text, std::int64_t durationMs = 4000,
                        std::optional<NoticeAction> action = std::nullopt);
// A floating bar 460 px wide (unless told) for 4 s; alert red with error.
Gtk::Widget* showFloatingNotice(Gtk::Widget& context, const std::string& text, bool error = false, int width = 460);

// The age of a moment: "Vừa xong", "{inMinutes} phút", "{inHours} giờ", "{inDays} ngày", then
// "dd/MM" (this year) or "dd/MM/yy"; "" without a moment (or with zero or less, a missing one).
std::string relativeTimeText(std::optional<std::int64_t> epochMs, std::int64_t nowMs);

using qv::core::FormFactor;
FormFactor formFactorForWidth(double width);
// The form factor of the widget's window by its width.
FormFactor formFactorOf(const Gtk::Widget& widget);
bool isPhoneLayout(const Gtk::Widget& widget);

// The header band of module pages: tile, title and subtitle, actions beside (from besideFrom px,
// 640 unless told: wide actions need more) or below.
Gtk::Widget* buildModuleHeader(char32_t glyph, const AppColor& colour, const std::string& title, Gtk::Widget* subtitle,
                               std::vector<Gtk::Widget*> actions, int besideFrom = 640);

// How a horizontal area shows its bar: always, in an 8 px band under the content, or over the
// content's lower edge only while it scrolls, taking no height of its own.
enum class HorizontalBar { always, overContent };
// A horizontally scrolling area as high as its content; a vertical wheel turn scrolls it sideways
// while there is room to move.
Gtk::ScrolledWindow* buildHorizontalScrollArea(Gtk::Widget* content, int padding = 0,
                                               HorizontalBar bar = HorizontalBar::always);
// A vertically scrolling area whose bar stays visible when thumbAlwaysVisible.
Gtk::ScrolledWindow* buildControlledScrollbar(Gtk::Widget* content, bool thumbAlwaysVisible);
// The new horizontal offset for a wheel turn, or none when the turn is left to others.
std::optional<double> wheelToHorizontal(double offset, double lower, double upper, double page, double dx, double dy);

}  // namespace qv::ui
