#include "BankFile.h"

#include "BankImage.h"
#include "BankParameters.h"
#include "common/AtomicFile.h"
#include "common/XmlValues.h"

Result<QByteArray> Build_Image(const QString &parGenPath)
{
    Bank_Parameters record = Reset_Parameters();
    const Result<XmlFile> document = XmlValues::readFile(parGenPath);
    if (!document)
        return Result<QByteArray>::failure(readFailureText(parGenPath, document.error()));
    if (document->exists)
        Load_Parameters(record, document->values);
    return Serialize_Image(record);
}

Result<void> Save_Bank_File(const QString &bankPath, const QByteArray &image)
{
    return writeFileAtomically(bankPath, image);
}

Result<void> buildAndSaveBankFile(const QString &parGenPath, const QString &bankPath)
{
    const Result<QByteArray> image = Build_Image(parGenPath);
    if (!image)
        return Result<void>::failure(image.error());
    return Save_Bank_File(bankPath, *image);
}
