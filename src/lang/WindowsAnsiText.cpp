#include "AnsiText.h"
#include "Win32AnsiText.h"

QString decodeAnsiText(const QByteArray &bytes)
{
    return QString::fromStdWString(win32DecodeAnsi(bytes.toStdString()));
}
