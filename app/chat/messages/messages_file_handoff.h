// Local files handed to a conversation at once, without a preview: dropped on the pane, pasted
// into the composer or chosen with its picture and file tools. Every road reads and clears the
// conversation's reply target and sends through the session's picked-files sender (pictures
// together in one image message first, then each other file alone). Interface thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace Gtk {
class Widget;
}
namespace qv {
class Scope;
}

namespace qv::chat {

// What the picture chooser offers.
extern const std::vector<std::string> kPictureExtensions;

// Whether the one who asked still shows; asked after each wait.
using StillShown = std::function<bool()>;

// Nothing for an empty list. The caption (none when empty) goes with the first message. done (may
// be empty) gets "" once the messages are written, else the error.
void sendFilesToConversation(Scope& scope, const std::string& conversationId, std::vector<std::string> paths,
                             std::function<void(std::string error)> done = {},
                             std::optional<std::string> caption = std::nullopt);

// The send-attachments preview over context with the files and the conversation's title; what it
// keeps goes with the typed caption and the reply target. Nothing for an empty list; a cancelled
// or emptied preview sends nothing and answers "". done gets "" or the error of the send.
void reviewAndSendFiles(Scope& scope, Gtk::Widget& context, const std::string& conversationId,
                        std::vector<std::string> paths, std::optional<std::string> conversationTitle,
                        std::function<void(std::string error)> done);

// The chooser for several files (only pictures with imagesOnly); the chosen ones are sent while
// stillShown holds. A cancelled chooser sends nothing.
void pickAndSendFiles(Scope& scope, const std::string& conversationId, bool imagesOnly, StillShown stillShown);

// Sends the clipboard's files, else its picture written to "tmp" as pastedPictureName(now).
// done (may be empty) gets whether something was taken from the clipboard; a failure on the way
// answers false and shows nothing. Text on the clipboard is left to the text field.
void pasteFromClipboard(Scope& scope, const std::string& conversationId, StillShown stillShown,
                        std::function<void(bool taken)> done = {});

}  // namespace qv::chat
