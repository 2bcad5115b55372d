#include "net/ContextDelivery.h"

#include <glib.h>

#include <memory>
#include <utility>

namespace feedcaster {
namespace {

struct SourceDeleter {
    void operator()(GSource* source) const { g_source_unref(source); }
};

gboolean RunTask(gpointer data) {
    (*static_cast<std::function<void()>*>(data))();
    return G_SOURCE_REMOVE;
}

void DeleteTask(gpointer data) {
    delete static_cast<std::function<void()>*>(data);
}

}  // namespace

void DeliverToContext(const Glib::RefPtr<Glib::MainContext>& context, std::function<void()> task) {
    // The C interface is used directly: it is documented as safe to call from any thread, and
    // the task is freed by GLib with the source, on the context's thread.
    std::unique_ptr<GSource, SourceDeleter> source(g_idle_source_new());
    g_source_set_priority(source.get(), G_PRIORITY_DEFAULT);
    auto owned = std::make_unique<std::function<void()>>(std::move(task));
    g_source_set_callback(source.get(), &RunTask, owned.release(), &DeleteTask);
    g_source_attach(source.get(), context->gobj());
}

}  // namespace feedcaster
