// Handing goods to whoever delivers them: the frame both delivery dialogs share, the row of one
// delivery staff member, and the dialog that assigns (or changes) the staff member of a shipment.
#pragma once

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/label.h>
#include <gtkmm/entry.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/ui_kit/ui_kit_dialogs.h"
#include "app/ui_kit/ui_kit_hover.h"
#include "engine/toolkit/toolkit_scope.h"
#include "platform/json/platform_json.h"

namespace qv::sales {

// The staff entries whose name, a blank and phone hold every word of query, in their order.
std::vector<Json> filterDeliveryStaff(const std::vector<Json>& staff, const std::string& query);
// An entry's "active" as a whole number.
long long activeDeliveries(const Json& person);

// One candidate: avatar, name (with "· đang phụ trách" for the current assignee), phone, how
// many deliveries the person runs now, and the radio mark. A tap runs onTap.
class DeliveryStaffRow : public ui::HoverRegion {
 public:
  DeliveryStaffRow(const Json& person, bool selected, bool current, std::function<void()> onTap);
};

// A modal delivery dialog: header, a body that scrolls, the error line, and the footer with its
// green primary button. Subclasses fill body() again in refresh().
class DeliveryDialogFrame : public ui::AnswerDialog<bool> {
 protected:
  DeliveryDialogFrame(Gtk::Window* parent, Scope& scope, int maxWidth, char32_t glyph, const std::string& title,
                      const std::optional<std::string>& subtitle, std::function<void(const std::string&)> told,
                      Done done);
  ~DeliveryDialogFrame() override;

  virtual void fillBody(Gtk::Box& body) = 0;
  // The rows a search filters, in a box of their own that typing refills without touching the
  // search field itself.
  virtual void fillList(Gtk::Box& list) = 0;
  Gtk::Box* listBox();
  void refreshList();
  virtual std::string primaryLabel() const = 0;
  virtual char32_t glyphOfPrimary() const = 0;
  virtual bool primaryEnabled() const = 0;
  virtual void submit() = 0;
  // Whether the error line shows under the body (once the content is loaded).
  virtual bool showsErrorLine() const = 0;
  void refresh();
  void refreshSoon();
  // The foot's information text, left of the buttons.
  void setFootnote(const std::string& text);
  // The note entry, kept across refreshes, with its hint.
  Gtk::Widget* noteField(const std::string& hint);
  std::string noteText() const;
  // Loads what the dialog shows: onAnswer gets the answer, a failure becomes the error; nothing
  // once the dialog is gone.
  // While nothing is loaded: the failure in red, else a progress ring.
  Gtk::Widget* loadingOrFailure() const;
  // The centred line of a list that shows no row.
  static Gtk::Widget* emptyListNote(const std::string& text);
  void load(const std::string& action, Json parameters, std::function<void(const Json&)> onAnswer);
  // Sends the dialog's change: busy meanwhile; a failure shows its text and leaves the choices;
  // success raises the sales refresh, closes with true and tells toldText(answer) beneath.
  void send(const std::string& action, Json parameters, std::function<std::string(const Json&)> toldText);

  Scope* scope_;
  std::optional<std::string> error_;
  bool busy_ = false;
  Gtk::Box body_;
  // A search field kept across refreshes: typing filters without losing the cursor.
  Gtk::Entry search_;

 private:
  Gtk::Box* root_ = nullptr;
  Gtk::Box* list_ = nullptr;
  void fitContent();
  Gtk::Label* errorLine_ = nullptr;
  Gtk::Label* footnote_ = nullptr;
  Gtk::Button* primary_ = nullptr;
  Gtk::Box* primaryInside_ = nullptr;
  Gtk::Entry note_;
  std::function<void(const std::string&)> told_;
  std::shared_ptr<bool> alive_;
};

class ShipmentStaffDialog : public DeliveryDialogFrame {
 public:
  ShipmentStaffDialog(Gtk::Window* parent, Scope& scope, Json shipment, std::function<void(const std::string&)> told,
                      Done done);
  ~ShipmentStaffDialog() override;

  std::optional<std::string> currentAssignee() const;
  const std::optional<std::vector<Json>>& staff() const { return staff_; }

 protected:
  void fillBody(Gtk::Box& body) override;
  void fillList(Gtk::Box& list) override;
  std::string primaryLabel() const override;
  char32_t glyphOfPrimary() const override;
  bool primaryEnabled() const override;
  void submit() override;
  bool showsErrorLine() const override { return staff_.has_value(); }

 private:
  Json shipment_;
  std::optional<std::vector<Json>> staff_;
  std::optional<std::string> selected_;
};

// Opens ShipmentStaffDialog over from's window; done(true) only after an assignment was made.
void showShipmentStaffDialog(Gtk::Widget& from, Scope& scope, const Json& shipment, std::function<void(bool)> done);

}  // namespace qv::sales
