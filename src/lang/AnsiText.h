#pragma once

#include <QByteArray>
#include <QString>

// Text without a byte-order mark in the workstation's ANSI code page: on Windows
// the system's, elsewhere Windows-1252, as the files are written on Western
// European Windows workstations.
QString decodeAnsiText(const QByteArray &bytes);
