#pragma once

#include <glib.h>
#include <gtkmm/widget.h>

#include <filesystem>
#include <memory>
#include <nlohmann/json_fwd.hpp>

#include "model/LifetimeGuard.h"
#include "pages/submission/Browser.h"

typedef struct _WebKitWebView WebKitWebView;
typedef struct _WebKitNetworkSession WebKitNetworkSession;
typedef struct _WebKitDownload WebKitDownload;
typedef struct _WebKitPolicyDecision WebKitPolicyDecision;
typedef struct _WebKitUserContentManager WebKitUserContentManager;
typedef struct _JSCValue JSCValue;

namespace feedcaster {

// The Browser operations on a WebKitGTK web view. Document reads and writes are the functions of
// the page script (data/scripts/page.js, in the resource bundle), which the view installs in every
// document in a script world of the program's own: the page's scripts cannot see or change it.
// They are called with the data as arguments, never spliced into script text.
class WebKitBrowser : public Browser {
public:
    // Creates the web view; cookies and site data are kept under `storageDirectory`, so that
    // logins on directory sites survive a restart.
    explicit WebKitBrowser(const std::filesystem::path& storageDirectory);
    // Creates the web view with a session that keeps nothing on disk: no cookies, no site data,
    // no cache.
    WebKitBrowser();
    ~WebKitBrowser() override;
    WebKitBrowser(const WebKitBrowser&) = delete;
    WebKitBrowser& operator=(const WebKitBrowser&) = delete;

    // The web view, to be placed in a window.
    Gtk::Widget& widget() { return *widget_; }
    WebKitWebView* view() const { return view_; }

    void Navigate(const std::string& url) override;
    void Stop() override;
    void GoBack() override;
    void GoForward() override;
    void Reload(bool complete) override;
    void Blank() override;
    void SetDocumentCompleteHandler(std::function<void()> handler) override;
    void SetLoadFailedHandler(std::function<void()> handler) override;
    void SetAddressChangedHandler(std::function<void(const std::string&)> handler) override;
    void SetDownloadRefusedHandler(std::function<void()> handler) override;
    void SetLoadProgressHandler(std::function<void(std::optional<double>)> handler) override;
    // Whether Blank() hides the view at the moment.
    bool blanked() const { return blanked_; }
    void SetFieldsAddedHandler(std::function<void()> handler) override;
    void WatchForNewFields(std::chrono::milliseconds duration) override;
    void TakeSnapshot(std::function<void(std::optional<DocumentSnapshot>)> done) override;
    void TakeSnapshotOf(const std::vector<std::string>& names,
                        std::function<void(std::optional<DocumentSnapshot>)> done) override;
    void WriteValues(const DocumentSnapshot& snapshot, const std::vector<FieldWrite>& writes,
                     std::function<void(bool written)> done) override;
    void ReadActiveElement(std::function<void(std::optional<FormElement>)> done) override;
    void WriteActiveElement(const std::string& value,
                            std::function<void(bool written)> done) override;

private:
    // Runs `body`, one of the calls into the page script, as the body of an async function with
    // `arguments` (a GVariant dictionary, may be null) and hands its result as JSON text to
    // `done`; nothing when the call failed.
    void CallScript(const char* body, GVariant* arguments,
                    std::function<void(std::optional<std::string>)> done);
    // The same in the script world `world` (null: the page's own world).
    void CallScriptIn(const char* world, const char* body, GVariant* arguments,
                      std::function<void(std::optional<std::string>)> done);
    // Runs the editor writes that the page script's `write` listed (`jobs`) in the page's world,
    // then has the page script record their outcomes; `done` runs when that is answered.
    void WriteThroughEditors(const nlohmann::json& jobs, std::function<void()> done);
    // A snapshot of every field (`namesJson` empty) or of the named ones.
    void Snapshot(const std::string& namesJson,
                  std::function<void(std::optional<DocumentSnapshot>)> done);
    // The view on `session_`, and its load signal.
    void CreateView();
    static void OnLoadChanged(WebKitWebView* view, int event, gpointer self);
    static gboolean OnLoadFailed(WebKitWebView* view, int event, char* uri, GError* error,
                                 gpointer self);
    static void OnAddressChanged(WebKitWebView* view, GParamSpec* property, gpointer self);
    static void OnLoadProgress(WebKitWebView* view, GParamSpec* property, gpointer self);
    static void OnDownloadStarted(WebKitNetworkSession* session, WebKitDownload* download,
                                  gpointer self);
    static gboolean OnDecidePolicy(WebKitWebView* view, WebKitPolicyDecision* decision, int type,
                                   gpointer self);
    static void OnFieldsAdded(WebKitUserContentManager* manager, JSCValue* value, gpointer self);
    void DownloadRefused();
    void SetBlanked(bool blanked);

    WebKitNetworkSession* session_ = nullptr;
    WebKitWebView* view_ = nullptr;
    WebKitUserContentManager* content_ = nullptr;
    Gtk::Widget* widget_ = nullptr;
    std::function<void()> documentComplete_;
    std::function<void()> loadFailedHandler_;
    std::function<void(const std::string&)> addressChanged_;
    std::function<void()> downloadRefused_;
    std::function<void(std::optional<double>)> loadProgress_;
    bool blanked_ = false;
    std::function<void()> fieldsAdded_;
    // The load under way failed (or was cancelled by the next one): its end is no document.
    bool loadFailed_ = false;
    // Cleared when the browser goes, so that answers still on their way are dropped.
    LifetimeGuard lifetime_;
};

}  // namespace feedcaster
