// The layout side of the main window: the layout commands and dialog, line editing on the
// preview, and the field fonts. The rules live in the layout document and the line editor.
#include "app/MainWindow.h"

#include "app/FontsMenu.h"
#include "app/LayoutFiles.h"
#include "app/PreviewView.h"
#include "app/Ribbon.h"
#include "app/StatusStrip.h"
#include "gui/MarkerSet.h"
#include "layout/LayoutDocument.h"
#include "render/FieldFonts.h"
#include "session/SessionModel.h"
#include "ui/Prompts.h"

#include <QAction>
#include <QFileInfo>
#include <QLabel>
#include <QMouseEvent>
#include <QToolButton>

// Must run after the document, preview, status strip and menus exist, because it dereferences all
// of them. LayoutFiles is made first since the settings dialog built at the end needs it; the
// dialog is then handed back to it through setDialog.
void TMainF::createLayoutCommands() {
    layoutFiles_ = new LayoutFiles(*document_, prompts_, *this);
    connect(command(Command::OpenBlank), &QAction::triggered, layoutFiles_,
            &LayoutFiles::OpenLayoutFileAsked);
    connect(command(Command::SaveBlankSettings), &QAction::triggered, this, [this] { SaveLayout(false); });
    connect(command(Command::SaveBlankAs), &QAction::triggered, this, [this] { SaveLayout(true); });
    connect(command(Command::RestoreDefaultBlank), &QAction::triggered, this, &TMainF::RestoreDefaultLayout);
    // The unsaved-changes marker is watched by eventFilter below, so a mouse release on it saves
    // under the current name.
    menus_.modified->installEventFilter(this);

    LineEditor& editor = document_->editor();
    connect(command(Command::Undo), &QAction::triggered, &editor, &LineEditor::Undo);
    connect(&editor, &LineEditor::canUndoChanged, this, &TMainF::UpdateCommandStates);
    // A committed line edit switches the ribbon to the layout tab and redraws without rescaling,
    // since one line cannot change the page size.
    connect(&editor, &LineEditor::committed, this, [this] {
        menus_.ribbon->setCurrentTab(QStringLiteral("tshMaket"));
        afterLayoutChanged(false);
    });
    connect(&editor, &LineEditor::undone, this, [this] { afterLayoutChanged(false); });
    // Selecting or moving a line only refreshes the status text; the preview is redrawn once the
    // editor commits.
    const auto showActiveLine = [this] {
        status_->setText(StatusStrip::ActiveLine, document_->editor().StatusText());
    };
    connect(&editor, &LineEditor::selectionChanged, this, showActiveLine);
    connect(&editor, &LineEditor::lineMoved, this, showActiveLine);

    // A replaced document, from an open, a restore or an import of settings, may bring another
    // page size, so the preview is rescaled and not merely redrawn.
    connect(document_, &LayoutDocument::replaced, this, [this] { afterLayoutChanged(true); });
    connect(document_, &LayoutDocument::pathChanged, this, &TMainF::UpdateCaption);
    connect(document_, &LayoutDocument::canRestoreChanged, this, &TMainF::UpdateCommandStates);
    connect(document_, &LayoutDocument::modifiedChanged, this, [this](bool modified) {
        menus_.modified->setVisible(modified);
        status_->setText(StatusStrip::Modified,
                         modified ? QStringLiteral("Зміни макету бланку не збережені !") : QString());
        UpdateCommandStates();
    });

    blankSettings_ = new TBlankSettingsF(*document_, *layoutFiles_, this);
    layoutFiles_->setDialog(blankSettings_);
    connect(command(Command::BlankSettings), &QAction::triggered, blankSettings_, &QDialog::show);
}

// applyScale ends in the preview's prepare, which resets both layers and redraws them, so the
// first branch covers the two redraws of the second and also resizes the panel.
void TMainF::afterLayoutChanged(bool pageMayChange) {
    preview_->markers()->Sync();
    blankSettings_->ShowFields();
    status_->setText(StatusStrip::ActiveLine, document_->editor().StatusText());
    UpdateCommandStates();
    if (pageMayChange) {
        preview_->applyScale(preview_->scale()); // both layers are redrawn at the page's size
    } else {
        preview_->redrawBlank();
        preview_->redrawData();
    }
}

bool TMainF::OpenLayoutFile(const QString& path) {
    return layoutFiles_->open(path);
}

bool TMainF::SaveLayout(bool askName) {
    return layoutFiles_->save(askName);
}

void TMainF::RestoreDefaultLayout() {
    layoutFiles_->restoreDefaults();
}

// fontWarning_ stays empty unless the resolved serif font has other letter metrics, in which case
// it names the substitute and the remedy.
void TMainF::createFonts() {
    auto* fonts = new FontsMenu(*session_, prompts_, this);
    connect(command(Command::Fonts), &QAction::triggered, fonts,
            [this, fonts] { fonts->popUnder(menus_.fonts); });
    const SerifFontCheck serif = CheckTimesNewRoman();
    if (!serif.MetricCompatible)
        fontWarning_ =
            QStringLiteral("Увага: шрифт Times New Roman замінено на «%1» з іншими розмірами літер; %2")
                .arg(serif.Resolved, SerifFontRemedy());
}

// Returning true consumes the release, so the marker reacts to nothing but the save.
bool TMainF::eventFilter(QObject* watched, QEvent* event) {
    if (watched == menus_.modified && event->type() == QEvent::MouseButtonRelease) {
        SaveLayout(false);
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}
