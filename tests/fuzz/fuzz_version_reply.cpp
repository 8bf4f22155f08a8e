// The rules that read the version check's reply: any text, never a crash, a
// version number of four digits at most, and blanks around the reply ignored.
#include "FuzzInput.h"
#include "options/VersionCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString reply = QString::fromUtf8(fuzzBytes(data, size));
    const int version = VersionCheck::Conv_Version(reply);
    FUZZ_CHECK(version >= -1 && version <= 9999);

    const bool newer = VersionCheck::announcesNewerVersion(reply);
    FUZZ_CHECK(newer == VersionCheck::announcesNewerVersion(QStringLiteral(" \r\n") + reply + QStringLiteral("\r\n ")));
    // Newer than this version means newer than any older one too.
    if (newer)
        FUZZ_CHECK(VersionCheck::announcesNewerVersion(reply, QStringLiteral("1.206")));
    // No reply announces a version past the highest that can be written.
    FUZZ_CHECK(!VersionCheck::announcesNewerVersion(reply, QStringLiteral("9.999")));
    return 0;
}
