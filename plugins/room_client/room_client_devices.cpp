/*
 * Runs capture devices and remote audio playback as GStreamer pipelines. Each capture constructor
 * makes a source element and passes it to Capture::start with a conversion chain; start appends an
 * appsink, sets the pipeline playing and waits for the outcome. From then on a streaming thread
 * carries every sample through newSample to the class's onSample, which unpacks it and calls the
 * frame sink given at construction. Frame pointers are valid only during that call. RemoteAudio
 * runs the other way: push copies samples into an appsrc that feeds the speaker.
 */
#include "room_client/room_client_devices.h"

#include <gst/app/gstappsink.h>
#include <gst/app/gstappsrc.h>
#include <gst/video/video.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace qv::room {
namespace {

// How long a device may take to start before it counts as failed.
constexpr GstClockTime kStartTimeout = 10 * GST_SECOND;

// The function-local static makes gst_init run once even when several threads arrive together.
// Each constructor calls this before it makes an element, since no element can be made earlier.
void ensureGst() {
  static const bool ready = [] {
    gst_init(nullptr, nullptr);
    return true;
  }();
  (void)ready;
}

bool isPermissionError(const GError* error) {
  return error != nullptr && error->domain == GST_RESOURCE_ERROR && error->code == GST_RESOURCE_ERROR_NOT_AUTHORIZED;
}

}  // namespace

Capture::~Capture() { stop(); }

// Can be called repeatedly: pipeline_ is null after the first time, so the base destructor finds
// nothing left to do once a derived one has stopped.
void Capture::stop() {
  if (pipeline_ == nullptr) return;
  // Going to NULL ends the streaming threads, so no newSample call is running or can begin once
  // this returns. An element must also be in NULL before its last reference goes.
  gst_element_set_state(pipeline_, GST_STATE_NULL);
  gst_object_unref(pipeline_);
  pipeline_ = nullptr;
}

void Capture::start(GstElement* source, const std::string& tail) {
  ensureGst();
  GError* error = nullptr;
  // TRUE gives the bin a ghost pad for its unlinked input; without it there would be nothing for
  // the source to link to below.
  GstElement* rest = gst_parse_bin_from_description((tail + " ! appsink name=sink").c_str(), TRUE, &error);
  if (rest == nullptr) {
    std::string message = error ? error->message : "unknown";
    g_clear_error(&error);
    // The source is in no pipeline yet, so this path must release it. After gst_bin_add_many the
    // pipeline owns both parts, and a later throw leaves them to the destructor.
    gst_object_unref(source);
    throw DeviceError("the capture pipeline could not be made: " + message, false);
  }
  pipeline_ = gst_pipeline_new(nullptr);
  gst_bin_add_many(GST_BIN(pipeline_), source, rest, nullptr);
  if (!gst_element_link(source, rest)) throw DeviceError("the device's output cannot be converted", false);
  GstElement* sink = gst_bin_get_by_name(GST_BIN(rest), "sink");
  // At most four samples wait; when the consumer is slower, the oldest is dropped instead of the
  // device being held up. Without sync, samples are handed over as they arrive, not at their clock
  // time.
  g_object_set(sink, "emit-signals", TRUE, "max-buffers", 4u, "drop", TRUE, "sync", FALSE, nullptr);
  g_signal_connect(sink, "new-sample", G_CALLBACK(&Capture::newSample), this);
  gst_object_unref(sink);

  GstStateChangeReturn change = gst_element_set_state(pipeline_, GST_STATE_PLAYING);
  // A device may still be opening when set_state returns, so this waits for the real result. ASYNC
  // after the wait means the timeout passed.
  if (change != GST_STATE_CHANGE_FAILURE) change = gst_element_get_state(pipeline_, nullptr, nullptr, kStartTimeout);
  if (change == GST_STATE_CHANGE_FAILURE || change == GST_STATE_CHANGE_ASYNC) {
    GstBus* bus = gst_element_get_bus(pipeline_);
    // Takes an error already on the bus without waiting. Its text replaces the general one, and
    // its code decides whether the failure counts as a refused permission.
    GstMessage* message = gst_bus_pop_filtered(bus, GST_MESSAGE_ERROR);
    gst_object_unref(bus);
    std::string text = change == GST_STATE_CHANGE_ASYNC ? "the device did not start in time" : "the device could not be opened";
    bool permission = false;
    if (message != nullptr) {
      GError* failure = nullptr;
      gst_message_parse_error(message, &failure, nullptr);
      if (failure != nullptr) text = failure->message;
      permission = isPermissionError(failure);
      g_clear_error(&failure);
      gst_message_unref(message);
    }
    throw DeviceError(text, permission);
  }
}

