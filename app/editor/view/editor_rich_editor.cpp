/*
 * Joins a rich-text view and its controller in one widget, and fills what the host's options leave
 * open from the account session around that widget. The session is looked up when a picture,
 * address or contact is asked for, not when the options are set. setOptions builds the view anew
 * on each call; the constructor calls it first, and takeAccountAccess may call it again once the
 * account is known. The content lives in the controller, so it survives such a rebuild.
 */
#include "app/editor/view/editor_rich_editor.h"

#include <glibmm/main.h>

#include <stdexcept>

#include "app/ai/platform/cta/ai_cta_defaults.h"
#include "app/editor/tools/editor_library_insert.h"
#include "app/core/core_translate.h"
#include "app/editor/view/editor_image_upload.h"
#include "app/server/server_worker_handle.h"
#include "app/session/session_account.h"
#include "app/session/session_holders.h"
#include "engine/toolkit/toolkit_debug_print.h"
#include "engine/toolkit/toolkit_lifetime.h"
#include "engine/toolkit/toolkit_window_scope.h"

namespace qv::editor {

namespace {

// The open account of the screen around widget; none outside an account's screens.
session::AccountSession* accountAround(Gtk::Widget& widget) {
  Scope* scope = scopeAroundOrOpener(widget);
  if (!scope) return nullptr;
  try {
    return scope->read(session::sessionProvider);
  } catch (const std::logic_error&) {
    return nullptr;  // the root's scope: no account open there
  }
}

// The server base and the three folders become the places, besides the web, from which pictures of
// stored text may be read.
PictureAccess pictureAccessOf(const session::AccountSession& session) {
  const session::AccountFolders& folders = session.folders();
  return PictureAccess{session.latestAccount().baseUrl, {folders.dataFolder(), folders.cacheFolder(), folders.mediaRoot()}};
}

}  // namespace

RichEditor::RichEditor(RichEditorOptions options, std::optional<std::string> html)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL) {
  set_name("rich-editor-component");
  // A host's controller keeps its content when no html is given; only a given html replaces it.
  if (options.controller == nullptr) owned_ = std::make_unique<RichEditorController>(html);
  else if (html) options.controller->loadHtml(html);
  setOptions(std::move(options));
  // Runs at each showing of the widget; once access is set, takeAccountAccess returns at once and
  // no idle call is queued.
  signal_map().connect([this] {
    // A dialog learns its screen's scope only once it is shown: a second look then.
    if (!takeAccountAccess()) Glib::signal_idle().connect_once(whileAlive(*this, [this] { takeAccountAccess(); }));
  });
}

RichEditor::~RichEditor() {
  // The view goes first: it reports its last change to the controller it reads.
  view_.reset();
  // Only the controller made here is disposed; one passed in the options stays with the host.
  if (owned_) owned_->dispose();
}

