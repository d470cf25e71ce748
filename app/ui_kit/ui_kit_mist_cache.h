// The landscape's blurred mist ovals kept in memory, one per scene size and band. A paint uses
// only what is kept: an oval that is missing is asked for, made after the frame on a worker
// thread (read from the mask folder, else blurred and written there), and once it is kept every
// listener hears of it, so the scenes that painted without it paint again.
#pragma once

#include <cairomm/surface.h>
#include <sigc++/signal.h>

#include <cstddef>
#include <cstdint>

namespace qv::ui {

// How far the blur reaches beyond an oval, each side: three sigma, whole px.
double mistMargin();
// An oval of w x h blurred into an A8 mask, with mistMargin() each side. Any thread.
Cairo::RefPtr<Cairo::ImageSurface> blurMistOval(double w, double h);

// A kept oval: the scene's size and the band it belongs to.
struct MistKey {
  double sceneW, sceneH;
  int band;
  bool operator==(const MistKey&) const = default;
};

// One blurred oval as the interface thread paints it.
class KeptMist {
 public:
  explicit KeptMist(Cairo::RefPtr<Cairo::ImageSurface> mask) : mask_(std::move(mask)) {}
  // The mask for target; for a target that is not an image (a window's) copied like it once, so
  // a frame does not upload it again.
  Cairo::RefPtr<Cairo::Surface> maskFor(const Cairo::RefPtr<Cairo::Surface>& target);

 private:
  Cairo::RefPtr<Cairo::ImageSurface> mask_;
  Cairo::RefPtr<Cairo::Surface> onTarget_;
  int onTargetType_ = -1;
};

// What follows runs on the interface thread only.

// The kept oval of key, now the most recently used, or null.
KeptMist* keptMist(const MistKey& key);
// Asks for the oval of key, ovalW x ovalH, unless it is kept or asked for already.
void askForMist(const MistKey& key, double ovalW, double ovalH);
// Emitted each time an oval asked for has been kept.
sigc::signal<void()>& mistKept();
// Whether an oval asked for is not kept yet.
bool mistAskedFor();

// Drops every kept oval and forgets what was asked for (tests and the benchmark start cold).
void clearKeptMist();
std::size_t keptMistCount();
// Moves each time an oval is kept and at each clear: a picture painted with the kept ovals is
// current while it stays.
std::uint64_t keptMistChanges();
// How many ovals were blurred since the start, on any thread (a mask read from disk is not).
int mistBlurCount();

}  // namespace qv::ui
