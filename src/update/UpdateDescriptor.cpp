#include "update/UpdateDescriptor.h"

#include "data/IniFile.h"

#include <algorithm>

namespace {

const char* const kSection = "Marvuta";

} // namespace

bool UpdateDescriptor::IsCritical() const {
    return Importance == QLatin1String("Critical");
}

std::optional<UpdateDescriptor> ReadUpdateDescriptor(const QString& path) {
    const std::optional<IniFile> ini = IniFile::Load(path, nullptr, kMaxDescriptorBytes);
    if (!ini)
        return std::nullopt;
    const QString section = QString::fromLatin1(kSection);
    UpdateDescriptor descriptor;
    descriptor.LastVersion = ini->value(section, QStringLiteral("LastVersion")).trimmed();
    descriptor.Importance = ini->value(section, QStringLiteral("Importance")).trimmed();
    descriptor.SetupFileName = PlainSetupFileName(ini->value(section, QStringLiteral("SetupFileName")));
    descriptor.Sha256 = ini->value(section, QStringLiteral("SHA256")).trimmed();
    return descriptor;
}

QString PlainSetupFileName(const QString& name) {
    const qsizetype cut = std::max(name.lastIndexOf(QLatin1Char('/')), name.lastIndexOf(QLatin1Char('\\')));
    QString plain;
    for (QChar c : name.mid(cut + 1)) {
        if (c.category() == QChar::Other_Control || c.category() == QChar::Other_Format)
            continue;
        if (QStringLiteral("<>:\"|?*").contains(c))
            continue;
        plain += c;
    }
    plain = plain.trimmed();
    bool onlyDots = true;
    for (QChar c : plain)
        onlyDots = onlyDots && c == QLatin1Char('.');
    return onlyDots ? QString() : plain;
}

bool IsSha256Text(const QString& sha256) {
    if (sha256.size() != 64)
        return false;
    for (QChar c : sha256) {
        const char16_t u = c.unicode();
        const bool hex = (u >= u'0' && u <= u'9') || (u >= u'a' && u <= u'f') || (u >= u'A' && u <= u'F');
        if (!hex)
            return false;
    }
    return true;
}
