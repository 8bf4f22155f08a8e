#include "BankFile.h"

#include "BankImage.h"
#include "BankParameters.h"
#include "common/AtomicFile.h"
#include "common/XmlValues.h"

Result<BuiltImage> buildImage(const QString &parGenPath)
{
    Bank_Parameters record = Reset_Parameters();
    const Result<XmlFile> document = XmlValues::readFile(parGenPath, parGenRootName);
    if (!document)
        return Failure{document.error()};
    if (document->exists)
        Load_Parameters(record, document->values);
    return BuiltImage{Serialize_Image(record), document->exists};
}

Result<QByteArray> Build_Image(const QString &parGenPath)
{
    Result<BuiltImage> built = buildImage(parGenPath);
    if (!built)
        return Failure{built.error()};
    return std::move(built->image);
}

Result<void> Save_Bank_File(const QString &bankPath, const QByteArray &image)
{
    return writeFileAtomically(bankPath, image);
}

Result<void> buildAndSaveBankFile(const QString &parGenPath, const QString &bankPath)
{
    const Result<QByteArray> image = Build_Image(parGenPath);
    if (!image)
        return Failure{image.error()};
    return Save_Bank_File(bankPath, *image);
}
