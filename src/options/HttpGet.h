#pragma once

#include "common/Result.h"

#include <QByteArray>
#include <QString>
#include <QUrl>

// The one entry point of the HTTP module, a library of its own (talvero-http)
// that VersionCheck loads at the first request: Qt Network and what it pulls in
// (proxy and Kerberos libraries) cost every start about 3 ms to load, and most
// runs never ask the network anything.
//
// The body of a 2xx reply to a plain GET of `url`, at most `maxBytes` long, in
// `result`; any failure, a timeout or a longer body fails with the reason. While
// it waits, windows keep painting but no user input is acted on. Pointers, as a
// function found by its name takes them.
extern "C" using HttpGetFunction = void(const QUrl *url, int timeoutMs, qint64 maxBytes, Result<QByteArray> *result);

constexpr char httpGetSymbol[] = "talvero_http_get";
