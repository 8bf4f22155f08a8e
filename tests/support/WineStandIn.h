#pragma once

#include <QString>
#include <QStringList>

// The Windows stand-in updater (tests/windows/StandInUpdater.cpp), built with
// mingw-w64 for the tests that start a Windows updater through Wine (on Windows,
// a program of the build, started directly). It writes
// what it received to record.txt beside itself.
namespace WineStandIn {

// Why this build cannot run it (no mingw-w64 or no Wine when it was configured);
// empty when it can.
QString missing();
// Copies it into `appDir` as the device updater and sets Wine's environment
// for the test: quiet, no installers offered, the build's own prefix unless
// WINEPREFIX names one.
bool placeAsUpdater(const QString &appDir);
// The lines it recorded in `appDir`.
QStringList record(const QString &appDir);

} // namespace WineStandIn
