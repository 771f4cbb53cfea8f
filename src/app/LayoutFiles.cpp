/*
 * Opens, saves and resets the layout document, and asks first through mayBeReplaced whenever a
 * step would drop unsaved layout changes. Every question and message goes to promptParent, which
 * is the layout dialog while it is visible and the main window otherwise. A save takes its path
 * from LayoutSavePath, which reuses the document's own path unless a new name is asked for or none
 * exists yet. The same three overrides serve the layout dialog as its LayoutFileActions, so the
 * dialog's open and save go through the same steps as the window's commands.
 */
#include "app/LayoutFiles.h"

#include "app/Commands.h"
#include "layout/LayoutDocument.h"
#include "ui/Prompts.h"
#include "ui/SaveTarget.h"

#include <QWidget>

namespace {

// The open and save dialogs both use this filter, so each offers only layout files.
const char* const kLayoutFilter = "Файли макетів бланків (*.blf)";

} // namespace

// Parented to the window so Qt deletes it with the window; the document and prompts are held by
// reference and must outlive it.
LayoutFiles::LayoutFiles(LayoutDocument& document, Prompts& prompts, QWidget& window)
    : QObject(&window), document_(document), prompts_(prompts), window_(window) {}

QWidget* LayoutFiles::promptParent() const {
    // dialog_ stays null until setDialog is called, and a hidden dialog is passed over, so in both
    // cases the window is used.
    return dialog_ && dialog_->isVisible() ? dialog_ : &window_;
}

bool LayoutFiles::OpenLayoutFileAsked() {
    const QString path = prompts_.openFileName(promptParent(), CommandCaption(Command::OpenBlank),
                                               QString::fromUtf8(kLayoutFilter));
    // An empty path means the file dialog was cancelled, and open is not reached. The file is
    // therefore chosen before any question about unsaved changes.
    return !path.isEmpty() && open(path);
}

bool LayoutFiles::open(const QString& path) {
    // Asked before the file is read, so a cancel or a failed save leaves the current layout in
    // place.
    if (!mayBeReplaced())
        return false;
    const LayoutFileResult result = document_.open(path);
    // The notice is shown only for a successful open. A failed open reports just its error.
    if (!result.ok)
        prompts_.message(promptParent(), Prompts::Icon::Error, result.error);
    else if (!result.notice.isEmpty())
        prompts_.message(promptParent(), Prompts::Icon::Warning, result.notice);
    return result.ok;
}

QString LayoutFiles::LayoutSavePath(bool askName) {
    // A plain save reuses the current name. A layout that has never been saved has an empty path,
    // so it falls through to the name dialog like "save as".
    if (!askName && !document_.path().isEmpty())
        return document_.path();
    QWidget* parent = promptParent();
    // The current path is offered as the starting name.
    const QString path = prompts_.saveFileName(parent, CommandCaption(Command::SaveBlankAs),
                                               QString::fromUtf8(kLayoutFilter), document_.path());
    // An empty result is taken by save as a cancel.
    return WithSuffixAsked(prompts_, parent, path, QStringLiteral(".blf"));
}

void LayoutFiles::LayoutSaveFailed(const QString& error) {
    prompts_.message(promptParent(), Prompts::Icon::Error, error);
}

bool LayoutFiles::save(bool askName) {
    const QString path = LayoutSavePath(askName);
    if (path.isEmpty())
        return false; // cancelled: nothing written, the modified state stays
    const LayoutFileResult result = document_.save(path);
    if (!result.ok)
        LayoutSaveFailed(result.error);
    return result.ok;
}

void LayoutFiles::restoreDefaults() {
    if (!mayBeReplaced())
        return;
    document_.restoreDefaults();
    prompts_.message(&window_, Prompts::Icon::Information,
                     QStringLiteral("Встановлені налаштування макету за замовчуванням"));
}

bool LayoutFiles::mayBeReplaced() {
    if (!document_.isModified())
        return true;
    // "Yes" saves under the current name, or asks for one if there is none, and lets the layout go
    // only if that save succeeds. "No" lets the unsaved changes go. Cancel, and any other answer,
    // keeps the layout.
    switch (prompts_.ask(promptParent(), Prompts::Icon::Question,
                         QStringLiteral("Зміни макету бланку не збережені! Зберегти?"),
                         Prompts::Buttons::YesNoCancel)) {
    case Prompts::Answer::Yes:
        return save(false); // a save that failed keeps the layout rather than lose it
    case Prompts::Answer::No:
        return true;
    default:
        return false;
    }
}
