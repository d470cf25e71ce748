/*
 * Hashes a downloaded archive, walks its tar headers for members that would land outside the
 * unpacking folder, and unpacks it over the install folder. The two _worker functions read through
 * GIO on the calling thread and report read errors by throwing, while extractConnectorArchive runs
 * tar as a command and reports through done. Extraction calls neither of the other two, so a
 * caller that wants the hash or the member check runs them first. The member check reads the
 * stream strictly forwards: each header block must be followed by exactly its padded payload, or
 * the next read starts in the middle of data.
 */
#include "app/approvals/connector/connector_archive.h"

#include <gio/gio.h>
#include <glib.h>
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

#include "app/approvals/connector/connector_command.h"
#include "app/approvals/connector/connector_install.h"
#include "app/core/core_background_task.h"
#include "app/core/core_text_trim.h"
#include "app/core/core_translate.h"

namespace qv::connector {

namespace {

// Tar headers fill one block of this size, and payloads are padded up to a multiple of it.
constexpr std::size_t kBlock = 512;

// Lets unique_ptr drop a GObject reference on every exit, including a throw. It is not called for
// a null pointer, so a failed open simply leaves the InputStream empty.
struct Unref {
  void operator()(gpointer object) const { g_object_unref(object); }
};
using InputStream = std::unique_ptr<GInputStream, Unref>;

// Takes ownership of error, which may be null; then what is the whole message. The text is built
// before the error is freed because it copies from error->message.
[[noreturn]] void fail(GError* error, const char* what) {
  std::string text = std::string(what) + (error ? std::string(": ") + error->message : "");
  if (error) g_error_free(error);
  throw std::runtime_error(text);
}

// Reads exactly size bytes; false at the clean end of the stream.
bool readExactly(GInputStream* in, char* into, std::size_t size) {
  gsize got = 0;
  GError* error = nullptr;
  if (!g_input_stream_read_all(in, into, size, &got, nullptr, &error)) fail(error, "archive not read");
  // Nothing read at all means the stream ended on a block boundary; a partial read below means it
  // ended inside a block.
  if (got == 0) return false;
  if (got != size) throw std::runtime_error("archive cut short");
  return true;
}

// Header text fields end at a NUL only when shorter than their slot, so a name that fills all 100
// bytes is bounded by length alone.
std::string field(const char* block, std::size_t offset, std::size_t length) {
  std::size_t end = 0;
  while (end < length && block[offset + end] != '\0') ++end;
  return std::string(block + offset, end);
}

// Reads a header number. The text "00000001750" gives 1000; leading spaces and NULs are skipped,
// and the first other character ends the number.
std::uint64_t octal(const char* block, std::size_t offset, std::size_t length) {
  // Sizes beyond the octal field are stored as big-endian binary behind a set top bit.
  if (static_cast<unsigned char>(block[offset]) & 0x80) {
    std::uint64_t value = 0;
    // The first byte holds the marker bit, so the value starts at the second.
    for (std::size_t i = 1; i < length; ++i) value = (value << 8) | static_cast<unsigned char>(block[offset + i]);
    return value;
  }
  std::uint64_t value = 0;
  for (std::size_t i = 0; i < length; ++i) {
    const char c = block[offset + i];
    if (c >= '0' && c <= '7') value = value * 8 + static_cast<std::uint64_t>(c - '0');
    else if (c != ' ' && c != '\0') break;
  }
  return value;
}

// Returns the payload of an extension header, such as a long name, without its trailing NULs. The
// size comes from the archive, so it is capped at 1 MiB before anything is allocated for it.
std::string readPayload(GInputStream* in, std::uint64_t size) {
  if (size > (1u << 20)) throw std::runtime_error("archive header too long");
  // Rounds up to whole blocks: 1000 bytes take 1024, 512 stay 512 and 0 stays 0. The padding has
  // to be consumed too, to leave the stream at the next header.
  const std::uint64_t padded = (size + kBlock - 1) / kBlock * kBlock;
  std::string bytes(padded, '\0');
  if (padded && !readExactly(in, bytes.data(), padded)) throw std::runtime_error("archive cut short");
  bytes.resize(size);
  while (!bytes.empty() && bytes.back() == '\0') bytes.pop_back();
  return bytes;
}

// Read and dropped: skipping a converter stream can end early.
void skipPayload(GInputStream* in, std::uint64_t size) {
  std::uint64_t left = (size + kBlock - 1) / kBlock * kBlock;
  std::vector<char> buffer(64 * 1024);
  while (left > 0) {
    const std::size_t chunk = static_cast<std::size_t>(std::min<std::uint64_t>(left, buffer.size()));
    if (!readExactly(in, buffer.data(), chunk)) throw std::runtime_error("archive cut short");
    left -= chunk;
  }
}

// A pax record list ("<len> key=value\n"...): the value of key, or none.
std::optional<std::string> paxValue(const std::string& records, const std::string& key) {
  std::size_t at = 0;
  while (at < records.size()) {
    const std::size_t space = records.find(' ', at);
    if (space == std::string::npos) break;
    const std::size_t length = std::strtoul(records.c_str() + at, nullptr, 10);
    if (length == 0 || at + length > records.size()) break;
    // The length counts the whole record, with its own digits, the space and the newline. For "12
    // path=a/b\n" the space is at 2, so 12 - 0 - 2 - 2 = 8 characters from 3 give "path=a/b".
    const std::string record = records.substr(space + 1, at + length - space - 2);
    if (record.compare(0, key.size() + 1, key + "=") == 0) return record.substr(key.size() + 1);
    at += length;
  }
  return std::nullopt;
}

// The parts of a relative path with "." dropped; none when it is absolute or climbs out.
std::optional<std::vector<std::string>> insideParts(const std::string& path, std::vector<std::string> base) {
  if (path.empty() || path[0] == '/') return std::nullopt;
  std::size_t at = 0;
  while (at <= path.size()) {
    std::size_t slash = path.find('/', at);
    if (slash == std::string::npos) slash = path.size();
    const std::string part = path.substr(at, slash - at);
    if (part == "..") {
      // With base {"a"}, "../b" gives {"b"}, but "../../b" finds base empty at the second ".." and
      // is refused.
      if (base.empty()) return std::nullopt;
      base.pop_back();
    } else if (!part.empty() && part != ".") {
      base.push_back(part);
    }
    at = slash + 1;
  }
  return base;
}

bool safeMember(const std::string& name, char type, const std::string& link) {
  if (name.empty() || name[0] == '/') return false;
  // A ".." anywhere in a member's own name is refused, even one that would stay inside.
  auto parts = insideParts(name, {});
  if (!parts) return false;
  // insideParts would accept "a/../b" as {"b"}, so whole ".." parts are looked for separately.
  // Dots within a longer part, as in "a..b", pass.
  for (std::size_t at = 0; (at = name.find("..", at)) != std::string::npos; at += 2) {
    const bool startsPart = at == 0 || name[at - 1] == '/';
    const bool endsPart = at + 2 == name.size() || name[at + 2] == '/';
    if (startsPart && endsPart) return false;
  }
  if (type == '2') {
    // A symbolic link resolves from its own folder.
    std::vector<std::string> folder = *parts;
    if (!folder.empty()) folder.pop_back();
    return insideParts(link, folder).has_value();
  }
  // A hard link names its target from the archive's root, not from the folder of the link, so it
  // starts with an empty base.
  if (type == '1') return insideParts(link, {}).has_value();
  return true;
}

std::string gunzipHint(const std::string& path) { return std::filesystem::path(path).filename().string(); }

}  // namespace

std::string fileSha256_worker(const std::string& path) {
  GFile* file = g_file_new_for_path(path.c_str());
  GError* error = nullptr;
  InputStream in(G_INPUT_STREAM(g_file_read(file, nullptr, &error)));
  g_object_unref(file);
  if (!in) fail(error, "file not read");
  GChecksum* checksum = g_checksum_new(G_CHECKSUM_SHA256);
  std::vector<guchar> buffer(1 << 20);
  while (true) {
    const gssize got = g_input_stream_read(in.get(), buffer.data(), buffer.size(), nullptr, &error);
    if (got < 0) {
      // fail does not return, so the checksum has to be freed before it.
      g_checksum_free(checksum);
      fail(error, "file not read");
    }
    if (got == 0) break;
    g_checksum_update(checksum, buffer.data(), got);
  }
  // The string belongs to the checksum and is copied before that is freed.
  std::string hex = g_checksum_get_string(checksum);
  g_checksum_free(checksum);
  return hex;
}

std::optional<std::string> unsafeArchiveMember_worker(const std::string& path) {
  GFile* file = g_file_new_for_path(path.c_str());
  GError* error = nullptr;
  InputStream raw(G_INPUT_STREAM(g_file_read(file, nullptr, &error)));
  g_object_unref(file);
  if (!raw) fail(error, ("archive not opened: " + gunzipHint(path)).c_str());
  GZlibDecompressor* gunzip = g_zlib_decompressor_new(G_ZLIB_COMPRESSOR_FORMAT_GZIP);
  InputStream in(g_converter_input_stream_new(raw.get(), G_CONVERTER(gunzip)));
  // The converter stream holds its own reference to the decompressor, so the local one can go now.
  g_object_unref(gunzip);
  char block[kBlock];
  std::optional<std::string> longName;
  std::optional<std::string> longLink;
  std::optional<std::string> paxPath;
  std::optional<std::string> paxLink;
  while (readExactly(in.get(), block, kBlock)) {
    bool empty = true;
    for (char c : block) empty = empty && c == '\0';
    // An all-zero block marks the end of a tar archive; whatever follows it is not read.
    if (empty) break;
    const char type = block[156];
    const std::uint64_t size = octal(block, 124, 12);
    if (type == 'L' || type == 'K') {
      (type == 'L' ? longName : longLink) = readPayload(in.get(), size);
      continue;
    }
    if (type == 'x') {
      const std::string records = readPayload(in.get(), size);
      paxPath = paxValue(records, "path");
      paxLink = paxValue(records, "linkpath");
      continue;
    }
    if (type == 'g') {
      skipPayload(in.get(), size);
      continue;
    }
    std::string name = field(block, 0, 100);
    const std::string prefix = field(block, 345, 155);
    // The ustar format splits a long path in two: prefix "a/b" and name "c" mean "a/b/c".
    if (field(block, 257, 5) == "ustar" && !prefix.empty()) name = prefix + "/" + name;
    if (longName) name = *longName;
    // Later assignments win: a pax path replaces a long name, which replaces the header's own
    // field. The link target follows the same order.
    if (paxPath) name = *paxPath;
    std::string link = field(block, 157, 100);
    if (longLink) link = *longLink;
    if (paxLink) link = *paxLink;
    // The overrides hold for one member only; kept longer, they would hide the names of the
    // members after it.
    longName.reset();
    longLink.reset();
    paxPath.reset();
    paxLink.reset();
    if (!safeMember(name, type, link)) return name;
    // Links, folders and devices carry no data.
    if (type == '0' || type == '\0' || type == '7') skipPayload(in.get(), size);
  }
  return std::nullopt;
}

// Calls done at once when the staging folder cannot be made, otherwise from the callback of the
// tar command. Staging sits in the same parent as the install folder, so the swap can be made with
// plain renames.
void extractConnectorArchive(const std::string& archive, std::function<void(std::optional<std::string>)> done) {
  const std::filesystem::path target = connectorInstallDir();
  const std::filesystem::path parent = target.parent_path();
  std::error_code error;
  std::filesystem::create_directories(parent, error);
  std::string pattern = (parent / ".velmora-connector-new-XXXXXX").string();
  // mkdtemp replaces the X's in pattern itself, so afterwards pattern holds the real folder's
  // path.
  if (error || !mkdtemp(pattern.data())) {
    done(core::translateText("Giải nén thất bại: {e}", {{"e", error ? error.message() : std::string("mkdtemp")}}));
    return;
  }
  const std::filesystem::path staging = pattern;
  runConnectorCommand(
      "tar", {"-xzf", archive, "-C", staging.string()},
      [staging, target, parent, done](std::optional<CommandResult> tar) {
        const std::filesystem::path unpacked = staging / "velmora-connector";
        // The regular-file test follows symbolic links, so the second test is needed to refuse a
        // link in place of the executable.
        const bool ready = tar && tar->exitCode == 0 &&
                           g_file_test((unpacked / "velmora-connector").c_str(), G_FILE_TEST_IS_REGULAR) &&
                           !g_file_test((unpacked / "velmora-connector").c_str(), G_FILE_TEST_IS_SYMLINK);
        auto removeLater = [](std::filesystem::path folder) {
          core::runInBackground([folder] {
            std::error_code ignored;
            std::filesystem::remove_all(folder, ignored);
          }, [] {});
        };
        if (!ready) {
          removeLater(staging);
          done(core::translateText("Giải nén thất bại: {e}", {{"e", tar ? core::trimmedText(tar->err) : std::string()}}));
          return;
        }
        // The old copy moves aside first, so a failed swap can put it back.
        std::error_code moved;
        const std::filesystem::path aside = staging / "previous";
        // symlink_status does not follow a link, so even a dangling link at the install path
        // counts as an old copy and is moved aside.
        const bool hadOld = std::filesystem::exists(std::filesystem::symlink_status(target));
        if (hadOld) std::filesystem::rename(target, aside, moved);
        if (!moved) std::filesystem::rename(unpacked, target, moved);
        if (moved) {
          std::error_code ignored;
          // The target still exists when moving it aside was the step that failed; only when it is
          // gone is there something to put back.
          if (hadOld && !std::filesystem::exists(std::filesystem::symlink_status(target))) {
            std::filesystem::rename(aside, target, ignored);
          }
          removeLater(staging);
          done(core::translateText("Giải nén thất bại: {e}", {{"e", moved.message()}}));
          return;
        }
        // The old copy now lies in staging as "previous" and is deleted with it.
        removeLater(staging);
        done(std::nullopt);
      });
}

}  // namespace qv::connector
