// The one object behind every editable rich-text field: the document controller, and beside the
// document what it cannot hold (image alts and attributes by src, the import's extras). Screens
// listen to it alone, load stored HTML into it and save its HTML.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "app/editor/html/editor_html_extras.h"
#include "app/editor/html/editor_html_image.h"
#include "engine/toolkit/toolkit_notifier.h"
#include "engine/toolkit/toolkit_subscription.h"
#include "platform/richtext/richtext_document.h"

namespace qv::editor {

// The table cell that has the keyboard focus.
struct TableCellFocus {
  std::string tableId;
  int row = 0;
  // The cell's index in its row's list of cells.
  int cell = 0;
  richtext::DocumentController* document = nullptr;
  bool operator==(const TableCellFocus&) const = default;
};

// Where paste reads the clipboard; the desktop's clipboard unless a caller gives another.
struct PasteClipboard {
  std::function<void(std::function<void(std::optional<std::string>)>)> readText;
  std::function<void(std::function<void(std::optional<std::string>)>)> readHtml;
  std::function<void(std::function<void(std::optional<std::string>)>)> readImage;
  static PasteClipboard desktop();
};

// Where the pictures of stored text may be read from besides the web: the account's server, for
// addresses that begin with one "/", and the account's own folders, for local files. Empty: none.
struct PictureAccess {
  std::string serverBase;
  std::vector<std::filesystem::path> folders;
};

// What an upload answers: the picture's public address, or the reason the user is shown when it
// has none.
struct ImageUploadAnswer {
  std::string url;
  std::string failure;
  static ImageUploadAnswer of(std::string url) { return {std::move(url), {}}; }
  static ImageUploadAnswer failed(std::string reason) { return {{}, std::move(reason)}; }
  bool ok() const { return !url.empty(); }
};

class RichEditorController {
 public:
  // Stores an image and answers, later, its public address or why there is none.
  using ImageUploader = std::function<void(PastedImage image, std::function<void(ImageUploadAnswer)> done)>;

  explicit RichEditorController(const std::optional<std::string>& html = std::nullopt,
                                PasteClipboard clipboard = PasteClipboard::desktop());
  ~RichEditorController();
  RichEditorController(const RichEditorController&) = delete;
  RichEditorController& operator=(const RichEditorController&) = delete;

  richtext::DocumentController& documentController() { return *document_; }
  const richtext::DocumentController& documentController() const { return *document_; }

  std::map<std::string, std::string> altBySrc;
  std::map<std::string, ImageAttributes> imageAttributes;
  RichHtmlExtras extras;
  ValueNotifier<std::optional<TableCellFocus>> activeTableCell{std::nullopt};
  ImageUploader uploadImage;
  // Why the last picture dropped or pasted was not uploaded; nothing again once the next starts
  // or the content is loaded anew.
  ValueNotifier<std::optional<std::string>> uploadFailure{std::nullopt};
  PictureAccess pictureAccess;

  // An image at the caret (else before the final line end), 800 px wide on a centred line.
  void insertImage(const std::string& src, const std::string& alt = "");
  // A block embed at the caret (else before the final line end), on a line of its own start: a
  // newline first unless it stands at 0 or after one; the caret after it, a selection kept.
  void insertBlockEmbed(const richtext::Embed& embed);
  // A kept raw block of the trimmed HTML; nothing for blank HTML.
  void insertRawBlock(const std::string& html);
  void insertHorizontalRule();
  // Library images as one gallery block at the caret; nothing for none.
  void insertGallery(const std::vector<std::pair<std::string, std::string>>& images);

  // The offset of the image embed of src nearest to hint (the earlier on a tie), or nothing.
  std::optional<std::size_t> findImageOffset(const std::string& src, std::size_t hint) const;
  // Both do nothing when the image is no longer in the document.
  void removeImage(const std::string& src, std::size_t hint);
  // Empty width and height remove the size; "left" removes the line's alignment. One undo step
  // takes back the alt and the kept style with the size and the alignment.
  void applyImageProperties(const std::string& src, const std::string& align, const std::string& alt,
                            const std::optional<std::string>& height, std::size_t hint,
                            const std::optional<std::string>& width);

  // The document of the table cell being edited, else the main one.
  richtext::DocumentController& targetDocument();
  // The operations in place of the selection, the caret after them.
  void replaceSelection(const richtext::Delta& ops);
  bool readOnly() const { return document_->readOnly(); }
  // Line separators as line breaks, trimmed.
  std::string plainText() const;
  bool isEmpty() const;
  std::string toHtml() const;
  // Replaces the whole content, the image maps and the extras; listeners stay.
  void loadHtml(const std::optional<std::string>& html);
  std::string clear();
  // The whole content replaced by html as one edit of the same document (its history kept).
  void replaceHtml(const std::string& html);

  // The paste hook: the editors' own copy, then HTML, then an image, then plain text.
  void handlePaste(std::function<void(bool handled)> done);
  // The image-paste hook: the bytes uploaded as "paste-<ms>.png"; a failure's reason goes to
  // uploadFailure and the answer is nothing.
  void uploadPastedImage(std::string bytes, std::function<void(std::optional<std::string> url)> done);

  // Told of every change of the document or its selection.
  Subscription listen(std::function<void()> listener);
  // Tells the listeners of a change the document does not hold (a table cell's text).
  void notifyListeners();

  // The block views shown now; an editor's dialogs open over one of them.
  const std::set<const void*>& embedContexts() const { return embedContexts_; }
  void addEmbedContext(const void* context) { embedContexts_.insert(context); }
  void removeEmbedContext(const void* context) { embedContexts_.erase(context); }
  // Releases the tables of the document from the registry; the controller is not used again.
  void dispose();

 private:
  // The document shows the head of html until the whole of it is imported off this thread.
  void awaitWholeDocument(const std::string& html);
  // What the controller keeps of one image beside the document.
  struct KeptImage {
    std::optional<std::string> alt;
    std::optional<ImageAttributes> attributes;
  };
  KeptImage keptImage(const std::string& src) const;
  void keepImage(const std::string& src, const KeptImage& kept);
  void pasteHtml(const std::string& html);
  void pasteImageOrText(const std::optional<std::string>& text);

  std::unique_ptr<richtext::DocumentController> document_;
  PasteClipboard clipboard_;
  int documentListener_ = 0;
  std::map<int, std::function<void()>> listeners_;
  int nextListener_ = 1;
  void releaseTables();
  std::set<std::string> registeredTables_;
  std::set<const void*> embedContexts_;
  // The HTML whose head is shown while the whole of it is imported.
  std::string storedHtml_;
  bool disposed_ = false;
  // Answers of asynchronous steps check it, so a disposed controller is never touched.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// The text a copy puts on the clipboard beside its HTML: the record's text with its soft breaks
// as line ends and without the marks that stand for blocks, which other programs would show as
// boxes; a copy of blocks alone keeps the marks, so its own paste still knows it.
std::string richClipboardText(const std::string& recordText);

}  // namespace qv::editor
