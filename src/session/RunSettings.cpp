#include "session/RunSettings.h"

#include "data/IniFile.h"
#include "layout/LayoutFile.h"
#include "store/SettingsStore.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace RunTexts {

QString LayoutMissing(const QString& path) {
    return QStringLiteral("Макет «%1» не знайдено; діє стандартний макет.")
        .arg(QDir::toNativeSeparators(path));
}

QString LayoutUnreadable(const QString& reason) {
    return QStringLiteral("Збережений макет не прочитано. %1. Діє стандартний макет.").arg(reason);
}

QString LayoutNotFound(const QString& path) {
    return QStringLiteral("Файл макета «%1» не знайдено.").arg(QDir::toNativeSeparators(path));
}

QString StoreLostRefusal() {
    return QStringLiteral(
        "Налаштування програми пошкоджено або не прочитано, тож діють типові: без назви навчального "
        "закладу, без року випуску і без корекції принтера. На бланки нічого не надруковано.\n"
        "Щоб продовжити, відновіть налаштування (marvuta settings import ФАЙЛ.ini) або підтвердьте "
        "типові, додавши --accept-defaults.");
}

QString StoreLostWarning() {
    return QStringLiteral("Налаштування програми пошкоджено або не прочитано: діють типові (без назви "
                          "навчального закладу і без корекції принтера).");
}

QString StoreLostQuestion(const QString& journalYear) {
    QString text =
        QStringLiteral("Налаштування програми пошкоджено або не прочитано, тож діють типові: без назви "
                       "навчального закладу, без року випуску і без корекції принтера.");
    if (!journalYear.isEmpty())
        text += QStringLiteral("\r\r") + journalYear;
    return text +
           QStringLiteral("\r\rДрукувати на бланки з типовими налаштуваннями?\r\r«Ні» — спершу відновіть "
                          "налаштування (Налаштування → Імпорт) або заповніть спільні дані.");
}

} // namespace RunTexts

namespace {

std::optional<RunNotice> StoreNotice(const StoreReading& reading) {
    switch (reading.state) {
    case StoreReading::State::Missing:
    case StoreReading::State::Read:
        break;
    case StoreReading::State::Damaged:
        return RunNotice{RunNotice::Kind::StoreDamaged, reading.notice()};
    case StoreReading::State::Unreadable:
        return RunNotice{RunNotice::Kind::StoreUnreadable, reading.notice()};
    }
    return std::nullopt;
}

} // namespace

std::optional<RunSettings> LoadRunSettings(const RunOverrides& overrides, QString* error) {
    RunSettings run;
    const StoreReading reading = ReadStore();
    run.settings = SettingsFromText(reading.text);
    if (const auto notice = StoreNotice(reading))
        run.notices.push_back(*notice);
    run.storeLost = reading.state == StoreReading::State::Damaged ||
                    reading.state == StoreReading::State::Unreadable ||
                    (reading.state == StoreReading::State::Missing && DamagedStoreKept(StoreFilePath()));

    if (!overrides.sharedPath.isEmpty()) {
        const auto ini = IniFile::Load(overrides.sharedPath, error);
        if (!ini || !ApplySettingsFile(*ini, run.settings, error, nullptr))
            return std::nullopt;
    }
    run.settings.OldBlank = run.settings.OldBlank || overrides.oldBlank;

    if (!overrides.layoutPath.isEmpty()) {
        if (!QFileInfo(overrides.layoutPath).isFile()) {
            if (error)
                *error = RunTexts::LayoutNotFound(overrides.layoutPath);
            return std::nullopt;
        }
        QStringList bad;
        if (!LoadSettings(overrides.layoutPath, run.layout, error, &bad))
            return std::nullopt;
        run.layoutFromFile = true;
        if (!bad.isEmpty())
            run.notices.push_back(
                {RunNotice::Kind::LayoutBadValues, LayoutFile::BadValuesNotice(overrides.layoutPath, bad)});
        return run;
    }
    const QString& stored = run.settings.LastFileName;
    if (stored.isEmpty())
        return run;
    if (!QFileInfo(stored).isFile()) {
        run.notices.push_back({RunNotice::Kind::LayoutMissing, RunTexts::LayoutMissing(stored)});
        return run;
    }
    QString reason;
    QStringList bad;
    run.layoutFromFile = LoadSettings(stored, run.layout, &reason, &bad);
    if (!run.layoutFromFile)
        run.notices.push_back({RunNotice::Kind::LayoutUnreadable, RunTexts::LayoutUnreadable(reason)});
    else if (!bad.isEmpty())
        run.notices.push_back({RunNotice::Kind::LayoutBadValues, LayoutFile::BadValuesNotice(stored, bad)});
    return run;
}

QString RunSettings::layoutPath() const {
    const bool unreadable = std::any_of(notices.begin(), notices.end(), [](const RunNotice& n) {
        return n.kind == RunNotice::Kind::LayoutUnreadable;
    });
    return unreadable ? QString() : settings.LastFileName;
}