// Runs on a streaming thread of the pipeline. The pulled sample belongs to this function and is
// released after onSample, so nothing may keep pointers into it.
GstFlowReturn Capture::newSample(GstElement* sink, gpointer self) {
  GstSample* sample = gst_app_sink_pull_sample(GST_APP_SINK(sink));
  if (sample == nullptr) return GST_FLOW_EOS;
  static_cast<Capture*>(self)->onSample(sample);
  gst_sample_unref(sample);
  return GST_FLOW_OK;
}

Microphone::Microphone(FrameSink sink) : sink_(std::move(sink)) {
  ensureGst();
  GstElement* source = gst_element_factory_make("pulsesrc", nullptr);
  if (source == nullptr) throw DeviceError("no sound capture element (pulsesrc) is installed", false);
  // Small buffers keep the delay of the call's audio near one frame.
  g_object_set(source, "buffer-time", static_cast<gint64>(20000), "latency-time", static_cast<gint64>(10000), nullptr);
  start(source, "audioconvert ! audioresample ! audio/x-raw,format=S16LE,layout=interleaved,rate=" +
                    std::to_string(kMicrophoneRate) + ",channels=1");
}

// Recuts buffers of whatever length into frames of exactly 480 samples. A buffer of 700 sends one
// frame and leaves 220 in pending_; a next one of 300 gives 260 to complete the frame and leaves
// 40.
void Microphone::onSample(GstSample* sample) {
  GstBuffer* buffer = gst_sample_get_buffer(sample);
  GstMapInfo map;
  if (buffer == nullptr || !gst_buffer_map(buffer, &map, GST_MAP_READ)) return;
  const auto* samples = reinterpret_cast<const int16_t*>(map.data);
  size_t count = map.size / sizeof(int16_t);
  while (count > 0) {
    const size_t take = std::min(count, static_cast<size_t>(kMicrophoneFrameSamples) - filled_);
    std::memcpy(pending_ + filled_, samples, take * sizeof(int16_t));
    filled_ += take;
    samples += take;
    count -= take;
    if (filled_ == static_cast<size_t>(kMicrophoneFrameSamples)) {
      sink_(pending_, filled_);
      filled_ = 0;
    }
  }
  gst_buffer_unmap(buffer, &map);
}

Camera::Camera(FrameSink sink) : sink_(std::move(sink)) {
  ensureGst();
  GstElement* source = nullptr;
  // An empty variable counts as unset and leads to the device monitor.
  if (const char* test = std::getenv("QV_TEST_CAMERA"); test != nullptr && *test != '\0') {
    GError* error = nullptr;
    source = gst_parse_bin_from_description(test, TRUE, &error);
    if (source == nullptr) {
      std::string message = error ? error->message : "unknown";
      g_clear_error(&error);
      throw DeviceError("QV_TEST_CAMERA is not a usable source: " + message, false);
    }
  } else {
    GstDeviceMonitor* monitor = gst_device_monitor_new();
    gst_device_monitor_add_filter(monitor, "Video/Source", nullptr);
    GList* devices = gst_device_monitor_get_devices(monitor);
    if (devices != nullptr) source = gst_device_create_element(GST_DEVICE(devices->data), nullptr);
    g_list_free_full(devices, gst_object_unref);
    gst_object_unref(monitor);
    if (source == nullptr) throw DeviceError("no camera was found", false);
  }
  start(source, "videoconvert ! videoscale ! videorate ! video/x-raw,format=I420,width=" + std::to_string(kWidth) +
                    ",height=" + std::to_string(kHeight) + ",framerate=" + std::to_string(kFrameRate) + "/1");
}

// Hands the planes of an I420 sample to sink.
void sendI420(GstSample* sample, const Camera::FrameSink& sink);

// Shrinks but never enlarges: 3440 x 1440 gets the scale 1920/3440 and becomes 1920 x 804, while
// 1367 x 768 keeps scale 1 and becomes 1366 x 768. Zero sizes end as 2 x 2.
void ScreenCapture::fittedSize(int width, int height, int& outWidth, int& outHeight) {
  const double scale = std::min({1.0, double(kMaxWidth) / std::max(1, width), double(kMaxHeight) / std::max(1, height)});
  // Even sizes: I420's chroma planes halve them.
  outWidth = std::max(2, static_cast<int>(std::lround(width * scale)) & ~1);
  outHeight = std::max(2, static_cast<int>(std::lround(height * scale)) & ~1);
}

