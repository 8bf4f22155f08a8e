#pragma once

#include "common/Result.h"
#include "context/FileTransaction.h"
#include "params/ParGenDocument.h"

#include <QByteArray>
#include <QList>
#include <QString>

class AppContext;

// The parameters of many configurations from one CSV table, all or nothing:
// every row is checked before anything is written, and the writes are one
// change of the application folder, rolled back when one fails or the process
// dies midway. A refused row names the source, the line and the configuration.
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
// values of one never saved, an existing one from its document. Every check of
// the write is made here, so a plan alone (a dry run) says what a write would.
Result<QList<Row>> plan(const AppContext &context, const QString &source, const QByteArray &bytes);

// Under `lock` (of the context's application folder): creates the missing
// configurations, the bin folders that are missing, and writes every row's
// document, all or nothing. `beforeEachWrite` is the transaction's seam.
Result<void> write(const AppContext &context, const WriterLock &lock, const QString &source, const QList<Row> &rows,
                   const FileTransaction::WriteHook &beforeEachWrite = {});

} // namespace FleetImport
