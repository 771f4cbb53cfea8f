#include "ui/SaveTarget.h"

#include "ui/Prompts.h"

#include <QDir>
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

QString SaveFolder::suggestedIn(const QString& suggested) const {
    if (folder_.isEmpty() || suggested.contains(QLatin1Char('/')) || suggested.contains(QLatin1Char('\\')))
        return suggested;
    return QDir(folder_).filePath(suggested);
}

void SaveFolder::remember(const QString& chosen) {
    if (!chosen.isEmpty())
        folder_ = QFileInfo(chosen).absolutePath();
}

namespace SaveTexts {

QString Saved(const QString& path) {
    return QStringLiteral("Файл збережено:\r%1").arg(QDir::toNativeSeparators(path));
}

} // namespace SaveTexts

void SayFileSaved(Prompts& prompts, QWidget* parent, const QString& path) {
    prompts.message(parent, Prompts::Icon::Information, SaveTexts::Saved(path));
}
