/*
 * Builds the modal form for one connection and stores it through the AI API's "save" call. The
 * constructor fills the entries from the edited connection or the vendor's info, then setBusy,
 * showAdvanced and refreshModelChips bring the widgets to their first state. A save gathers the
 * entries into a ProviderForm, lets providerSaveParams refuse or shape it, and stays busy until
 * the reply. A passed test finishes the dialog with a notice, while a failed save or test leaves
 * it open with the error. savedId_, savedOnce_ and knownIds_ carry over what the next press needs
 * to edit a stored connection instead of adding a second one.
 */
#include "app/ai/platform/connections/connections_provider_dialog.h"

#include <gtkmm/label.h>
#include <gtkmm/menu.h>
#include <gtkmm/menubutton.h>
#include <gtkmm/menuitem.h>
#include <gtkmm/spinner.h>

#include <variant>

#include "app/ai/platform/connections/connections_provider_rules.h"
#include "app/ai/platform/shared/ai_shared_refresh.h"
#include "app/ai/platform/store/store_job_types.h"
#include "app/core/core_translate.h"
#include "app/server/server_api_client.h"
#include "app/server/server_api_errors.h"
#include "app/session/session_holders.h"
#include "app/ui_kit/ui_kit_filter_chip.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_painted_box.h"
#include "app/ui_kit/ui_kit_rich_controls.h"
#include "app/ui_kit/ui_kit_rich_dialog_frame.h"
#include "app/ui_kit/ui_kit_text.h"
#include "app/ui_kit/ui_kit_wrap_row.h"
#include "engine/toolkit/toolkit_accessible.h"
#include "platform/json/platform_json_fields.h"

namespace qv::ai {

using core::translateText;

namespace {
constexpr int kContentWidth = 460;

// The box and its label are managed, so the container they are packed into owns them. The field is
// passed by reference and may be a member entry, which stays owned by the dialog.
Gtk::Widget* labelledField(const std::string& label, Gtk::Widget& field) {
  auto* box = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 6);
  box->pack_start(*ui::makeText(label, 12.5, 500), false, false);
  box->pack_start(field, false, false);
  return box;
}

// The accessible name is set on the entry itself because the visible label is a separate widget
// that nothing here links to it.
void prepareEntry(Gtk::Entry& entry, const std::string& name, const std::string& text, const std::string& hint) {
  entry.set_text(text);
  entry.set_placeholder_text(hint);
  entry.get_style_context()->add_class("qv-row-entry");
  setAccessible(entry, name, AccessibleRole::textEntry);
}

}  // namespace

