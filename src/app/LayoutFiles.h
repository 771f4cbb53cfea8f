#pragma once

#include "gui/LayoutDialog.h"

#include <QObject>

class LayoutDocument;
class Prompts;
class QWidget;

// The layout's files as the window's commands and the layout dialog use them: open (asked for or
// by name), save (under its own name or a new one), the defaults back. Unsaved line moves are
// never dropped without the question closing asks. The messages and file dialogs open over the
// layout dialog while it shows: a box beneath it would leave the program looking frozen.
class LayoutFiles : public QObject, public LayoutFileActions {
    Q_OBJECT

public:
    LayoutFiles(LayoutDocument& document, Prompts& prompts, QWidget& window);

    // The layout dialog, once it is made.
    void setDialog(QWidget* dialog) { dialog_ = dialog; }

    bool open(const QString& path);
    bool save(bool askName);
    void restoreDefaults();
    // True when the layout may be replaced: not modified, saved, or the user said "Ні".
    bool mayBeReplaced();

    QString LayoutSavePath(bool askName) override;
    void LayoutSaveFailed(const QString& error) override;
    bool OpenLayoutFileAsked() override;

private:
    QWidget* promptParent() const;

    LayoutDocument& document_;
    Prompts& prompts_;
    QWidget& window_;
    QWidget* dialog_ = nullptr;
};
