#pragma once

#include <QEvent>
#include <QObject>

// While it lives, user input (mouse, keys, wheel, touch, closing a window) to any
// window of the application is dropped, so events can be processed to keep the
// windows painted without acting on what the user does meanwhile.
class InputBlocker final : public QObject
{
    Q_OBJECT

public:
    InputBlocker();
    ~InputBlocker() override;

    static bool isUserInput(QEvent::Type type);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};
