#include "BoundedRead.h"

#include "ShownText.h"

#include <QIODevice>
#include <algorithm>

Result<QByteArray> readBounded(QIODevice &device, qint64 limit)
{
    // Small steps: one read of the whole bound would reserve it for every file.
    constexpr qint64 step = 64 * 1024;
    QByteArray bytes;
    const qint64 reported = device.size() - device.pos();
    if (reported > 0 && reported <= limit)
        bytes.reserve(reported);
    while (bytes.size() <= limit) {
        const qint64 want = std::min(step, limit + 1 - bytes.size());
        const qsizetype before = bytes.size();
        bytes.resize(before + want);
        const qint64 count = device.read(bytes.data() + before, want);
        if (count < 0)
            return Failure{device.errorString()};
        bytes.resize(before + count);
        if (count == 0)
            break;
    }
    return bytes;
}

QString tooLargeMessage(qint64 limit) { return shownText("The file is larger than %1 bytes.").arg(limit); }
