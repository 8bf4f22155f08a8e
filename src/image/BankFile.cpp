#include "BankFile.h"

#include "BankImage.h"
#include "BankParameters.h"
#include "common/AtomicFile.h"
#include "common/XmlValues.h"

std::optional<QByteArray> Build_Image(const QString &parGenPath, QString *error)
{
    Bank_Parameters record = Reset_Parameters();
    const XmlFileRead document = XmlValues::readFile(parGenPath);
    if (document.exists) {
        if (!document.values) {
            if (error)
                *error = readFailureText(parGenPath, document.error);
            return std::nullopt;
        }
        Load_Parameters(record, *document.values);
    }
    return Serialize_Image(record);
}

Result<void> Save_Bank_File(const QString &bankPath, const QByteArray &image)
{
    return writeFileAtomically(bankPath, image);
}

bool buildAndSaveBankFile(const QString &parGenPath, const QString &bankPath, QString *error)
{
    QString reason;
    const std::optional<QByteArray> image = Build_Image(parGenPath, &reason);
    if (image) {
        const Result<void> written = Save_Bank_File(bankPath, *image);
        if (written)
            return true;
        reason = written.error();
    }
    if (error)
        *error = reason;
    return false;
}
