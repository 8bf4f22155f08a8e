#pragma once

#include "update/ProgramLauncher.h"

#include <QList>

// Records every start instead of starting anything.
class FakeLauncher final : public ProgramLauncher
{
public:
    struct Start
    {
        QString program;
        QString parameters;
        Window window;
    };

    QList<Start> starts;

    Result run(const QString &program, const QString &parameters, Window window) override
    {
        starts.append({program, parameters, window});
        return Result::Ended;
    }
};
