#pragma once

#include "context/FileTransaction.h"
#include "shell/Configurations.h"

#include <QByteArray>
#include <QString>

// The shape of a fleet import, for the change tests and the process they kill:
// one configuration with a parameter document, one without, one that lost its
// bin folder, and two that the change creates.
namespace FleetChange {

inline QString projectDir(const QString &appDir, int line)
{
    return appDir + QStringLiteral("/PROJECTS/Line %1").arg(line);
}

inline QByteArray newDocument(int line)
{
    return QByteArrayLiteral("<Par_Gen>new ") + QByteArray::number(line) + "</Par_Gen>";
}

inline void plan(FileTransaction &change, const QString &appDir)
{
    for (int line = 1; line <= 5; ++line) {
        Configurations::planFolders(change, projectDir(appDir, line));
        change.writeFile(projectDir(appDir, line) + QStringLiteral("/ParGen.xml"), newDocument(line));
    }
}

} // namespace FleetChange
