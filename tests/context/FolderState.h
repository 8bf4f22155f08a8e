#pragma once

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QString>

// Every entry below a folder with the bytes of each file ("<folder>" for a
// folder): two states compare equal only when nothing was written. The lock
// file aside: a dead writer's stays until the next writer takes it over.
inline QMap<QString, QByteArray> folderState(const QString &root)
{
    QMap<QString, QByteArray> state;
    QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        const QString relative = QDir(root).relativeFilePath(path);
        if (relative == QLatin1String("Talvero.lock"))
            continue;
        if (it.fileInfo().isDir())
            state.insert(relative, QByteArrayLiteral("<folder>"));
        else
            state.insert(relative, file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArrayLiteral("<unreadable>"));
    }
    return state;
}
