// Cross-fades between keyed children, and fades one child in (the app uses 260 ms for both).
//
//   auto* root = Gtk::make_managed<qv::CrossFade>(260);
//   root->show("login", [] { return Gtk::make_managed<LoginScreen>(); });
#pragma once

#include <gtkmm/revealer.h>
#include <gtkmm/stack.h>

#include <functional>
#include <string>

namespace qv {

class CrossFade : public Gtk::Stack {
 public:
  explicit CrossFade(int durationMs = 260);

  // Fades to the child under key, made by factory (a new managed widget) the first time.
  // Showing the current key again does nothing.
  Gtk::Widget& show(const std::string& key, const std::function<Gtk::Widget*()>& factory);
  // The key shown, or empty.
  std::string current() const;
  // When off (the default), children faded out are destroyed once the fade ends, so a screen
  // left behind (the login screen) does not live on; when on they are kept for a later show().
  void setKeepHidden(bool keep) { keepHidden_ = keep; }

 private:
  void dropHidden();

  bool keepHidden_ = false;
  sigc::connection fadeEnded_;
};

// Fades its one child in: hidden until fadeIn(), then revealed over the duration.
class FadeIn : public Gtk::Revealer {
 public:
  explicit FadeIn(int durationMs = 260);
  // Sets the child (a new managed widget), replacing and destroying any previous one; hidden.
  void setChild(Gtk::Widget* child);
  void fadeIn();
  void hideNow();
};

}  // namespace qv
