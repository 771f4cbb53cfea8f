#pragma once

#include "layout/LayoutFields.h"

#include <QDialog>
#include <QHash>

class Layout;
class LayoutDocument;
class QLineEdit;
class QScrollArea;
class QTabWidget;

// What the layout dialog's file buttons need from the program: the file dialogs and the messages
// are the main window's.
class LayoutFileActions {
public:
    virtual ~LayoutFileActions() = default;
    // The file to write: the layout's own, or one asked for when `askName` or when there is none.
    // Empty when the user cancelled.
    virtual QString LayoutSavePath(bool askName) = 0;
    virtual void LayoutSaveFailed(const QString& error) = 0;
    // Asks for a layout file and reads it. True when one was read.
    virtual bool OpenLayoutFileAsked() = 0;
};

// One field of the layout dialog: a text box that holds exactly the text written into it (a
// value may be empty or no number, and then its line takes the fallback at the next apply), with
// step buttons beside it. The text box carries the field's name.
class LayoutFieldEdit : public QWidget {
    Q_OBJECT

public:
    using Kind = LayoutFields::Kind;
    LayoutFieldEdit(const QString& name, Kind kind, QWidget* parent);

    QLineEdit* edit() const { return edit_; }
    QString text() const;
    void setText(const QString& text);
    // One step up (+1) or down (-1): 1 mm for X, 0.1 mm for Y, never past what a sheet holds and
    // never below 0 for X. A text that is no number is left alone.
    void step(int direction);

private:
    QLineEdit* edit_;
    Kind kind_;
};

// TBlankSettingsF: every layout coordinate the user may type, by side, class and printed item,
// and the buttons that open, save and apply layouts. Its text boxes mirror the layout's fields;
// what is typed reaches the layout only through "Застосувати", OK or "Зберегти як...", so a
// dialog closed otherwise leaves nothing behind for a later save. A save that is cancelled or
// fails leaves the typed texts in their boxes, and OK then keeps the dialog open.
class TBlankSettingsF : public QDialog {
    Q_OBJECT

public:
    TBlankSettingsF(LayoutDocument& document, LayoutFileActions& files, QWidget* parent = nullptr);

    // The layout's field texts into the text boxes.
    void ShowFields();

    LayoutFieldEdit* field(const QString& name) const { return fields_.value(name); }

    // "Застосувати": the typed texts applied and saved (Save-As when the layout has no file). A
    // cancelled or failed save leaves the layout as it was and the boxes as typed. True when the
    // file was written.
    bool Apply();
    // "Зберегти як...".
    bool SaveAs();
    // "Відкрити...".
    void Open();

protected:
    void done(int result) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    bool saveTyped(bool askName);
    QWidget* buildSpread();
    QWidget* buildBack();

    LayoutDocument& document_;
    Layout& layout_;
    LayoutFileActions& files_;
    QHash<QString, LayoutFieldEdit*> fields_;
    QTabWidget* pages_ = nullptr;
    QScrollArea* pagesScroll_ = nullptr;
    QTabWidget* spreadClasses_ = nullptr;
    QTabWidget* backClasses_ = nullptr;
    bool fitted_ = false;
};
