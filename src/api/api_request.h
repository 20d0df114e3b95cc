#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QUrl>

namespace vesnor {

// One attempt of a backend call as the interceptors see it, before it is handed to the network.
struct ApiRequest {
    QString path;
    QUrl url;
    QMap<QString, QString> headers; // names in lower case: header names are case-insensitive
    QByteArray body;                // the JSON body; empty for no body and for a multipart form
    bool multipart = false;
};

} // namespace vesnor
