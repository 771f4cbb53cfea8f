// The main window's side of the settings store: what it takes from the store into its state and
// boxes, and what it gives back. The keys and their values are StoredSettings'.
#include "app/MainWindow.h"

#include "app/BannerMenu.h"
#include "app/SharedDataPanel.h"
#include "app/StoredSettings.h"
#include "data/AtomicFile.h"
#include "data/IniFile.h"
#include "layout/LayoutDialog.h"
#include "layout/MarkerSet.h"
#include "print/AdaptToPrinterPanel.h"
#include "print/PrinterCorrection.h"
#include "store/SettingsStore.h"
#include "ui/Prompts.h"

#include <QAction>
#include <QCheckBox>
#include <QFileInfo>
#include <QMenu>

namespace {

const char* const kSettingsFilter = "Файли налаштувань (*.ini)";

} // namespace

StoredSettings TMainF::CollectSettings() const {
    StoredSettings s;
    s.Shared = shared_;
    s.LastFileName = LastFileName;
    s.OldBlank = cbOldBlank_->isChecked();
    s.Correction = *correction_;
    s.Fonts = fonts_;
    s.AutoCheckUpdate = cbAutoCheckUpdate_->isChecked();
    s.AutoNext = cbAutoNext_->isChecked();
    s.Options = CurrentOptions();
    return s;
}

void TMainF::ApplyStoredSettings(const StoredSettings& s, bool startup) {
    shared_ = s.Shared;
    directorAtOpen_ = shared_.Director;
    sharedPanel_->load(shared_);
    *correction_ = s.Correction;
    if (adaptPanel_ && adaptPanel_->isVisible())
        adaptPanel_->prepareToShow();
    fonts_ = s.Fonts;
    cbAutoCheckUpdate_->setChecked(s.AutoCheckUpdate);
    cbAutoNext_->setChecked(s.AutoNext);
    cbShowAvg200_->setChecked(s.Options.ShowAvg200);
    cbShowAvg12_->setChecked(s.Options.ShowAvg12);
    cbShowAvg9_->setChecked(s.Options.ShowAvg9);
    command("ac2RowsAvg")->setChecked(s.Options.TwoRowsAvg);
    command("acShowDpaFreeGenderEnding")->setChecked(s.Options.ShowDpaFreeGenderEnding);
    command("acShowMedalGenderEnding")->setChecked(s.Options.ShowMedalGenderEnding);

    // A stale LastFileName keeps its path: the caption names it and the next save writes there.
    LastFileName = s.LastFileName;
    Layout read = layout_;
    const bool fromFile = LoadStoredLayout(LastFileName, read);
    layout_.AssignValues(read);
    SetLayoutModified(false); // the stored layout is what its file holds, as after an open
    command("acRestoreDefaultBlank")->setEnabled(fromFile);
    if (startup) {
        markers_->Sync();
        if (fromFile)
            blankSettings_->ShowFields(); // else the dialog keeps its initial texts
        UpdateCaption();
    } else {
        afterLayoutChanged();
    }

    // The pattern of the blank comes last and acts as a click when it changes.
    if (cbOldBlank_->isChecked() != s.OldBlank) {
        cbOldBlank_->setChecked(s.OldBlank);
        onOldBlankClicked();
    } else if (!startup) {
        redrawBlank();
        redrawData();
    }
    UpdateCommandStates();
}

void TMainF::ReadSettingsStore(bool schoolDataOnly) {
    if (!schoolDataOnly) {
        ApplyStoredSettings(ReadStoredSettings(), true);
        return;
    }
    // Without a readable store the school data stay as the last OK left them.
    const QString text = ReadStoreText();
    if (!text.isEmpty())
        ReadSchoolData(text, shared_);
}

bool TMainF::WriteSettingsStore() {
    QString error;
    if (WriteStoredSettings(CollectSettings(), &error))
        return true;
    prompts_.message(isVisible() ? this : nullptr, Prompts::Icon::Error, StoreWriteFailedMessage(error));
    return false;
}

void TMainF::createSettingsCommands() {
    auto* exportSettings = new QAction(QStringLiteral("Експорт налаштувань..."), this);
    exportSettings->setObjectName(QStringLiteral("mExportSettings"));
    connect(exportSettings, &QAction::triggered, this, &TMainF::ExportSettings);
    auto* importSettings = new QAction(QStringLiteral("Імпорт налаштувань..."), this);
    importSettings->setObjectName(QStringLiteral("mImportSettings"));
    connect(importSettings, &QAction::triggered, this, &TMainF::ImportSettings);
    QAction* exit = findChild<QAction*>(QStringLiteral("mExit"));
    mainMenu_->insertAction(exit, exportSettings);
    mainMenu_->insertAction(exit, importSettings);
    mainMenu_->insertSeparator(exit);
}

void TMainF::ExportSettings() {
    const QString path = WithSuffix(prompts_.saveFileName(this, QStringLiteral("Експорт налаштувань"),
                                                          QString::fromUtf8(kSettingsFilter), {}),
                                    QStringLiteral(".ini"));
    if (path.isEmpty())
        return;
    QString reason;
    if (!WriteFileAtomically(path, SettingsText(CollectSettings()).toUtf8(), &reason))
        prompts_.message(this, Prompts::Icon::Error,
                         QStringLiteral("Не вдалося зберегти файл \"%1\": %2").arg(path, reason));
}

void TMainF::ImportSettings() {
    const QString path =
        prompts_.openFileName(this, QStringLiteral("Імпорт налаштувань"), QString::fromUtf8(kSettingsFilter));
    if (path.isEmpty())
        return;
    QString error;
    const auto file = IniFile::Load(path, &error);
    StoredSettings settings = CollectSettings();
    QStringList warnings;
    if (!file || !ApplySettingsFile(*file, settings, &error, &warnings)) {
        prompts_.message(this, Prompts::Icon::Error, error);
        return;
    }
    if (prompts_.ask(this, Prompts::Icon::Question,
                     QStringLiteral("Замінити поточні налаштування налаштуваннями з файлу «%1»?")
                         .arg(QFileInfo(path).fileName()),
                     Prompts::Buttons::YesNo) != Prompts::Answer::Yes)
        return;
    ApplyStoredSettings(settings, false);
    WriteSettingsStore();
    if (!warnings.isEmpty())
        prompts_.message(this, Prompts::Icon::Warning,
                         QStringLiteral("Деякі рядки файлу пропущено:\r") + warnings.join(QLatin1Char('\r')));
}
