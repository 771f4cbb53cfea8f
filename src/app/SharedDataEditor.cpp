/*
 * Ties the shared-data panel to its checkable command and the session. While the panel is open,
 * each edit of the head or a school line becomes the session's draft before the preview redraws
 * from it. OK checks the input and makes it the session's data. Every close drops the draft,
 * unchecks the command and redraws the preview.
 */
#include "app/SharedDataEditor.h"

#include "app/PreviewView.h"
#include "app/SharedDataPanel.h"
#include "session/SessionModel.h"
#include "ui/Prompts.h"

#include <QAction>

SharedDataEditor::SharedDataEditor(SessionModel& session, Prompts& prompts, QAction& command,
                                   PreviewView& preview, QWidget& window, QWidget& alignedWith)
    : QObject(&window), session_(session), prompts_(prompts), command_(command), preview_(preview),
      panel_(new SharedDataPanel(&window)) {
    // Opening places the panel 10 px from the window's left and takes a draft at once, so the
    // preview shows the boxes' current values; unchecking closes without taking them.
    connect(&command_, &QAction::toggled, this, [this, &window, &alignedWith](bool open) {
        if (!open) {
            close(false);
            return;
        }
        panel_->move(10, alignedWith.mapTo(&window, QPoint(0, 0)).y());
        panel_->showPanel(true);
        takeDraft();
    });
    // Cancel toggles the command off, which reaches close(false) through the handler above.
    connect(panel_, &SharedDataPanel::cancelClicked, &command_, &QAction::trigger);
    connect(panel_, &SharedDataPanel::okClicked, this, &SharedDataEditor::onOk);
    // The draft first: the preview draws from it.
    connect(panel_, &SharedDataPanel::directorEdited, this, &SharedDataEditor::takeDraft);
    connect(panel_, &SharedDataPanel::schoolLineEdited, this, &SharedDataEditor::takeDraft);
    connect(panel_, &SharedDataPanel::directorEdited, &preview_, &PreviewView::redrawData);
    connect(panel_, &SharedDataPanel::schoolLineEntered, &preview_,
            [this](const QString& text) { preview_.schoolLineEntered(text); });
    connect(panel_, &SharedDataPanel::schoolLineEdited, &preview_, &PreviewView::schoolLineEdited);
    // The boxes follow every change to the session's data; while the panel is open, the draft is
    // taken again so the preview matches the boxes.
    connect(&session_, &SessionModel::sharedChanged, panel_, [this] {
        panel_->load(session_.shared());
        if (panel_->isVisible())
            takeDraft();
    });
}

void SharedDataEditor::takeDraft() {
    // Only the two school names and the head go into the draft; the date and year stay as the
    // session holds them.
    SharedSchoolData draft = session_.shared();
    const SharedDataInput typed = panel_->input();
    draft.FSchoolName_9 = typed.name9;
    draft.FSchoolName_11 = typed.name11;
    draft.Director = typed.director;
    session_.setSharedDraft(draft);
}

void SharedDataEditor::close(bool tookValues) {
    // Closed without OK the boxes return to the data as the last OK left them.
    if (!tookValues)
        panel_->load(session_.shared());
    session_.dropSharedDraft();
    panel_->showPanel(false);
    // Blocks toggled so that unchecking here after OK does not run the handler and enter close a
    // second time.
    const QSignalBlocker quiet(&command_);
    command_.setChecked(false);
    preview_.redrawData();
}

void SharedDataEditor::onOk() {
    SharedSchoolData taken = session_.shared();
    const SharedDataVerdict verdict = TakeSharedDataInput(panel_->input(), taken);
    // A rejected input keeps the panel open, with the focus on the box the verdict names.
    if (!verdict.ok) {
        prompts_.message(panel_->parentWidget(), Prompts::Icon::Error, verdict.message);
        panel_->focusOn(verdict.focus);
        return;
    }
    // What was typed is the session's whether or not the store takes it now: OK never reads the
    // store back.
    session_.setShared(taken);
    close(true);
    if (accepted)
        accepted();
}