ProviderConnectDialog::ProviderConnectDialog(Gtk::Window* parent, Scope& scope, ProviderApp app, Json vendorInfo,
                                             std::optional<Json> connection, Done done)
    : AnswerDialog(std::move(done), std::nullopt),
      scope_(&scope),
      app_(std::move(app)),
      vendorInfo_(std::move(vendorInfo)),
      connection_(std::move(connection)) {
  const bool modelServer = isModelServerVendor(app_.vendor);
  const bool editing = connection_.has_value();
  // An empty object stands in for a new connection, so the reads below take the same path whether
  // the dialog edits or adds.
  const Json edited = connection_.value_or(Json::object());
  showAdvanced_ = modelServer;
  // Taken before any save: newlyListedProviderId later treats an id outside this set as the one
  // just stored. A snapshot taken after the save could already hold that id and hide it.
  if (app_.bootstrap) knownIds_ = providerIds(app_.bootstrap(), app_.vendor);
  ui::prepareModalWindow(*this, parent);
  const std::string title = editing ? "Sửa kết nối " + app_.name : translateText("Kết nối {name}", {{"name", app_.name}});
  setAccessible(*this, title, AccessibleRole::dialog);

  auto* body = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 14);
  body->set_size_request(kContentWidth, -1);
  const std::string name = mapText(edited, "name");
  prepareEntry(name_, translateText("Tên hiển thị"), name.empty() ? app_.name : name, std::string());
  body->pack_start(*labelledField(translateText("Tên hiển thị"), name_), false, false);

  const std::string keyLabel = modelServer ? translateText("API key (nếu máy chủ yêu cầu)") : translateText("API key");
  // The stored key is never put into the field. When editing, the hint shows its mask and says
  // that an empty field keeps it; providerSaveParams then leaves "api_key" out.
  const std::string keyHint = editing ? translateText("Để trống = giữ key ") + mapText(edited, "key_mask")
                                      : mapText(vendorInfo_, "key_hint");
  body->pack_start(*ui::buildSecretField(key_, keyLabel, keyHint), false, false);

  const std::vector<std::string> models = jsonTextList(vendorInfo_, "models");
  std::string model = mapText(edited, "model");
  // Only a new connection starts with the vendor's first suggestion. An edited one without a model
  // keeps the field empty, so opening and saving it does not pick a model unasked.
  if (!editing && model.empty() && !models.empty()) model = models.front();
  prepareEntry(model_, "Model", model, std::string());
  auto* modelRow = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 6);
  modelRow->pack_start(model_, true, true);
  if (!models.empty()) {
    auto* menuButton = Gtk::make_managed<Gtk::MenuButton>();
    menuButton->set_relief(Gtk::RELIEF_NONE);
    menuButton->add(*ui::makeIcon(ui::glyph::chevronDown, 18, "qv-fg-muted"));
    const std::string tip = translateText("Chọn model gợi ý");
    menuButton->set_tooltip_text(tip);
    setAccessible(*menuButton, tip, AccessibleRole::pushButton);
    auto* menu = Gtk::make_managed<Gtk::Menu>();
    for (const std::string& suggested : models) {
      auto* item = Gtk::make_managed<Gtk::MenuItem>(suggested);
      // Changing the text emits the entry's changed signal, connected further down, so the chips
      // follow a choice made in this menu.
      item->signal_activate().connect([this, suggested] { model_.set_text(suggested); });
      menu->append(*item);
    }
    menu->show_all();
    menuButton->set_popup(*menu);
    modelRow->pack_start(*menuButton, false, false);
  }
  auto* modelBox = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 8);
  modelBox->pack_start(*labelledField("Model", *modelRow), false, false);
  chips_ = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 0);
  modelBox->pack_start(*chips_, false, false);
  // Connected after chips_ is created, because the handler uses that pointer at once. The first
  // text was set before this, so the constructor calls refreshModelChips itself at the end.
  model_.signal_changed().connect([this] { refreshModelChips(); });
  body->pack_start(*modelBox, false, false);

  std::string address = mapText(edited, "api_url");
  // The connection's own address wins. The vendor's one fills the field when there is none, and it
  // is the placeholder in both cases.
  if (address.empty()) address = mapText(vendorInfo_, "url");
  prepareEntry(address_, modelServer ? translateText("Địa chỉ máy chủ") : translateText("Địa chỉ API"), address,
               mapText(vendorInfo_, "url"));
  // A model server gets no toggle, since its address is a main field. advancedToggle_ then stays
  // null, which showAdvanced has to check.
  if (!modelServer) {
    advancedToggle_ = Gtk::make_managed<Gtk::Button>();
    advancedToggle_->set_relief(Gtk::RELIEF_NONE);
    advancedToggle_->set_halign(Gtk::ALIGN_START);
    advancedToggle_->signal_clicked().connect([this] { showAdvanced(!showAdvanced_); });
    body->pack_start(*advancedToggle_, false, false);
  }
  addressBox_ = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  addressBox_->pack_start(
      *labelledField(modelServer ? translateText("Địa chỉ máy chủ") : translateText("Địa chỉ API"), address_), false,
      false);
  addressBox_->set_no_show_all(true);
  body->pack_start(*addressBox_, false, false);

  body->pack_start(*ui::makeWrappedText(translateText("Key được lưu trên máy chủ công ty, dùng chung cho cả hệ thống. Sau "
                                                      "khi lưu, Quorvel gọi thử một câu ngắn để kiểm tra."),
                                        11.5, 400, "qv-fg-muted", 4),
                   false, false);
  errorBox_ = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  body->pack_start(*errorBox_, false, false);

  closeButton_ = Gtk::make_managed<Gtk::Button>(translateText("Đóng"));
  closeButton_->set_relief(Gtk::RELIEF_NONE);
  ui::keepDialogButtonHeight(*closeButton_);
  closeButton_->signal_clicked().connect([this] { finish(std::nullopt); });
  // Kept as a member because setBusy replaces the button's content and needs the text again when
  // the call ends.
  primaryLabel_ = editing ? translateText("Lưu & kiểm tra") : translateText("Kết nối");
  primary_ = Gtk::make_managed<Gtk::Button>();
  primary_->get_style_context()->add_class("qv-filled");
  ui::keepDialogButtonHeight(*primary_);
  setAccessible(*primary_, primaryLabel_, AccessibleRole::pushButton);
  primary_->signal_clicked().connect([this] { saveProviderConnection(); });
  auto* buttons = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  buttons->pack_start(*closeButton_, false, false);
  buttons->pack_start(*primary_, false, false);

  ui::RichDialogFrameOptions frame;
  frame.icon = ui::glyph::server;
  frame.title = title;
  frame.maxWidth = kContentWidth + 40;
  frame.actions = {buttons};
  auto* framed = Gtk::make_managed<ui::RichDialogFrame>(*body, frame, [this] { finish(std::nullopt); });
  add(*framed);
  show_all();
  // The primary button has no content until this call adds its label. The three calls come last
  // because they use widgets created above.
  setBusy(false);
  showAdvanced(showAdvanced_);
  refreshModelChips();
  // The cursor starts in the key field where a key must be typed: a new connection to a vendor
  // that is not a model server.
  if (!editing && !modelServer) key_.grab_focus();
}

