#pragma once

#include "common/Result.h"
#include "params/ParGenDocument.h"

#include <QByteArray>
#include <QList>
#include <QString>

class AppContext;

// The parameters of many configurations from one CSV table, all or nothing:
// every row is checked before anything is written, and a write that fails puts
// back what the others wrote. Each failure text names the source, the line and
// the configuration.
namespace FleetImport {

// Ample for thousands of gateways; a larger table is not read at all.
constexpr qint64 maxFileSize = 64 * 1024 * 1024;
// The column of the configuration names; every other column is an element.
inline const QString configurationColumn = QStringLiteral("configuration");

// One row, checked and ready to be written.
struct Row
{
    int line = 0;
    QString name;
    bool create = false; // the configuration does not exist yet
    ParGenValues values;
};

// Reads `bytes` (UTF-8 CSV, named `source` in messages) and checks each row as
// the Set Communication dialog would: a missing configuration starts from the
// values of one never saved, an existing one from its document.
Result<QList<Row>> plan(const AppContext &context, const QString &source, const QByteArray &bytes);

// Creates the missing configurations and writes every row's document. When one
// step fails, what the earlier ones made or changed is put back.
Result<void> write(const AppContext &context, const QString &source, const QList<Row> &rows);

} // namespace FleetImport