void RichEditor::setOptions(RichEditorOptions options) {
  if (options.controller == nullptr) {
    // A controller owned from an earlier call is used again, so new options without a controller
    // keep the text.
    if (!owned_) owned_ = std::make_unique<RichEditorController>();
    options.controller = owned_.get();
  }
  controller_ = options.controller;
  if (!options.pickImages) {
    options.pickImages = whileAlive(*this, [this](Gtk::Widget& context, const std::string& title, PickedImagesDone done) {
      if (std::optional<ImageLibraryServer> server = libraryServer()) {
        pickImagesFromLibrary(context, std::move(*server), title, std::move(done));
      }
    });
  }
  // Pictures dropped or pasted go to the library of the account the editor is shown in, read
  // when they come: a dialog learns its account only once shown.
  if (!options.uploadImage) {
    // The guard is tested inside the callback so that done is still answered when the editor is
    // gone, with the same failure as for a missing account.
    options.uploadImage = [this, guard = WidgetGuard(*this)](PastedImage image,
                                                        std::function<void(ImageUploadAnswer)> done) {
      session::AccountSession* session = guard.alive() ? accountAround(*this) : nullptr;
      if (!session) return done(ImageUploadAnswer::failed(core::translateText("chưa có tài khoản nào đang mở")));
      // The upload carries this plain pointer into its later requests, so the worker has to
      // outlive them.
      server::WorkerHandle* worker = &session->worker();
      imageLibraryUploader(session->folders().tmpDir(), [worker](const server::WorkerRequest& request,
                                                                  server::OutcomeCallback answer) {
        worker->call(request, std::move(answer));
      })(std::move(image), std::move(done));
    };
  }
  if (!options.baseUrl) {
    options.baseUrl = [this, guard = WidgetGuard(*this)]() -> std::string {
      session::AccountSession* session = guard.alive() ? accountAround(*this) : nullptr;
      // An empty address stands for no account, or for an editor already gone.
      return session ? session->latestAccount().baseUrl : std::string();
    };
  }
  if (!options.loadContacts) {
    options.loadContacts = [this, guard = WidgetGuard(*this)](std::function<void(ai::CtaDefaults)> done) {
      session::AccountSession* session = guard.alive() ? accountAround(*this) : nullptr;
      std::shared_ptr<const server::ApiClient> client;
      if (session) {
        try {
          client = scopeAroundOrOpener(*this)->read(session::apiClientProvider);
        } catch (const std::exception&) {
        }
      }
      // A client is read only when there is a session, so past this line the session is not null.
      // Without one the caller still gets an answer, with empty defaults.
      if (!client) return done({});
      ai::loadCtaDefaults(*client, session->latestAccount().baseUrl, std::move(done));
    };
  }
  // The host's tool panel outlives a surface built again: taken out of the old one, not destroyed
  // with it.
  Gtk::Widget* keptPanel = view_ ? options_.toolPanel : nullptr;
  if (keptPanel && keptPanel->get_parent()) {
    // Removing a widget drops its container's reference, which could be the last one. This extra
    // reference holds the panel until the new view has been built with it, and is given back after
    // that.
    keptPanel->reference();
    static_cast<Gtk::Container*>(keptPanel->get_parent())->remove(*keptPanel);
  } else {
    // A panel without a parent was not referenced above, so it must not be unreferenced below
    // either.
    keptPanel = nullptr;
  }
  // Kept with the defaults and the controller filled in, so takeAccountAccess can pass the same
  // options back. The copy comes before the move into the view, as does the reading of expand.
  options_ = options;
  const bool expand = options.expand;
  if (view_) remove(*view_);
  view_.reset();
  view_ = std::make_unique<RichEditorView>(std::move(options));
  if (keptPanel) keptPanel->unreference();
  // The dialogs belong to the view, so this hook has to be set again on each new one.
  view_->dialogs.insertLibraryImages = [this] { openImageLibrary(); };
  pack_start(*view_, expand ? Gtk::PACK_EXPAND_WIDGET : Gtk::PACK_SHRINK);
  view_->show();
}

// True means that no further look is needed; false that no account was found around the widget
// yet, which makes the map handler try once more when idle.
bool RichEditor::takeAccountAccess() {
  // A host that set its own access keeps it.
  if (!controller_->pictureAccess.serverBase.empty() || !controller_->pictureAccess.folders.empty()) return true;
  session::AccountSession* session = accountAround(*this);
  if (!session) return false;
  // This must precede the rebuild below, which places the pictures again with the new access. An
  // empty document has none to place and keeps its view.
  controller_->pictureAccess = pictureAccessOf(*session);
  // Pictures already placed were resolved without the account.
  if (!controller_->isEmpty()) setOptions(options_);
  return true;
}

std::optional<ImageLibraryServer> RichEditor::libraryServer() {
  session::AccountSession* session = accountAround(*this);
  std::shared_ptr<const server::ApiClient> client;
  if (session) {
    try {
      client = scopeAroundOrOpener(*this)->read(session::apiClientProvider);
    } catch (const std::exception& error) {
      debugPrint(std::string("[editor] image library without the account's server: ") + error.what());
    }
  }
  // Covers both a missing session and a client that could not be read, so the session used below
  // is not null.
  if (!client) {
    debugPrint("[editor] image library asked for outside an account's screen");
    return std::nullopt;
  }
  return imageLibraryServer(client, session->latestAccount().baseUrl);
}

void RichEditor::openImageLibrary() {
  // Without a server nothing opens; libraryServer has already printed why.
  if (std::optional<ImageLibraryServer> server = libraryServer()) {
    insertFromLibrary(*view_, *controller_, std::move(*server), options_.titleHint);
  }
}

void RichEditor::loadHtml(const std::optional<std::string>& html) { controller_->loadHtml(html); }

std::string RichEditor::clear() { return controller_->clear(); }

std::string RichEditor::toHtml() const { return controller_->toHtml(); }

bool RichEditor::isEmpty() const { return controller_->isEmpty(); }

}  // namespace qv::editor
