// The main window's side of the settings store: the session and the layout's file as the store
// keeps them. The keys and their values are StoredSettings'.
#include "app/MainWindow.h"

#include "app/LayoutFiles.h"
#include "app/PrintCommands.h"
#include "layout/LayoutDocument.h"
#include "session/RunSettings.h"
#include "session/SessionModel.h"
#include "session/SettingsTransfer.h"
#include "session/StoredSettings.h"
#include "ui/Prompts.h"
#include "ui/SaveTarget.h"

#include <QAction>
#include <QFileInfo>

namespace {

const char* const kSettingsFilter = "Файли налаштувань (*.ini)";

} // namespace

void TMainF::ApplyRunSettings(const RunSettings& run) {
    // Before the settings are applied: the journal's year is chosen as they are.
    print_->setStoreLost(run.storeLost);
    session_->applyStored(run.settings);
    document_->adopt(run.layout, run.layoutPath(), run.layoutFromFile);
    for (const RunNotice& notice : run.notices)
        notices_ << notice.text;
    if (isVisible())
        showNotices();
}

void TMainF::showNotices() {
    // Each said once, when the window is there to say it.
    for (const QString& notice : std::exchange(notices_, {}))
        prompts_.message(this, Prompts::Icon::Warning, notice);
}

bool TMainF::WriteSettingsStore() {
    QString error;
    if (WriteStoredSettings(session_->stored(document_->path()), &error))
        return true;
    prompts_.message(isVisible() ? this : nullptr, Prompts::Icon::Error, StoreWriteFailedMessage(error));
    return false;
}

void TMainF::createSettingsCommands() {
    connect(menus_.exportSettings, &QAction::triggered, this, &TMainF::ExportSettings);
    connect(menus_.importSettings, &QAction::triggered, this, &TMainF::ImportSettings);
}

void TMainF::ExportSettings() {
    const QString path = WithSuffixAsked(prompts_, this,
                                         prompts_.saveFileName(this, QStringLiteral("Експорт налаштувань"),
                                                               QString::fromUtf8(kSettingsFilter), {}),
                                         QStringLiteral(".ini"));
    if (path.isEmpty())
        return;
    if (const QString failed = SettingsTransfer::Write(path, session_->stored(document_->path()));
        !failed.isEmpty())
        prompts_.message(this, Prompts::Icon::Error, failed);
}

void TMainF::ImportSettings() {
    const QString path =
        prompts_.openFileName(this, QStringLiteral("Імпорт налаштувань"), QString::fromUtf8(kSettingsFilter));
    if (path.isEmpty())
        return;
    const SettingsTransfer::Imported imported =
        SettingsTransfer::Read(path, session_->stored(document_->path()));
    if (!imported.settings) {
        prompts_.message(this, Prompts::Icon::Error, imported.error);
        return;
    }
    if (prompts_.ask(this, Prompts::Icon::Question,
                     QStringLiteral("Замінити поточні налаштування налаштуваннями з файлу «%1»?")
                         .arg(QFileInfo(path).fileName()),
                     Prompts::Buttons::YesNo) != Prompts::Answer::Yes)
        return;
    // Another layout file replaces the lines as an open does: unsaved moves are asked about first.
    if (imported.settings->LastFileName != document_->path() && !layoutFiles_->mayBeReplaced())
        return;
    RunSettings run;
    run.settings = *imported.settings;
    run.layoutFromFile = LoadStoredLayout(run.settings.LastFileName, run.layout);
    ApplyRunSettings(run);
    WriteSettingsStore();
    if (!imported.skipped.isEmpty())
        prompts_.message(this, Prompts::Icon::Warning, SettingsTransfer::SkippedMessage(imported.skipped));
}
