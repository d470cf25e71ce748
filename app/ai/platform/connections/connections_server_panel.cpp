// The company's server keys of one app: a row per connection with its health, and for managers
// the add button, the menu and the connect dialog.
#include <gtkmm/button.h>
#include <gtkmm/label.h>
#include <gtkmm/spinner.h>

#include <optional>

#include "app/ai/platform/connections/ai_connections_server_panel.h"
#include "app/ai/platform/connections/ai_view_pieces.h"
#include "app/ai/platform/connections/connections_action.h"
#include "app/ai/platform/connections/connections_provider_dialog.h"
#include "app/ai/platform/connections/connections_provider_rules.h"
#include "app/ai/platform/shared/ai_shared_refresh.h"
#include "app/ai/platform/store/store_job_types.h"
#include "app/core/core_desktop_open.h"
#include "app/core/core_translate.h"
#include "app/ui_kit/ui_kit_dashboard_tiles.h"
#include "app/ui_kit/ui_kit_dialogs.h"
#include "app/ui_kit/ui_kit_entry_menu.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_icons_ai_connect.h"
#include "app/ui_kit/ui_kit_palette_ai.h"
#include "app/ui_kit/ui_kit_text.h"
#include "engine/toolkit/toolkit_accessible.h"
#include "engine/toolkit/toolkit_lifetime.h"
#include "engine/toolkit/toolkit_view.h"
#include "platform/html/platform_html.h"

namespace qv::ai {

using core::translateText;

namespace {

// A pause has no colour of its own: it leaves the switch and takes the muted text colour, which is
// read from the context widget.
ui::AppColor providerDotColour(const Json& provider, const Gtk::Widget& context) {
  switch (providerTone(provider)) {
    case ProviderTone::healthy:
      return ui::aiColour::healthy;
    case ProviderTone::failing:
      return ui::aiColour::failing;
    case ProviderTone::paused:
      break;
  }
  return ui::mutedTextColor(context);
}

// Holds copies of the app, the bootstrap map and the connections it was given, and draws
// everything from them. busy_ is the one field that changes later. Its changes are followed by
// markDirty, because the choice between spinner and buttons is made while a row is built.
class ServerProviderPanel : public View {
 public:
  ServerProviderPanel(CatalogApp app, Json bootstrap, std::vector<Json> keys)
      : app_(std::move(app)), bootstrap_(std::move(bootstrap)), keys_(std::move(keys)) {
    setAccessible(*this, translateText("API key trên máy chủ"), AccessibleRole::panel);
  }

 protected:
  Gtk::Widget* build() override;

 private:
  // An app without a vendor gives an empty string, so the comparisons and lookups below need no
  // separate case for it.
  std::string vendor() const { return app_.providerVendor.value_or(std::string()); }
  Gtk::Widget* buildRow(const Json& provider, bool canManage);
  void runProviderAction(const std::string& id, const std::string& action, Json extra, const std::string& successText);
  void confirmProviderDelete(const Json& provider);
  void openProviderDialog(std::optional<Json> connection);
  void notice(const std::string& text, bool error = false) { ui::showFloatingNotice(*this, text, error); }

