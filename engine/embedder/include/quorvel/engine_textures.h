// The texture registry: video frames by texture id, for pictures that plug-ins make faster than a
// channel could carry them (a call's remote cameras). A plug-in registers a texture, pushes frames
// from any thread, and hands the id to the application over its channel; the application's views
// read the newest frame and hear when another one arrived. Plain GLib, no GTK.
#pragma once

#include <glib.h>
#include <stdint.h>

G_BEGIN_DECLS

#ifndef QV_ENGINE_EXPORT
#define QV_ENGINE_EXPORT __attribute__((visibility("default")))
#endif

// One decoded, opaque frame: bytes B, G, R, A (alpha 255), which is cairo's ARGB32 on a
// little-endian machine, so views paint it without converting; rows of stride bytes. Immutable
// once pushed.
typedef struct {
  int32_t width;
  int32_t height;
  int32_t stride;
  uint64_t serial;      // 1 for a texture's first frame, one more for each later one
  const uint8_t* pixels;  // height * stride bytes
} QvTextureFrame;

typedef void (*QvTextureListener)(int64_t texture_id, gpointer user_data);

// A new texture id (never 0, never given twice in a process). Any thread.
QV_ENGINE_EXPORT int64_t qv_texture_registry_register(void);
// Drops the texture and its frame; listeners hear once more and then find no frame. Any thread.
QV_ENGINE_EXPORT void qv_texture_registry_unregister(int64_t texture_id);
// Copies a frame in as the texture's newest; an unknown id is ignored. Any thread. Listeners run
// on the interface thread's main loop, once for any number of frames pushed in between.
QV_ENGINE_EXPORT void qv_texture_registry_push_bgra(int64_t texture_id, int32_t width, int32_t height,
                                                    int32_t stride, const uint8_t* pixels);
// The newest frame with a reference, or NULL when there is none yet (or no such texture). Give it
// back with qv_texture_frame_unref. Any thread.
QV_ENGINE_EXPORT const QvTextureFrame* qv_texture_registry_acquire(int64_t texture_id);
QV_ENGINE_EXPORT void qv_texture_frame_unref(const QvTextureFrame* frame);
// Interface thread only.
QV_ENGINE_EXPORT guint qv_texture_registry_add_listener(int64_t texture_id, QvTextureListener listener,
                                                        gpointer user_data);
QV_ENGINE_EXPORT void qv_texture_registry_remove_listener(guint listener_id);

G_END_DECLS
