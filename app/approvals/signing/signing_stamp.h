// The certificate's stamp image: none, a drawing or a picture; the picked picture as a data URL,
// and the stamp preview of the certificate form.
#pragma once

#include <gtkmm/widget.h>

#include <functional>
#include <optional>
#include <string>

#include "app/approvals/signing/signing_pad.h"
#include "platform/json/platform_json.h"

namespace qv::signing {

enum class SignatureImageMode { none, draw, image };

// "data:image/png;base64,..." or "data:image/jpeg;base64,..." of bytes that decode as a PNG or a
// JPEG picture (the kind is the decoded one); none for anything else.
std::optional<std::string> stampImageDataUrl(const std::string& bytes);
// The picture bytes of a data URL (the part after the last ","), decoded from Base64.
std::string dataUrlBytes(const std::string& dataUrl);

// Picks a PNG or JPEG picture and reads it (off the interface thread). done gets the data URL, or
// none when nothing was picked or the file is not such a picture (with a message bar near context
// saying so); the caller then keeps the picture it had.
void pickStampImage(Gtk::Widget& context, std::function<void(std::optional<std::string> dataUrl)> done);

// The picture of a data URL at height px (its proportions kept); an empty box when it does not decode.
Gtk::Widget* buildDataUrlPicture(const std::string& dataUrl, int height);

// Group 1 of the first "CN=([^,]+)" in subject, untrimmed; none without a match.
std::optional<std::string> commonNameOf(const std::string& subject);

// The stamp preview: the picture, the drawing or a check, the signer's name from the details'
// "subject" (else "Tên người ký") and "Ký ngày dd/MM/yyyy".
Gtk::Widget* buildStampPreview(SignatureImageMode mode, const SignatureStrokes& strokes,
                               const std::optional<std::string>& pickedImage, const std::optional<Json>& details);

}  // namespace qv::signing
