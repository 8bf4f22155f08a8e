#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

// The one entry point of the HTTP module, a library of its own (talvero-http)
// that VersionCheck loads at the first request: Qt Network and what it pulls in
// (proxy and Kerberos libraries) take longer to load than the main window takes
// to build, and most runs never ask the network anything.
//
// The body of a 2xx reply to a plain GET of `url`, at most `maxBytes` long, in
// `body`; false on any failure, a timeout or a longer body, with the reason in
// `failure`. While it waits, windows keep painting but no user input is acted on.
// Plain pointers, as a function found by its name takes them.
extern "C" using HttpGetFunction =
    bool(const QUrl *url, int timeoutMs, qint64 maxBytes, QByteArray *body, QString *failure);

constexpr char httpGetSymbol[] = "talvero_http_get";