  CatalogApp app_;
  Json bootstrap_;
  std::vector<Json> keys_;
  std::optional<std::string> busy_;  // the connection whose action runs
};

// Lays out the header, then the hint or the rows, then the manager's buttons. The right to manage
// is read once here and handed to the rows, so the add button and the row menus agree.
Gtk::Widget* ServerProviderPanel::build() {
  const bool canManage = mapFlag(bootstrap_, "can_manage");
  const bool modelServer = isModelServerVendor(vendor());
  auto* card = Gtk::make_managed<AiCard>(18);
  auto& box = card->content();
  box.set_spacing(8);
  auto* header = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  header->pack_start(*ui::makeIcon(modelServer ? ui::glyph::server : ui::glyph::aiKey, 16, "qv-fg-muted"), false, false);
  header->pack_start(*ui::makeText(modelServer ? translateText("Máy chủ AI · dùng cho cả hệ thống")
                                               : translateText("API key trên máy chủ · dùng cho cả hệ thống & CSKH tự động"),
                                   12.5, 500, "qv-fg-muted", true),
                     true, true);
  box.pack_start(*header, false, false);
  if (keys_.empty()) {
    std::string hint;
    // The missing right is tested first: such a user has no add button here, so the hint points to
    // the administrator instead of asking for a key or an address.
    if (!canManage) {
      hint = translateText("Chưa có kết nối. Nhờ quản trị viên (quyền \"Nhà cung cấp AI\") thêm API key.");
    } else if (modelServer) {
      hint = translateText("Chưa có máy chủ nào. Nhập địa chỉ Ollama / vLLM để dùng.");
    } else {
      hint = translateText("Chưa có API key. Thêm key để máy chủ dùng {name} trả lời khách và viết nội dung.",
                           {{"name", app_.name}});
    }
    box.pack_start(*ui::makeWrappedText(hint, 13, 400, "qv-fg-muted", 3), false, false);
  }
  for (const Json& provider : keys_) box.pack_start(*buildRow(provider, canManage), false, false);
  if (canManage) {
    const std::optional<Json> info = findVendorInfo(bootstrap_, vendor());
    const std::string label = !keys_.empty() ? translateText("Thêm key khác")
                              : modelServer  ? translateText("Thêm máy chủ")
                                             : translateText("Dùng API key");
    auto* buttons = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
    buttons->set_margin_top(6);
    auto* add = ui::buildCompactActionButton(label, [this] { openProviderDialog(std::nullopt); }, true, ui::glyph::add);
    // The dialog needs the vendor's info, and openProviderDialog returns without it. Disabling the
    // button keeps a click from doing nothing.
    add->set_sensitive(info.has_value());
    buttons->pack_start(*add, false, false);
    const std::string site = info ? mapText(*info, "site") : std::string();
    // A model server has no page to get a key from. For the others the address comes from the
    // bootstrap data, so it must pass the link check before it is handed to the system to open.
    if (!modelServer && !site.empty() && html::isOpenableLink(site)) {
      auto* get = Gtk::make_managed<Gtk::Button>(translateText("Lấy API key"));
      get->set_relief(Gtk::RELIEF_NONE);
      // The address is captured by value because the local variable is gone when the button is
      // clicked.
      get->signal_clicked().connect([site] { core::openPathExternally(site, {}); });
      buttons->pack_start(*get, false, false);
    }
    box.pack_start(*buttons, false, false);
  }
  return card;
}

// Builds one connection's row: pills beside the name, detail and error under it, controls at the
// end. Widgets added with pack_end line up from the far end inwards, so the menu comes last in the
// row and the test button before it.
Gtk::Widget* ServerProviderPanel::buildRow(const Json& provider, bool canManage) {
  const std::string id = mapText(provider, "id");
  const std::string name = mapText(provider, "name");
  const ConnectionRow parts = buildConnectionRow(*this, name, providerDotColour(provider, *this));
  auto* row = parts.row;
  auto* title = parts.title;
  auto* text = parts.text;
  if (mapFlag(provider, "is_default")) title->pack_start(*ui::buildStatusPill("Mặc định", ui::aiColour::produced, false), false, false);
  // Uses the same tone as the dot, so the pill and the muted dot appear together.
  if (providerTone(provider) == ProviderTone::paused) {
    title->pack_start(*ui::buildStatusPill(translateText("Đang tắt"), ui::mutedTextColor(*this), false), false, false);
  }
  // No pill at 0; with 3 channels it reads "3 kênh tự động".
  if (const long long channels = fieldCount(provider, "channels"); channels > 0) {
    title->pack_start(*ui::buildStatusPill(std::to_string(channels) + " kênh tự động", ui::AppPalette::of(*this).accent, false),
                      false, false);
  }
  if (const std::string detail = providerDetailLine(provider); !detail.empty()) {
    text->pack_start(*ui::makeText(detail, 12, 400, "qv-fg-muted", true), false, false);
  }
  if (const std::string error = providerShownError(provider); !error.empty()) {
    text->pack_start(*ui::makeWrappedText(error, 12, 400, "qv-fg-alert", 2), false, false);
  }
  // While an action runs, its row gets a spinner in place of the menu and the test button, so no
  // second action can be started from that row. Rows with another id keep their controls.
  if (busy_ == id) {
    row->content().pack_end(*buildRowSpinner(), false, false);
    return row;
  }
  // Without the right to manage the list is empty and the menu button is left out; the test button
  // below is still added.
  const std::vector<std::string> values = providerMenuValues(provider, canManage);
  if (!values.empty()) {
    std::vector<ui::MenuEntry> entries;
    bool divider = false;
    for (const std::string& value : values) {
      // The "-" makes no entry of its own; the divider belongs to the entry after it. "edit",
      // "toggle", "-", "delete" therefore give three entries, with the divider on "delete".
      if (value == "-") {
        divider = true;
        continue;
      }
      // A value without a case below keeps this bare entry, with no icon and no label, so a value
      // added to providerMenuValues also needs a case here and one in the handler.
      ui::MenuEntry entry{value, 0, std::string(), false, divider};
      divider = false;
      if (value == "default") entry = {value, ui::glyph::star, translateText("Đặt mặc định"), false, false};
      if (value == "edit") entry = {value, ui::glyph::edit, translateText("Đổi key / model"), false, false};
      if (value == "toggle") {
        // The entry names what a click will do, not the present state: a paused connection offers
        // to resume.
        const bool paused = providerTone(provider) == ProviderTone::paused;
        entry = {value, paused ? ui::glyph::aiResume : ui::glyph::aiPause,
                 paused ? translateText("Bật lại") : translateText("Tạm tắt"), false, false};
      }
      if (value == "delete") entry = {value, ui::glyph::close, translateText("Ngắt kết nối"), true, true};
      entries.push_back(entry);
    }
    // The handlers run after this method has returned, so they hold copies of the entries, the
    // connection, its id and its name.
    auto* menu = ui::buildActionMenuButton([entries] { return entries; },
                                           [this, provider, id, name](const std::string& value) {
                                             if (value == "default") {
                                               runProviderAction(id, "set_default", Json::object(),
                                                                 translateText("Đã đặt {p} làm AI mặc định", {{"p", name}}));
                                             } else if (value == "edit") {
                                               openProviderDialog(provider);
                                             } else if (value == "toggle") {
                                               // The request carries the wanted state, the reverse
                                               // of the present one: an active connection sends
                                               // "active" false and gets the notice "Đã tắt". The
                                               // state is the one the row was built with.
                                               const bool active = providerTone(provider) != ProviderTone::paused;
                                               runProviderAction(id, "toggle", Json{{"active", !active}},
                                                                 active ? translateText("Đã tắt") : translateText("Đã bật"));
                                             } else if (value == "delete") {
                                               confirmProviderDelete(provider);
                                             }
                                           },
                                           translateText("Thêm"));
    menu->set_valign(Gtk::ALIGN_CENTER);
    row->content().pack_end(*menu, false, false);
  }
  auto* test = Gtk::make_managed<Gtk::Button>(translateText("Kiểm tra"));
  test->set_relief(Gtk::RELIEF_NONE);
  test->set_valign(Gtk::ALIGN_CENTER);
  // Offered without the right to manage as well. The empty text means that a test brings no
  // success text of its own, unlike the menu actions.
  test->signal_clicked().connect([this, id] { runProviderAction(id, "test", Json::object(), std::string()); });
  row->content().pack_end(*test, false, false);
  return row;
}

// Runs one action on one connection: marks the row busy, hands the request to runConnectionAction
// and handles the failure, if there is one, in the callback. The menu, the test button and both
// delete questions come through here, so the busy state is kept in one place.
void ServerProviderPanel::runProviderAction(const std::string& id, const std::string& action, Json extra,
                                            const std::string& successText) {
  busy_ = id;
  markDirty();
  runConnectionAction(*this, scope(), {id, action, std::move(extra), successText, "Kết nối tốt · "},
                      [this, id, action, successText](std::optional<std::string> failure) {
                        // The server refuses to remove a connection that channels still use.
                        if (failure && action == "delete" && failure->find("kênh") != std::string::npos) {
                          // The refusal is recognised by the word "kênh" in the failure text, so a
                          // change of that wording on the server would turn this question into a
                          // plain error notice. The server's own text becomes the body of the
                          // question.
                          ui::showConfirmDialog(*this, translateText("Kết nối đang được dùng"), *failure,
                                                whileAlive(*this, [this, id, successText](bool confirmed) {
                                                  if (confirmed) {
                                                    // The retry takes the same route with "force" set
                                                    // and the same success text, so the row becomes busy
                                                    // again and a further failure is handled in the same
                                                    // way.
                                                    runProviderAction(id, "delete", Json{{"force", true}}, successText);
                                                  }
                                                }),
                                                translateText("Vẫn ngắt"), true, translateText("Thôi"));
                        } else if (failure) {
                          // Every other failure, including one of a delete that does not mention
                          // channels, becomes an error notice.
                          notice(*failure, true);
                        }
                        // Reached after success, failure and refusal alike. Without it the row
                        // would keep its spinner and never get its buttons back.
                        busy_.reset();
                        markDirty();
                      });
}

// Asks before the first delete, which is sent without "force". That leaves the server free to
// refuse while channels use the connection, and runProviderAction then asks a second time.
void ServerProviderPanel::confirmProviderDelete(const Json& provider) {
  const std::string id = mapText(provider, "id");
  ui::showConfirmDialog(*this, translateText("Ngắt kết nối?"),
                        translateText("Xoá \"{p}\" khỏi máy chủ. Các tính năng đang dùng kết nối này sẽ chuyển sang AI mặc "
                                      "định.",
                                      {{"p", mapText(provider, "name")}}),
                        whileAlive(*this, [this, id](bool confirmed) {
                          if (confirmed) runProviderAction(id, "delete", Json::object(), translateText("Đã ngắt kết nối"));
                        }),
                        translateText("Ngắt kết nối"), true, translateText("Thôi"));
}

// Opens the dialog for a new connection when given none, otherwise for editing the given one. Both
// need the vendor's entry from the bootstrap map, which supplies the suggested models, the key
// hint and the address, so without that entry nothing opens.
void ServerProviderPanel::openProviderDialog(std::optional<Json> connection) {
  const std::optional<Json> info = findVendorInfo(bootstrap_, vendor());
  if (!info) return;
  Scope* scope = &this->scope();
  ProviderApp app{vendor(), app_.name,
                  [bootstrap = bootstrap_] { return bootstrap; }};
  new ProviderConnectDialog(dynamic_cast<Gtk::Window*>(get_toplevel()), *scope, std::move(app), *info,
                            std::move(connection), whileAlive(*this, [this, scope](std::optional<std::string> saved) {
                              // None means the dialog closed without a passed test, so there is no
                              // notice to show. The refresh for a connection that was stored but
                              // failed its test is requested by the dialog itself.
                              if (!saved) return;
                              notice(*saved);
                              bumpAiRefresh(*scope);
                            }));
}

}  // namespace

// The panel copies its arguments, so the caller's data need not outlive this call. The widget is
// managed, which means that the container it is added to owns it.
Gtk::Widget* buildServerProviderPanel(const CatalogApp& app, const Json& bootstrap, const std::vector<Json>& keys) {
  return Gtk::make_managed<ServerProviderPanel>(app, bootstrap, keys);
}

}  // namespace qv::ai
