#pragma once

#include <QCursor>
#include <QGuiApplication>

// While it lives, the busy cursor shows over every window of the application:
// for waits in which the user cannot act (a ping, the device updater).
class BusyCursor
{
public:
    BusyCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QGuiApplication::restoreOverrideCursor(); }
    BusyCursor(const BusyCursor &) = delete;
    BusyCursor &operator=(const BusyCursor &) = delete;
};
