/*
 * Names a recording's file and gives a file with a recognised format a copy under the matching
 * extension. fixRecordingExtension reads the first 16 bytes, lets recordingContainerOf match them
 * against known signatures and builds the target path from the result. A step that fails returns
 * the path as given, so the caller loses only the better extension. No state is kept in memory; an
 * earlier copy is found again on disk.
 */
#include "app/calls/center/calls_center_recording_file.h"

#include <filesystem>
#include <fstream>
#include <system_error>

#include "app/calls/center/calls_center_state.h"

namespace qv::calls {
namespace {

// The length test comes first because compare throws when at lies beyond the end, as it could for
// a very short file.
bool startsWith(const std::string& head, std::size_t at, const std::string& bytes) {
  return head.size() >= at + bytes.size() && head.compare(at, bytes.size(), bytes) == 0;
}

// char may be signed, in which case a raw 0xFF would read as -1 and never equal 0xFF.
unsigned char byteAt(const std::string& head, std::size_t at) { return static_cast<unsigned char>(head[at]); }

}  // namespace

std::string recordingFileName(const Json& call) {
  const std::string id = call.is_object() && call.contains("call_id") ? textForm(call.at("call_id")) : std::string();
  const bool sim = call.is_object() && call.value("channel", Json()) == Json("phone_sim");
  return "rec-" + id + (sim ? ".audio" : ".ogg");
}

std::optional<std::string> recordingContainerOf(const std::string& head) {
  if (startsWith(head, 0, "OggS")) return "ogg";
  // Files of the MP4 family open with a four-byte box size, so "ftyp" stands at 4 and the brand at
  // 8: "3gp5" gives "3gp", "M4A " gives "m4a".
  if (startsWith(head, 4, "ftyp")) return startsWith(head, 8, "3gp") ? "3gp" : "m4a";
  if (startsWith(head, 0, "#!AMR-WB\n")) return "awb";
  if (startsWith(head, 0, "#!AMR\n")) return "amr";
  if (startsWith(head, 0, "RIFF")) return "wav";
  if (startsWith(head, 0, "fLaC")) return "flac";
  if (startsWith(head, 0, "ID3")) return "mp3";
  if (startsWith(head, 0, "\x1A\x45\xDF\xA3")) return "webm";
  // Must come before the wider mp3 test, which would also accept these bytes. A second byte of
  // 0xF1 masks to 0xF0 and is aac; 0xFB masks to 0xF2 and falls through to mp3.
  if (head.size() >= 2 && byteAt(head, 0) == 0xFF && (byteAt(head, 1) & 0xF6) == 0xF0) return "aac";
  if (head.size() >= 2 && byteAt(head, 0) == 0xFF && byteAt(head, 1) >= 0xE0) return "mp3";
  return std::nullopt;
}

std::string fixRecordingExtension(const std::string& path) {
  namespace fs = std::filesystem;
  std::ifstream in(path, std::ios::binary);
  if (!in) return path;
  std::string head(16, '\0');
  in.read(head.data(), static_cast<std::streamsize>(head.size()));
  // A file shorter than 16 bytes leaves zero padding, which is cut off so that only real bytes are
  // matched.
  head.resize(static_cast<std::size_t>(in.gcount()));
  in.close();
  const auto container = recordingContainerOf(head);
  if (!container) return path;
  std::string base = path;
  const std::string audio = ".audio";
  // "rec-7.audio" holding Ogg becomes "rec-7.ogg", while "rec-7.ogg" holding MP3 keeps its ending
  // and becomes "rec-7.ogg.mp3".
  if (base.size() >= audio.size() && base.compare(base.size() - audio.size(), audio.size(), audio) == 0) {
    base.resize(base.size() - audio.size());
  }
  const std::string target = base + "." + *container;
  if (target == path) return path;
  std::error_code error;
  const auto length = fs::file_size(path, error);
  if (error) return path;
  if (fs::exists(target, error) && fs::file_size(target, error) == length && !error) return target;
  // Copied beside under a temporary name, then renamed, so a half-written copy is never played.
  const std::string partial = target + ".part";
  // Overwriting lets a partial file left by an interrupted copy be replaced instead of blocking
  // this one.
  fs::copy_file(path, partial, fs::copy_options::overwrite_existing, error);
  if (error) return path;
  fs::rename(partial, target, error);
  if (error) {
    fs::remove(partial, error);
    return path;
  }
  return target;
}

}  // namespace qv::calls
