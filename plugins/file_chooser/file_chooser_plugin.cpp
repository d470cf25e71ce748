/*
 * Answers three channel calls by showing a GTK native file dialog and replying once the user has
 * closed it. The handlers differ only in the kind they pass to open, which checks the arguments,
 * builds the filters and shows the dialog without waiting. on_response_cb later turns the user's
 * choice into JSON, sends the reply and frees what open made. The two share current_, set from the
 * showing of a dialog until its response.
 */
#include "file_chooser/file_chooser_plugin.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/plugin_channel.h"
#include "common/plugin_support.h"

namespace {

using qv::Json;
using qv::plugins::BadArguments;
using qv::plugins::Reply;

constexpr char kChannel[] = "quorvel/file_chooser";

enum class Kind { OpenFiles, Directory, SavePath };

// "png", ".png" and "*.png" all mean the extension png; letters match in either case.
std::string extensionPattern(std::string extension) {
  // At most one prefix is removed, so the longer one is tested first: "*.png" and ".png" both
  // leave "png", and ".tar.gz" leaves "tar.gz".
  if (extension.rfind("*.", 0) == 0) extension.erase(0, 2);
  else if (extension.rfind('.', 0) == 0) extension.erase(0, 1);
  if (extension.empty()) throw BadArguments("an extension of \"acceptedTypes\" is empty");
  std::string pattern = "*.";
  for (char c : extension) {
    // GTK matches patterns case-sensitively, so each ASCII letter becomes a pair of brackets:
    // "mp4" gives "*.[mM][pP]4". Digits and the bytes of non-ASCII letters go in unchanged.
    if (g_ascii_isalpha(c)) {
      pattern += '[';
      pattern += g_ascii_tolower(c);
      pattern += g_ascii_toupper(c);
      pattern += ']';
    } else if (c == '*' || c == '?' || c == '[' || c == ']') {
      // Passed through, such a character would act as a wildcard and widen or break the filter.
      throw BadArguments("an extension of \"acceptedTypes\" holds a pattern character");
    } else {
      pattern += c;
    }
  }
  return pattern;
}

// A missing or null field counts as an empty list; any other value that is not a list of strings
// throws BadArguments.
std::vector<std::string> stringList(const Json& group, const char* field) {
  std::vector<std::string> values;
  auto it = group.find(field);
  if (it == group.end() || it->is_null()) return values;
  if (!it->is_array()) throw BadArguments(std::string("\"") + field + "\" must be a list");
  for (const Json& value : *it) {
    if (!value.is_string())
      throw BadArguments(std::string("\"") + field + "\" must hold strings");
    values.push_back(value.get<std::string>());
  }
  return values;
}

// One filter per accepted type group, in the order given; the first is selected.
std::vector<GtkFileFilter*> filtersFrom(const Json& args) {
  // The caller receives one reference per filter and must release each of them.
  std::vector<GtkFileFilter*> filters;
  if (!args.is_object()) return filters;
  auto it = args.find("acceptedTypes");
  if (it == args.end() || it->is_null()) return filters;
  if (!it->is_array()) throw BadArguments("\"acceptedTypes\" must be a list");
  try {
    for (const Json& group : *it) {
      if (!group.is_object()) throw BadArguments("\"acceptedTypes\" must hold objects");
      std::vector<std::string> extensions = stringList(group, "extensions");
      std::vector<std::string> mimeTypes = stringList(group, "mimeTypes");
      // A filter without rules would match no file, so a group that names no types is left out
      // without an error.
      if (extensions.empty() && mimeTypes.empty()) continue;
      std::optional<std::string> label = qv::plugins::optionalStringArg(group, "label");
      GtkFileFilter* filter = gtk_file_filter_new();
      // A new filter has a floating reference; sinking it makes the reference ours, so the later
      // g_object_unref calls balance.
      g_object_ref_sink(filter);
      filters.push_back(filter);
      std::string name = label.value_or("");
      for (const std::string& extension : extensions) {
        gtk_file_filter_add_pattern(filter, extensionPattern(extension).c_str());
        // Without a label the name lists the extensions as the caller wrote them: "png" and "jpg"
        // give "*.png, *.jpg".
        if (!label) name += (name.empty() ? "*." : ", *.") + extension;
      }
      for (const std::string& mimeType : mimeTypes) {
        gtk_file_filter_add_mime_type(filter, mimeType.c_str());
        // MIME types enter the name only when the group has no extensions to show.
        if (!label && extensions.empty()) name += (name.empty() ? "" : ", ") + mimeType;
      }
      gtk_file_filter_set_name(filter, name.c_str());
    }
  } catch (...) {
    // A bad extension or a later malformed group throws when earlier filters already exist; they
    // would leak without this.
    for (GtkFileFilter* filter : filters) g_object_unref(filter);
    throw;
  }
  return filters;
}

std::string fileLocation(GFile* file) {
  // A file without a local path (a remote location) is given by its URI.
  gchar* path = g_file_get_path(file);
  if (path == nullptr) path = g_file_get_uri(file);
  // An empty result means that the file has neither a path nor a URI; on_response_cb leaves it out
  // of a list, or answers null for a single file.
  std::string location = path ? path : "";
  g_free(path);
  return location;
}

class Plugin;

// The native dialog of one call; the dialog's response answers it. The waiting answer keeps the
// messenger, and so the plug-in, alive until then.
struct Dialog {
  Reply reply;
  Kind kind;
  // Holds the reference from gtk_file_chooser_native_new, released in on_response_cb.
  GtkFileChooserNative* native;
  Plugin* owner;
};

// Open, folder and save dialogs of the desktop (the portal's when GTK uses one), modal to the
// main window. One dialog at a time: a second call while one is open is refused.
class Plugin {
 public:
  Plugin(QvMessenger* messenger, GtkWidget* view) : channel_(messenger, kChannel), view_(view) {
    channel_.on("openFiles", [this](const Json& args, const Reply& reply) {
      open(Kind::OpenFiles, args, reply);
    });
    channel_.on("getDirectoryPath", [this](const Json& args, const Reply& reply) {
      open(Kind::Directory, args, reply);
    });
    channel_.on("getSavePath", [this](const Json& args, const Reply& reply) {
      open(Kind::SavePath, args, reply);
    });
  }

