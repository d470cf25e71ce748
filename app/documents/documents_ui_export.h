// Exporting one document to the downloads folder (PDF or Word) and printing it; the messages show
// only while page is still on screen.
#pragma once

#include <gtkmm/widget.h>

#include <functional>
#include <string>

#include "engine/toolkit/toolkit_scope.h"

namespace qv::documents {

// Saves the export in format ("pdf" or "docx") under a free name in the downloads folder, then
// "Đã tải {p} về: {basename}" with "Mở"; finished runs once at the end whatever the outcome.
void exportToDownloads(Gtk::Widget& page, Scope& scope, const std::string& documentId, const std::string& title,
                       const std::string& format, std::function<void()> finished);
// Exports a PDF to a private temporary file and hands it to the system's viewer to print;
// finished runs once at the end whatever the outcome.
void printDocument(Gtk::Widget& page, Scope& scope, const std::string& documentId, std::function<void()> finished);

}  // namespace qv::documents
