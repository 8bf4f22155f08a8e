#pragma once

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QWidget>
#include <QWindow>
#include <cstdio>

// Ends a start-up benchmark run: once the window is exposed and painted and the
// event loop is about to wait for more, writes "idle" to standard output for the
// timer and quits the application. Made before the window is shown.
class IdleProbe : public QObject
{
public:
    explicit IdleProbe(QWidget *window)
        : m_window(window)
    {
        window->installEventFilter(this);
        connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, this, &IdleProbe::idle);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            m_painted = true;
        return QObject::eventFilter(watched, event);
    }

private:
    void idle()
    {
        const QWindow *handle = m_window->windowHandle();
        if (m_reported || !m_painted || !handle || !handle->isExposed())
            return;
        m_reported = true;
        std::fputs("idle\n", stdout);
        std::fflush(stdout);
        QCoreApplication::quit();
    }

    QWidget *m_window;
    bool m_painted = false;
    bool m_reported = false;
};