ScreenCapture::ScreenCapture(const Area& area, FrameSink sink) : sink_(std::move(sink)) {
  ensureGst();
  GstElement* source = gst_element_factory_make("ximagesrc", nullptr);
  if (source == nullptr) throw DeviceError("ximagesrc is not installed", false);
  g_object_set(source, "show-pointer", TRUE, "use-damage", FALSE, nullptr);
  if (area.xid != 0) {
    g_object_set(source, "xid", static_cast<guint64>(area.xid), nullptr);
  } else {
    // The end coordinates are inclusive: a monitor at x 1920 that is 1920 wide ends at 3839.
    g_object_set(source, "startx", static_cast<guint>(area.x), "starty", static_cast<guint>(area.y), "endx",
                 static_cast<guint>(area.x + area.width - 1), "endy", static_cast<guint>(area.y + area.height - 1),
                 nullptr);
  }
  // The size must be known before start, whose caps fix it for the whole capture.
  fittedSize(area.width, area.height, width_, height_);
  start(source, "videoconvert ! videoscale add-borders=true ! videorate ! video/x-raw,format=I420,width=" +
                    std::to_string(width_) + ",height=" + std::to_string(height_) + ",framerate=" +
                    std::to_string(kFrameRate) + "/1,pixel-aspect-ratio=1/1");
}

void ScreenCapture::onSample(GstSample* sample) { sendI420(sample, sink_); }

void Camera::onSample(GstSample* sample) { sendI420(sample, sink_); }

// Strides come from the mapped frame because rows may be padded. Chroma planes have half the rows,
// rounded up, so 1080 luma rows go with 540. The sink must be done with the planes when it
// returns, as they are unmapped next.
void sendI420(GstSample* sample, const Camera::FrameSink& sink) {
  GstVideoInfo info;
  GstBuffer* buffer = gst_sample_get_buffer(sample);
  if (buffer == nullptr || !gst_video_info_from_caps(&info, gst_sample_get_caps(sample))) return;
  GstVideoFrame frame;
  if (!gst_video_frame_map(&frame, &info, buffer, GST_MAP_READ)) return;
  I420Frame out;
  out.width = GST_VIDEO_FRAME_WIDTH(&frame);
  out.height = GST_VIDEO_FRAME_HEIGHT(&frame);
  for (int plane = 0; plane < 3; ++plane) {
    out.planes[plane] = static_cast<const uint8_t*>(GST_VIDEO_FRAME_PLANE_DATA(&frame, plane));
    out.strides[plane] = GST_VIDEO_FRAME_PLANE_STRIDE(&frame, plane);
    const int rows = plane == 0 ? out.height : (out.height + 1) / 2;
    out.sizes[plane] = static_cast<size_t>(out.strides[plane]) * static_cast<size_t>(rows);
  }
  sink(out);
  gst_video_frame_unmap(&frame);
}

RemoteAudio::RemoteAudio(int rate, int channels) : channels_(channels) {
  ensureGst();
  GError* error = nullptr;
  pipeline_ = gst_parse_launch(
      "appsrc name=source is-live=true format=time do-timestamp=true ! audioconvert ! audioresample ! "
      "pulsesink name=speaker",
      &error);
  if (pipeline_ == nullptr) {
    std::string message = error ? error->message : "unknown";
    g_clear_error(&error);
    throw DeviceError("remote audio cannot be played: " + message, false);
  }
  source_ = gst_bin_get_by_name(GST_BIN(pipeline_), "source");
  GstCaps* caps = gst_caps_new_simple("audio/x-raw", "format", G_TYPE_STRING, "S16LE", "layout", G_TYPE_STRING,
                                      "interleaved", "rate", G_TYPE_INT, rate, "channels", G_TYPE_INT, channels,
                                      nullptr);
  // The appsrc sees bare bytes, so rate, format and channels have to be set before playback
  // starts.
  g_object_set(source_, "caps", caps, nullptr);
  gst_caps_unref(caps);
  GstElement* speaker = gst_bin_get_by_name(GST_BIN(pipeline_), "speaker");
  GstStructure* props = gst_structure_new("props", "media.role", G_TYPE_STRING, "phone", nullptr);
  g_object_set(speaker, "stream-properties", props, nullptr);
  gst_structure_free(props);
  gst_object_unref(speaker);
  gst_element_set_state(pipeline_, GST_STATE_PLAYING);
}

RemoteAudio::~RemoteAudio() {
  // The pipeline stops before the references go; source_ is a reference of its own from the lookup
  // by name.
  gst_element_set_state(pipeline_, GST_STATE_NULL);
  gst_object_unref(source_);
  gst_object_unref(pipeline_);
}

// frames counts samples per channel: 480 mono frames make 960 bytes. The samples are copied, so
// the caller may reuse them at once, and the appsrc takes over the buffer.
void RemoteAudio::push(const int16_t* samples, size_t frames) {
  const size_t bytes = frames * static_cast<size_t>(channels_) * sizeof(int16_t);
  GstBuffer* buffer = gst_buffer_new_allocate(nullptr, bytes, nullptr);
  gst_buffer_fill(buffer, 0, samples, bytes);
  gst_app_src_push_buffer(GST_APP_SRC(source_), buffer);
}

}  // namespace qv::room
