// Signing certificates: the record the server lists (a PFX file it keeps, a USB token read through
// the local bridge, a remote CA), the three methods with their looks, the shared rows and lines
// the signing screens show them with, and the registration form.
#pragma once

#include <gtkmm/widget.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/approvals/signing/signing_local_signer.h"
#include "app/ui_kit/ui_kit_palette.h"
#include "engine/toolkit/toolkit_scope.h"
#include "platform/json/platform_json.h"

namespace qv::signing {

// One certificate as the server lists it ("certificates" of "sign_info").
struct SigningCertificate {
  std::string id;           // "id" as text; sent back as "cert_id"
  std::string name;         // "Tên gợi nhớ"
  std::string method;       // a SigningMethod key
  bool isDefault = false;
  bool isExpired = false;
  std::string certSubject;  // comma-separated parts, the common name after "CN="
  std::string provider;     // remote CA only
  std::string tokenLabel;   // USB token only

  // Reads the keys above from a map; absent or mistyped keys read as empty or false.
  static SigningCertificate fromMap(const Json& map);
  bool operator==(const SigningCertificate&) const = default;
};
// The object items of a list value as certificates, in order.
std::vector<SigningCertificate> certificatesOf(const Json& list);

inline constexpr const char* kMethodPfx = "pfx";
inline constexpr const char* kMethodUsbToken = "usb_token";
inline constexpr const char* kMethodRemoteCa = "remote_ca";

// A method's option card in the certificate form (texts already translated where they are).
struct SigningMethod {
  std::string key;
  std::string title;
  std::string subtitle;
  std::vector<std::string> bullets;
  ui::AppColor accent;
};
// "pfx", "usb_token", "remote_ca", in this order.
std::vector<SigningMethod> signingMethods();

// A method's label, colour and glyph wherever certificates are listed.
struct SigningMethodStyle {
  std::string label;
  ui::AppColor colour;
  char32_t icon = 0;
};
// Any key but the three shows itself, in slate, with the signing glyph.
SigningMethodStyle signingMethodStyle(const std::string& method);

// The CA providers of the form when the caller passes none: {"value", "label"} maps.
std::vector<Json> builtInCaProviders();

// One certificate as a tappable row: method tile, name with "Mặc định" / "Hết hạn" chips, the
// method's label and subject, and a check circle when selected. Without a tap action it does not
// react; an expired certificate is dimmed. Its accessible name is the certificate's name.
Gtk::Widget* buildCertificateRow(const SigningCertificate& certificate, bool selected, std::function<void()> onTap = {});
// A small text chip in a colour, on the colour at 10 %.
Gtk::Widget* buildStatusTagChip(const std::string& text, const ui::AppColor& colour);
// The bridge and token line (a dot and one text) for a status, or the checking line for none.
Gtk::Widget* buildTokenStatusLine(const std::optional<LocalSignerStatus>& status);
// The text and colour that line shows.
struct TokenStatusLook {
  std::string text;
  ui::AppColor colour;
};
TokenStatusLook tokenStatusLook(const std::optional<LocalSignerStatus>& status);

// A 170 px stat tile of the signing pages.
Gtk::Widget* buildSigningStatTile(const std::string& label, const std::string& value, const ui::AppColor& colour,
                                  char32_t icon);
// A titled card of the signing pages: muted glyph, bold title, optional trailing control, body.
Gtk::Widget* buildSigningSectionCard(const std::string& title, char32_t icon, Gtk::Widget* body,
                                     Gtk::Widget* trailing = nullptr);
// A label and value row; a copyable one puts the value on the clipboard on a tap and says so.
Gtk::Widget* buildInfoCopyRow(char32_t icon, const std::string& label, const std::string& value, bool copyable);
// A label and date row; the value through formatDateTimeOrRaw, in the accent when highlighted.
Gtk::Widget* buildInfoDateRow(const std::string& label, const std::string& value, bool highlighted);
// A date-time as local "dd/MM/yyyy HH:mm" (UTC converted, a time without zone taken as local);
// any other text unchanged.
std::string formatDateTimeOrRaw(const std::string& text);

// Opens the certificate form over context's window: a new certificate when editing is none, else
// that one (its method locked). providers are {"value", "label"} maps; an empty list shows the
// built-in ones. done(true) only after a save (the documents refresh counter has been raised);
// "Huỷ", the close button, Esc and a click outside give done(false).
void showCertificateForm(Gtk::Widget& context, Scope& scope, std::optional<SigningCertificate> editing,
                         std::vector<Json> providers, std::function<void(bool saved)> done = {});

// Multipart POST of fields and files (under fileField) to path through the open account's worker;
// the answer's "data" map (or the whole answer) on success, else the server's failure.
void uploadCertificateFiles(Scope& scope, const std::string& path, std::vector<std::pair<std::string, std::string>> fields,
                            std::vector<std::string> filePaths, const std::string& fileField, server::OutcomeCallback done);

inline constexpr const char* kCertificatePath = "api/v1/app/document/sign/cert";
inline constexpr const char* kCertificateTestPfxPath = "api/v1/app/document/sign/cert/test-pfx";

}  // namespace qv::signing
