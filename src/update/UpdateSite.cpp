#include "update/UpdateSite.h"

#ifndef MARVUTA_UPDATE_SITE_DEFAULT
#define MARVUTA_UPDATE_SITE_DEFAULT "https://marvuta.example"
#endif

namespace {

const char* const kSupportMailbox = "support@marvuta.example";

QUrl SiteUrl(const QString& site, const QByteArray& encodedPath) {
    QString base = site;
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    return QUrl(base + QString::fromLatin1(encodedPath), QUrl::StrictMode);
}

} // namespace

QString UpdateSiteAddress() {
    QString site = qEnvironmentVariable("MARVUTA_UPDATE_SITE").trimmed();
    if (site.isEmpty())
        site = QStringLiteral(MARVUTA_UPDATE_SITE_DEFAULT);
    while (site.endsWith(QLatin1Char('/')))
        site.chop(1);
    return site;
}

QString SupportMailbox() {
    return QString::fromLatin1(kSupportMailbox);
}

QUrl DescriptorUrl(const QString& site) {
    return SiteUrl(site, "/last_versions.ini");
}

QUrl InstallerUrl(const QString& site, const QString& setupFileName) {
    return SiteUrl(site, "/downloads/" + QUrl::toPercentEncoding(setupFileName));
}

QUrl HelpUrl(const QString& site) {
    return SiteUrl(site, "/index.php/help");
}

QUrl SupportMailUrl() {
    QUrl url;
    url.setScheme(QStringLiteral("mailto"));
    url.setPath(SupportMailbox());
    url.setQuery(QStringLiteral("subject=") +
                     QString::fromLatin1(QUrl::toPercentEncoding(QStringLiteral("Марвута"))),
                 QUrl::StrictMode);
    return url;
}
