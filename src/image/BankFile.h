#pragma once

#include "common/Result.h"

#include <QByteArray>
#include <QString>
#include <optional>

// In memory only (buildAndSaveBankFile below also writes bank.bin).
// The image of the parameter document at parGenPath: a fresh record, overwritten
// from the document when there is one. Empty, with the parser's (or the system's)
// text, when the document exists but cannot be read.
std::optional<QByteArray> Build_Image(const QString &parGenPath, QString *error = nullptr);

// Replaces bankPath with the image as a whole; the bin folder is not created here.
Result<void> Save_Bank_File(const QString &bankPath, const QByteArray &image);

// Build_Image then Save_Bank_File: reads the parameter document at parGenPath and
// writes the image to bankPath through QSaveFile. False with the text to show on
// failure: the parser's text for a malformed document (bank.bin untouched), the
// system's error text when the file cannot be written.
bool buildAndSaveBankFile(const QString &parGenPath, const QString &bankPath, QString *error);