  Plugin(const Plugin&) = delete;
  Plugin& operator=(const Plugin&) = delete;

 private:
  // The arguments are read before the check for an open dialog, so malformed ones throw even while
  // another dialog is showing.
  void open(Kind kind, const Json& args, const Reply& reply) {
    std::string title = qv::plugins::optionalStringArg(args, "title").value_or("");
    std::optional<std::string> folder = qv::plugins::optionalStringArg(args, "initialDirectory");
    std::optional<std::string> suggestedName =
        kind == Kind::SavePath ? qv::plugins::optionalStringArg(args, "suggestedName") : std::nullopt;
    bool multiple = kind == Kind::OpenFiles && qv::plugins::boolArg(args, "multiple", false);
    // Read after the other arguments: if one of those throws, no filter references are held yet.
    std::vector<GtkFileFilter*> filters =
        kind == Kind::OpenFiles ? filtersFrom(args) : std::vector<GtkFileFilter*>{};
    if (current_ != nullptr) {
      // The filters were already built for this call, so refusing it has to release them.
      for (GtkFileFilter* filter : filters) g_object_unref(filter);
      reply.error("busy", "a file dialog is already open");
      return;
    }

    GtkFileChooserAction action = kind == Kind::OpenFiles  ? GTK_FILE_CHOOSER_ACTION_OPEN
                                  : kind == Kind::Directory ? GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER
                                                            : GTK_FILE_CHOOSER_ACTION_SAVE;
    GtkWindow* parent = qv::plugins::mainWindowOf(static_cast<GtkWidget*>(view_.get()));
    // Null labels: the dialog's own, in the desktop's language.
    GtkFileChooserNative* native =
        gtk_file_chooser_native_new(title.c_str(), parent, action, nullptr, nullptr);
    GtkFileChooser* chooser = GTK_FILE_CHOOSER(native);
    gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(native), TRUE);
    gtk_file_chooser_set_select_multiple(chooser, multiple);
    for (GtkFileFilter* filter : filters) {
      gtk_file_chooser_add_filter(chooser, filter);
      // The chooser took its own reference when the filter was added.
      g_object_unref(filter);
    }
    // An empty folder counts as none given, as does an empty suggested name below.
    if (folder && !folder->empty()) gtk_file_chooser_set_current_folder(chooser, folder->c_str());
    if (kind == Kind::SavePath) {
      gtk_file_chooser_set_do_overwrite_confirmation(chooser, TRUE);
      if (suggestedName && !suggestedName->empty())
        gtk_file_chooser_set_current_name(chooser, suggestedName->c_str());
    }

    // From here the record belongs to the signal handler, which deletes it; current_ only points
    // at it.
    current_ = new Dialog{reply, kind, native, this};
    g_signal_connect(native, "response", G_CALLBACK(on_response_cb), current_);
    gtk_native_dialog_show(GTK_NATIVE_DIALOG(native));
  }

  static void on_response_cb(GtkNativeDialog*, gint response, gpointer data) {
    // Takes the record back from the signal data, so it is freed on return, after the last use of
    // its fields.
    std::unique_ptr<Dialog> dialog(static_cast<Dialog*>(data));
    GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog->native);
    // Cancelling or closing the dialog is a normal outcome, answered with null and not with an
    // error.
    if (response != GTK_RESPONSE_ACCEPT) {
      dialog->reply.success(nullptr);
    } else if (dialog->kind == Kind::OpenFiles) {
      // openFiles answers with a list even when a single file was chosen.
      Json paths = Json::array();
      GSList* files = gtk_file_chooser_get_files(chooser);
      for (GSList* item = files; item != nullptr; item = item->next) {
        std::string location = fileLocation(G_FILE(item->data));
        if (!location.empty()) paths.push_back(location);
      }
      // Both the list and the file references in it belong to the caller.
      g_slist_free_full(files, g_object_unref);
      dialog->reply.success(paths.empty() ? Json(nullptr) : paths);
    } else {
      GFile* file = gtk_file_chooser_get_file(chooser);
      std::string location = file ? fileLocation(file) : "";
      if (file) g_object_unref(file);
      dialog->reply.success(location.empty() ? Json(nullptr) : Json(location));
    }
    // The record still holds the reply at this point, which is what keeps owner valid; this must
    // happen before the record is freed.
    dialog->owner->current_ = nullptr;
    // The handler's data is about to be freed, so it is disconnected before our reference to the
    // dialog goes.
    g_signal_handlers_disconnect_by_data(dialog->native, dialog.get());
    g_object_unref(dialog->native);
  }

  qv::plugins::PluginChannel channel_;
  qv::plugins::WeakObject view_;
  // Non-null exactly while a dialog waits for its response.
  Dialog* current_ = nullptr;
};

}  // namespace

void qv_file_chooser_plugin_register_with_registrar(QvPluginRegistrar* registrar) {
  qv::plugins::registerPlugin<Plugin>(registrar, kChannel);
}
