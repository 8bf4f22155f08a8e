/*
 * Stands in for the program launcher: run() appends its arguments to a list in call order and
 * returns at once with an outcome the test may set beforehand.
 */
#pragma once

#include "update/ProgramLauncher.h"

#include <QList>

// Records every start instead of starting anything, and answers `outcome`.
class FakeLauncher final : public ProgramLauncher
{
public:
    struct Start
    {
        QString program;
        ProgramParameters parameters;
        Window window;
    };

    QList<Start> starts;
    Outcome outcome{LaunchResult::Ended, QString()};

    Outcome run(const QString &program, const ProgramParameters &parameters, Window window) override
    {
        starts.append({program, parameters, window});
        return outcome;
    }
};
