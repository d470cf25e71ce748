// The bin that keeps its child's drawing, in a real window: a repaint from below composites the
// kept drawing, a change inside repaints it, and the window shows what drawing directly shows.
#include <gtest/gtest.h>

#include <gtkmm/drawingarea.h>
#include <gtkmm/label.h>
#include <gtkmm/overlay.h>

#include <algorithm>
#include <cstdlib>

#include "app/ui_kit/ui_kit_controls.h"
#include "app/ui_kit/ui_kit_fonts.h"
#include "app/ui_kit/ui_kit_kept_rendering.h"
#include "app/ui_kit/ui_kit_theme.h"
#include "tests/support/ui/ui_test_support.h"

namespace qv::ui {
namespace {

// A backdrop of one shade that counts its paints.
class ShadeArea : public Gtk::DrawingArea {
 public:
  double shade = 0.2;
  int paints = 0;

 protected:
  bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override {
    ++paints;
    cr->set_source_rgb(shade, 0.5, 1 - shade);
    cr->paint();
    return true;
  }
};

// A translucent panel with a shadow and text, as over the sign-in screen's landscape.
Gtk::Widget* makePanel(Gtk::Label*& label) {
  label = Gtk::make_managed<Gtk::Label>("Đăng nhập");
  auto* panel = Gtk::make_managed<GlassPanel>(label, 18, std::nullopt, 20, 24, true);
  // Placed by margins: an overlay and a bin round a centred child's place differently.
  panel->set_halign(Gtk::ALIGN_START);
  panel->set_valign(Gtk::ALIGN_START);
  panel->set_margin_start(40);
  panel->set_margin_top(30);
  return panel;
}

// The largest difference of one channel between two captures of the same size.
int largestDifference(GdkPixbuf* a, GdkPixbuf* b) {
  int largest = 0;
  const int rowBytes = gdk_pixbuf_get_width(a) * gdk_pixbuf_get_n_channels(a);
  for (int y = 0; y < gdk_pixbuf_get_height(a); ++y) {
    const guchar* p = gdk_pixbuf_get_pixels(a) + y * gdk_pixbuf_get_rowstride(a);
    const guchar* q = gdk_pixbuf_get_pixels(b) + y * gdk_pixbuf_get_rowstride(b);
    for (int x = 0; x < rowBytes; ++x) largest = std::max(largest, std::abs(p[x] - q[x]));
  }
  return largest;
}

class KeptRenderingTest : public test::UiTest {
 protected:
  KeptRenderingTest() : UiTest(420, 300) {
    loadAppFonts(QV_TEST_ASSETS_DIR);
    installAppTheme(Brightness::light);
  }

  // What the window shows now.
  GdkPixbuf* capture() {
    test::waitForIdle();
    GdkWindow* gdkWindow = window().get_window()->gobj();
    return gdk_pixbuf_get_from_window(gdkWindow, 0, 0, gdk_window_get_width(gdkWindow),
                                      gdk_window_get_height(gdkWindow));
  }

  // Puts a fresh panel over the backdrop, kept or drawn directly, and captures the window.
  GdkPixbuf* captureDirect(ShadeArea& backdrop, Gtk::Overlay& overlay, Gtk::Widget*& top, const char* text) {
    static_cast<Gtk::Container&>(overlay).remove(*top);
    Gtk::Label* label = nullptr;
    top = makePanel(label);
    label->set_text(text);
    overlay.add_overlay(*top);
    top->show_all();
    backdrop.queue_draw();
    return capture();
  }
};

TEST_F(KeptRenderingTest, RepaintsFromBelowCompositeTheKeptDrawingAndChangesInsideRepaintIt) {
  auto* overlay = Gtk::make_managed<Gtk::Overlay>();
  auto* backdrop = Gtk::make_managed<ShadeArea>();
  overlay->add(*backdrop);
  Gtk::Label* label = nullptr;
  auto* kept = Gtk::make_managed<KeptRendering>(makePanel(label));
  overlay->add_overlay(*kept);
  show(*overlay);
  ASSERT_GE(kept->childPaints(), 1);

  struct Step {
    const char* name;
    double shade;
    const char* text;
    bool childRepaints;
  };
  // The backdrop changes under the panel; then the panel's text changes.
  const std::vector<Step> steps{{"backdrop", 0.7, "Đăng nhập", false}, {"text", 0.7, "Mật khẩu", true}};
  std::vector<GdkPixbuf*> keptCaptures;
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    const int childPaints = kept->childPaints(), backdropPaints = backdrop->paints;
    backdrop->shade = step.shade;
    backdrop->queue_draw();
    if (label->get_text() != step.text) label->set_text(step.text);
    keptCaptures.push_back(capture());
    EXPECT_GT(backdrop->paints, backdropPaints);
    EXPECT_EQ(kept->childPaints() > childPaints, step.childRepaints);
  }

  // Drawn directly, the same panel shows the same picture: compositing the kept drawing rounds a
  // channel by one where the panel is translucent and by a few levels on its antialiased edge,
  // where the shadow's rings, the fill and the border line overlap; a stale part would differ by
  // far more.
  Gtk::Widget* top = kept;
  for (std::size_t i = 0; i < steps.size(); ++i) {
    SCOPED_TRACE(steps[i].name);
    GdkPixbuf* direct = captureDirect(*backdrop, *overlay, top, steps[i].text);
    ASSERT_NE(direct, nullptr);
    ASSERT_NE(keptCaptures[i], nullptr);
    EXPECT_LE(largestDifference(keptCaptures[i], direct), 6);
    g_object_unref(direct);
    g_object_unref(keptCaptures[i]);
  }
}

}  // namespace
}  // namespace qv::ui
