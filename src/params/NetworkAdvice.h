#pragma once

#include <QList>
#include <QString>
#include <QStringList>

struct ParGenValues;

// What makes a gateway fail on a real network although every check of the Set
// Communication dialog passes. Advice only: nothing here refuses a value.
namespace NetworkAdvice {

struct Warning
{
    // A warning for what a network or a master refuses; a note for what is
    // unusual but common and works.
    enum class Level { Warning, Note };

    QStringList elements; // the elements concerned, in document order
    QString reason;       // one line
    Level level = Level::Warning;

    bool operator==(const Warning &other) const
    {
        return elements == other.elements && reason == other.reason && level == other.level;
    }
};

// One configuration among several that are to share a network.
struct Gateway
{
    QString name;
    const ParGenValues *values = nullptr;
};

// Bytes of one frame of cyclic data, each direction, status bytes included.
constexpr int frameDataLimit = 1440;
// Status bytes that travel beside the module's data in each direction: the
// module's own provider and consumer status and the provider (or consumer)
// status of the four submodules without data (access point, interface, two ports).
constexpr int statusBytesPerFrame = 2 + 4;

// Why `name` is no valid PROFINET name of station; empty when it is one.
QString stationNameProblem(const QString &name);

// Every warning for a configuration's parameters, in document order of the
// elements they concern.
QList<Warning> review(const ParGenValues &values);

// For each gateway, in the same order, what it shares with another of them
// although no two devices of a network may: the IP address, the name of station.
QList<QList<Warning>> reviewTogether(const QList<Gateway> &gateways);

} // namespace NetworkAdvice
