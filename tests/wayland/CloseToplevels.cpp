// A weston module for tests: on SIGUSR1 the compositor asks every toplevel window to close, as
// its close button would. A headless weston has no seat, so nothing else can close a window.

extern "C" {
#include <libweston-desktop/libweston-desktop.h>
#include <libweston/libweston.h>
}

#include <algorithm>
#include <csignal>
#include <vector>

namespace {

int CloseAll(int, void* data) {
    auto* compositor = static_cast<weston_compositor*>(data);
    std::vector<weston_surface*> asked;
    weston_layer* layer;
    wl_list_for_each(layer, &compositor->layer_list, link) {
        weston_view* view;
        wl_list_for_each(view, &layer->view_list.link, layer_link.link) {
            weston_surface* surface = view->surface;
            // One close per surface, however many views show it.
            if (!weston_surface_is_desktop_surface(surface) ||
                std::find(asked.begin(), asked.end(), surface) != asked.end())
                continue;
            asked.push_back(surface);
            weston_desktop_surface_close(weston_surface_get_desktop_surface(surface));
        }
    }
    weston_log("close-toplevels: asked %d window(s) to close\n", static_cast<int>(asked.size()));
    return 0;
}

}  // namespace

extern "C" WL_EXPORT int wet_module_init(weston_compositor* compositor, int*, char**) {
    wl_event_loop* loop = wl_display_get_event_loop(compositor->wl_display);
    return wl_event_loop_add_signal(loop, SIGUSR1, CloseAll, compositor) ? 0 : -1;
}
