#pragma once

#include "common/Result.h"

#include <QByteArray>
#include <QUrl>

// The body of a 2xx reply to a plain GET of `url`, at most `maxBytes` long; any
// failure, a timeout or a longer body fails with the reason. While it waits,
// windows keep painting but no user input is acted on.
Result<QByteArray> httpGet(const QUrl &url, int timeoutMs, qint64 maxBytes);
