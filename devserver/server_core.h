#pragma once

#include "devserver/api_router.h"
#include "devserver/catalogue.h"
#include "devserver/context.h"
#include "devserver/dev_server.h"
#include "devserver/http_listener.h"
#include "devserver/media.h"
#include "devserver/pictures.h"
#include "devserver/release.h"
#include "devserver/state.h"

#include <QPointer>

namespace vesnor::devserver {

// The inside of DevServer: listeners, dispatch, faults, the request log and the non-API endpoints.
class ServerCore {
public:
    ServerCore(DevServer* owner, DevServerOptions options);
    ~ServerCore();

    bool start(QString* error);
    void dispatch(HttpRequest request, QPointer<QTcpSocket> socket);

    DevServer* owner;
    DevServerOptions options;
    QString storageDir; // certificate and media
    QString caFile;
    Catalogue catalogue;
    State state;
    AdConfigs ads;
    Release release;
    Context context;
    ApiRouter router;
    std::unique_ptr<Pictures> pictures;
    MediaLibrary* media = nullptr;
    HttpListener* api = nullptr;
    HttpListener* http = nullptr;
    quint16 apiPort = 0;
    quint16 httpPort = 0;
    QList<RecordedRequest> log;
    qint64 sequence = 0;
    QList<Fault> faults;
    int appStatus = 1;
    QByteArray adminKey;

    [[nodiscard]] QJsonObject summary() const;
    void resetAll();

    // server_static.cpp
    HttpResponse serveStatic(const HttpRequest& request);
    // server_updates.cpp: update packages and their signatures
    void serveUpdate(const HttpRequest& request, QPointer<QTcpSocket> socket, bool headOnly);
    // server_games.cpp: the single-game channel's candidate addresses, each at its own pace
    [[nodiscard]] static bool isGameAddress(const QString& path);
    void serveGame(const HttpRequest& request, QPointer<QTcpSocket> socket, bool headOnly);
    // server_admin.cpp
    HttpResponse serveAdmin(const HttpRequest& request);
    // Only a request to this server by its loopback name, carrying the key, reaches the hooks.
    [[nodiscard]] bool adminAllowed(const HttpRequest& request) const;

private:
    std::optional<Fault> takeFault(const HttpRequest& request);
    HttpResponse answer(const HttpRequest& request, const std::optional<Fault>& fault);
    void record(const HttpRequest& request);
};

inline constexpr int kMaxRecordedRequests = 5000;

// The single-game channel's candidates, in the order the channel lists them.
inline constexpr const char* kGameSilent = "/web/game/one-c"; // never answers
inline constexpr const char* kGameNoHead = "/web/game/one-d"; // 405 to HEAD
inline constexpr const char* kGameSlow = "/web/game/one-b";   // answers after kGameSlowMs
inline constexpr const char* kGameFast = "/web/game/one-a";   // answers at once
inline constexpr int kGameSlowMs = 150;

} // namespace vesnor::devserver
