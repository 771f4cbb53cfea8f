#pragma once

#include <QString>
#include <QUrl>

// The program's web site, without a trailing "/": the build's setting, or the environment
// variable MARVUTA_UPDATE_SITE when it is set (tests, a mirror).
QString UpdateSiteAddress();

// The support mailbox the about box links to.
QString SupportMailbox();

QUrl DescriptorUrl(const QString& site);
// The installer under "/downloads/"; the name is percent-encoded, so it stays one path segment.
QUrl InstallerUrl(const QString& site, const QString& setupFileName);
QUrl HelpUrl(const QString& site);
// A new message to the support mailbox with the subject "Марвута".
QUrl SupportMailUrl();