// Clears the flag shared with the save callback before anything else, so a reply that arrives
// later sees it and returns without touching the destroyed dialog.
ProviderConnectDialog::~ProviderConnectDialog() {
  *alive_ = false;
  answerIfUnfinished();
}

void ProviderConnectDialog::showAdvanced(bool shown) {
  // For a model server the flag stays true whatever is asked. That also keeps its address in the
  // save, since saveProviderConnection passes the flag on as addressShown.
  showAdvanced_ = shown || isModelServerVendor(app_.vendor);
  addressBox_->set_visible(showAdvanced_);
  if (showAdvanced_) addressBox_->show_all();
  if (advancedToggle_) {
    advancedToggle_->set_label(showAdvanced_ ? translateText("Ẩn tuỳ chọn nâng cao")
                                             : translateText("Tuỳ chọn nâng cao (địa chỉ API / proxy)"));
  }
}

// Rebuilds the row from the vendor's models whenever the model text changes. The chip equal to the
// text is the selected one, so a model typed by hand that matches no suggestion leaves them all
// unselected.
void ProviderConnectDialog::refreshModelChips() {
  for (Gtk::Widget* child : chips_->get_children()) delete child;
  const std::vector<std::string> models = jsonTextList(vendorInfo_, "models");
  if (models.empty()) return;
  auto* row = Gtk::make_managed<ui::WrapRow>(6, 6);
  const std::string current = model_.get_text();
  for (const std::string& suggested : models) {
    row->add(*Gtk::make_managed<ui::FilterToggleChip>(suggested, suggested == current,
                                                      [this, suggested] { model_.set_text(suggested); }));
  }
  chips_->pack_start(*row, true, true);
  chips_->show_all();
}

void ProviderConnectDialog::setBusy(bool busy) {
  busy_ = busy;
  closeButton_->set_sensitive(!busy);
  primary_->set_sensitive(!busy);
  // A button holds a single child, so the old label or spinner must go before the next one is
  // added. On the first call there is none.
  if (Gtk::Widget* child = primary_->get_child()) delete child;
  if (busy) {
    auto* spinner = Gtk::make_managed<Gtk::Spinner>();
    spinner->set_size_request(16, 16);
    spinner->get_style_context()->add_class("qv-fg-white");
    spinner->start();
    primary_->add(*spinner);
  } else {
    primary_->add(*ui::makeText(primaryLabel_, 13, 600));
  }
  primary_->show_all();
}

