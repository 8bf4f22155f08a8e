#pragma once

#include "common/Result.h"

#include <QByteArray>
#include <QString>

struct BuiltImage
{
    QByteArray image;
    bool parGenExists = false; // false: no document, the image holds every default
};

// In memory only (buildAndSaveBankFile below also writes bank.bin).
// The image of the parameter document at parGenPath: a fresh record, overwritten
// from the document when there is one. A document that exists but cannot be
// read (see XmlValues::readFile; its root must be Par_Gen) fails, the file named
// first: "<path>: <reason>".
Result<BuiltImage> buildImage(const QString &parGenPath);
// The same, the image alone.
Result<QByteArray> Build_Image(const QString &parGenPath);

// Replaces bankPath with the image as a whole; the bin folder is not created here.
Result<void> Save_Bank_File(const QString &bankPath, const QByteArray &image);

// Build_Image then Save_Bank_File: reads the parameter document at parGenPath and
// writes the image to bankPath through QSaveFile. The failure's text is the one
// to show: the parser's text for a malformed document (bank.bin untouched), the
// system's error text when the file cannot be written.
Result<void> buildAndSaveBankFile(const QString &parGenPath, const QString &bankPath);
