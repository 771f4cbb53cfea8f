// The update descriptor as saved from the site, and the decisions taken on it.
#include "FuzzSupport.h"

#include "update/UpdateDescriptor.h"
#include "update/Versions.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString path = fuzz::WriteInput(QStringLiteral("last_versions.ini"), data, size);
    const std::optional<UpdateDescriptor> descriptor = ReadUpdateDescriptor(path);
    if (!descriptor)
        return 0;
    // The installer is saved under this name in the data folder: it must not lead out of it.
    const QString name = descriptor->SetupFileName;
    if (name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) || name == QLatin1String(".") ||
        name == QLatin1String(".."))
        fuzz::Fail("the installer's name leaves the data folder");
    IsSha256Text(descriptor->Sha256);
    ShownVersion(descriptor->LastVersion);
    const QString own = OwnVersion();
    const QString last = descriptor->LastVersion;
    if (IsNewerVersion(last, own) && IsNewerVersion(own, last))
        fuzz::Fail("two versions each newer than the other");
    if (IsNewerVersion(last, last))
        fuzz::Fail("a version newer than itself");
    return 0;
}