// Replaces the shown error, or clears it when given none. error_ keeps the text so that error()
// agrees with what the box shows.
void ProviderConnectDialog::showError(std::optional<std::string> error) {
  error_ = std::move(error);
  // get_children returns a separate vector, so removing the widgets does not disturb the loop.
  for (Gtk::Widget* child : errorBox_->get_children()) delete child;
  if (!error_) return;
  auto* box = Gtk::make_managed<ui::PaintedBox>(Gtk::ORIENTATION_HORIZONTAL, 0,
                                                ui::tintedLook(ui::status::alert, 0.1, 8), ui::Padding{10, 8, 10, 8});
  box->content().pack_start(*ui::makeColouredText(*error_, 12.5, 500, ui::status::alert, false), true, true);
  errorBox_->pack_start(*box, false, false);
  errorBox_->show_all();
}

void ProviderConnectDialog::saveProviderConnection() {
  // The disabled button already blocks a second click, but this method is public and can also be
  // called directly, and two running saves could store two connections.
  if (busy_) return;
  ProviderForm form{app_.vendor, std::nullopt, name_.get_text(), key_.get_text(), model_.get_text(),
                    address_.get_text(), showAdvanced_};
  // The id of the connection being edited takes precedence; savedId_ matters only for a dialog
  // opened without one.
  if (connection_) form.providerId = mapText(*connection_, "id");
  // A save whose test failed stored the connection: pressing again edits that one, found by the
  // answer's id or else as the vendor's newly listed key of that name.
  if (!form.providerId && !savedId_ && savedOnce_ && app_.bootstrap) {
    savedId_ = newlyListedProviderId(app_.bootstrap(), app_.vendor, form.name, knownIds_);
  }
  // If the first press stored a connection answered with id "7" and its test failed, savedId_ is
  // "7" and this press sends it as "provider_id". Having an id also lifts the key requirement in
  // providerSaveParams. Without either id the save adds a new connection.
  if (!form.providerId) form.providerId = savedId_;
  auto params = providerSaveParams(form);
  // The text alternative is a refusal found before any call is made, so the dialog never becomes
  // busy and the user can correct the field.
  if (auto* refused = std::get_if<std::string>(&params)) {
    showError(*refused);
    return;
  }
  // Read before setBusy, so returning without a client does not leave the buttons disabled.
  const auto client = scope_->read(session::apiClientProvider);
  if (!client) return;
  setBusy(true);
  showError(std::nullopt);
  // The form is captured as it was sent, so the reply is judged by that save even if the fields
  // were edited meanwhile. alive is a copy of the shared pointer and therefore outlives the
  // dialog.
  server::callAiApi(*client, "save", std::get<Json>(params),
                    [this, alive = alive_, form](server::Outcome outcome) {
                      // The frame's close action stays usable during the call, so the dialog may
                      // be finished or destroyed by now. The flag must be tested first, because
                      // finished() already reads the dialog.
                      if (!*alive || finished()) return;
                      // A failed call returns before savedOnce_ is set, so the next press does not
                      // go looking for a stored connection.
                      if (!outcome.ok()) {
                        showError(server::errorText(*outcome.failure));
                        setBusy(false);
                        return;
                      }
                      const Json answer = outcome.value.is_object() ? outcome.value : Json::object();
                      // A reply without a "test" object is read as an empty one, which lacks "ok"
                      // and so counts as a failed test with an unknown reason.
                      Json test = answer.contains("test") && answer["test"].is_object() ? answer["test"] : Json::object();
                      if (mapFlag(test, "ok")) {
                        finish(translateText("Đã kết nối {name} · {p} ms",
                                             {{"name", app_.name}, {"p", mapText(test, "latency_ms")}}));
                        return;
                      }
                      savedOnce_ = true;
                      // This may yield none when the reply carries no id; savedOnce_ then makes
                      // the next press look the connection up by name. If the form already had an
                      // id, that one stays in use.
                      if (!form.providerId) savedId_ = savedProviderId(answer);
                      std::string error = mapText(test, "error");
                      showError(translateText("Đã lưu nhưng gọi thử lỗi: {p}",
                                              {{"p", error.empty() ? translateText("không rõ") : error}}));
                      // The caller refreshes only after a passed test, but here too a connection
                      // was stored, so the refresh is requested while the dialog stays open.
                      bumpAiRefresh(*scope_);
                      setBusy(false);
                    });
}

}  // namespace qv::ai
