// "Chọn vị trí dấu ký": the pages of the PDF being signed as the server renders them, with the
// stamp box to drag and resize, four corner presets and "Luôn trang cuối". Only "Dùng vị trí này"
// stores the position (under "sign.position") and answers it; every other way out answers none.
#pragma once

#include <gtkmm/drawingarea.h>

#include <functional>
#include <map>
#include <optional>
#include <tuple>
#include <string>
#include <vector>

#include "app/approvals/signing/signing_position.h"
#include "app/ui_kit/ui_kit_dialogs.h"
#include "engine/toolkit/toolkit_idle.h"
#include "engine/toolkit/toolkit_image_cache.h"
#include "engine/toolkit/toolkit_scope.h"
#include "platform/json/platform_json.h"

namespace Gtk {
class Label;
class Spinner;
class Stack;
}  // namespace Gtk

namespace qv::signing {

// The page with the stamp box: drawn to fit, dragged by the box, resized by its red dot.
class StampCanvas : public Gtk::DrawingArea {
 public:
  StampCanvas(std::string signerName, std::function<void(const SignaturePosition&)> edited);
  void show(const SignaturePosition& position, double ratio, ImageCache::Image image, bool loading);
  // The page's rectangle in the canvas for its current size: x, y, width, height.
  struct Rect {
    double x = 0, y = 0, w = 0, h = 0;
  };
  Rect pageRect() const;
  Rect stampRect() const;
  // Runs once after the first frame that drew a page image.
  void onImageDrawn(std::function<void()> fn) { imageDrawn_ = std::move(fn); }

 protected:
  bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override;
  bool on_button_press_event(GdkEventButton* event) override;
  bool on_button_release_event(GdkEventButton* event) override;
  bool on_motion_notify_event(GdkEventMotion* event) override;
  bool on_key_press_event(GdkEventKey* event) override;

 private:
  enum class Drag { none, move, resize };
  Drag hit(double x, double y) const;
  void drawPreview(const Cairo::RefPtr<Cairo::Context>& cr, const Rect& box);
  void setCursor(Drag drag);

  std::string signerName_;
  std::function<void(const SignaturePosition&)> edited_;
  std::function<void()> imageDrawn_;
  SignaturePosition position_;
  double ratio_ = 0.707;
  ImageCache::Image image_;
  Drag drag_ = Drag::none;
  Drag cursor_ = Drag::none;
  double lastX_ = 0, lastY_ = 0;
};

class SignaturePositionPicker : public ui::AnswerDialog<std::optional<SignaturePosition>> {
 public:
  static constexpr int kMaxWidth = 860;
  // pageCountHint: the pages the caller already knows of (0: none); the page to show first is
  // fetched beside "sign_pages" then, instead of after it.
  SignaturePositionPicker(Gtk::Window* parent, Scope& scope, const SignaturePosition& position,
                          std::string signerName, std::string token, Done done, int pageCountHint = 0);
  ~SignaturePositionPicker() override;

  const SignaturePosition& position() const { return position_; }
  int currentPage() const { return currentPage_; }
  // The pages "sign_pages" answered; until it has, the ones the caller knew of.
  int pageCount() const { return pagesAnswered_ ? static_cast<int>(pages_.size()) : pageCountHint_; }
  const std::optional<std::string>& error() const { return error_; }
  StampCanvas& canvas() { return *canvas_; }

  // Shows the window once its controls are made and the first page's picture is on disk (or has
  // failed), or after a short grace when it is slow, so a fast page opens drawn instead of as a
  // blank sheet first.
  void presentWhenReady();

  void goToPage(int page);
  void applyCorner(StampCorner corner);
  void setAlwaysLast(bool on);
  void usePosition();

 private:
  void start();
  void loadPage(int page);
  void refresh();
  void showPage();
  void edited(const SignaturePosition& position);
  void present();
  Gtk::Widget* buildHeader();
  Gtk::Widget* buildControls();

  Scope& scope_;
  std::string token_;
  SignaturePosition position_;
  std::vector<Json> pages_;
  int pageCountHint_ = 0;
  bool pagesAnswered_ = false;
  int currentPage_ = 1;
  // A page without a path is being fetched.
  std::map<int, std::optional<std::string>> pageImages_;
  std::map<int, ImageCache::Image> decoded_;
  std::optional<std::string> error_;
  bool saving_ = false;
  bool focused_ = false;
  // Whether presentWhenReady was called: a page ready during the construction waits for it.
  bool presentAsked_ = false;
  bool presented_ = false;
  bool controlsMade_ = false;
  bool graceOver_ = false;
  sigc::connection grace_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);

  StampCanvas* canvas_ = nullptr;
  Gtk::Stack* stage_ = nullptr;
  Gtk::Label* errorLabel_ = nullptr;
  Gtk::Box* navigation_ = nullptr;
  Gtk::Label* pageLabel_ = nullptr;
  Gtk::Button* previous_ = nullptr;
  Gtk::Button* next_ = nullptr;
  Gtk::Box* controls_ = nullptr;
  Gtk::Spinner* spinner_ = nullptr;
  // The controls are made again on a later turn: a preset's own click may be what changed them.
  IdleCall rebuildControls_;
  // What the controls were made for: several pages, the last-page chip on, a save under way.
  using ControlsKey = std::tuple<bool, bool, bool>;
  std::optional<ControlsKey> builtControls_;
};

// Opens the picker over context's window; done gets the stored position, or none.
SignaturePositionPicker* showPositionPicker(Gtk::Widget& context, Scope& scope, const SignaturePosition& position,
                                            const std::string& signerName, const std::string& token,
                                            std::function<void(std::optional<SignaturePosition>)> done,
                                            int pageCountHint = 0);

}  // namespace qv::signing
