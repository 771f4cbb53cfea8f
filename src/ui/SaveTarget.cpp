#include "ui/SaveTarget.h"

#include "ui/Prompts.h"

#include <QFileInfo>

QString WithSuffixAsked(Prompts& prompts, QWidget* parent, const QString& path, const QString& suffix) {
    if (path.isEmpty() || path.endsWith(suffix, Qt::CaseInsensitive))
        return path;
    const QString named = path + suffix;
    if (QFileInfo::exists(named) &&
        prompts.ask(parent, Prompts::Icon::Question,
                    QStringLiteral("Файл «%1» вже існує.\rЗамінити його?").arg(QFileInfo(named).fileName()),
                    Prompts::Buttons::YesNo) != Prompts::Answer::Yes)
        return {};
    return named;
}
