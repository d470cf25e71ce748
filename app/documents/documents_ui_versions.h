// The versions dialog of one document: the saved versions beside (or above, when narrow) a
// preview of the chosen one, each version fetched once, and an apply that makes the chosen
// version the newest.
#pragma once

#include <gtkmm/widget.h>

#include <functional>
#include <string>

#include "engine/toolkit/toolkit_scope.h"

namespace qv::documents {

// Opens the dialog over context's window; done runs once when it closes, applied true when a
// version was applied (the caller reloads the document).
void showDocumentVersions(Gtk::Widget& context, Scope& scope, const std::string& documentId, const std::string& title,
                          bool canEdit, std::function<void(bool applied)> done);

}  // namespace qv::documents
