#pragma once

#include "layout/Layout.h"
#include "layout/LineEditor.h"

#include <QObject>
#include <QString>

// What opening or saving a layout file came to; `error` says why when it failed.
struct LayoutFileResult {
    bool ok = false;
    QString error;
    QString notice; // read, but values of the file were no values and took their defaults
};

// The layout being worked on: its 41 lines, the line editor with its history, and the file it
// belongs to. It alone decides whether the layout differs from its file and whether restoring the
// defaults means anything; every change of the whole layout goes through it and is signalled.
class LayoutDocument : public QObject {
    Q_OBJECT

public:
    explicit LayoutDocument(QObject* parent = nullptr);
    ~LayoutDocument() override;

    Layout& layout() { return layout_; }
    const Layout& layout() const { return layout_; }
    LineEditor& editor() { return editor_; }

    // The file the layout belongs to; empty for the defaults. A stored file that no longer reads
    // keeps its name, so the caption names it and the next save writes there.
    QString path() const { return path_; }
    bool isModified() const { return editor_.IsModified(); }
    // The defaults differ from what is shown: a file was read or written, or lines were moved.
    bool canRestore() const { return fromFile_ || isModified(); }

    // Reads a file; one that cannot be read leaves the layout as it is.
    LayoutFileResult open(const QString& path);
    // Writes the layout to `path`, or to its own file when `path` is empty.
    LayoutFileResult save(const QString& path = QString());
    void restoreDefaults();
    // A layout settled elsewhere (the run's settings at start-up, a settings import) under the
    // name the store gives it; `fromFile` false: the defaults stand in for a file that is gone.
    void adopt(const Layout& layout, const QString& path, bool fromFile);

    // Texts typed into the layout's fields, applied and written to `path` (or its own file) in
    // one step: when the write fails the layout stays exactly as it was.
    LayoutFileResult saveTyped(const QHash<QString, QString>& texts, const QString& path);

Q_SIGNALS:
    // The layout's values were replaced as a whole (open, save, restore): redraw everything.
    void replaced();
    void pathChanged(const QString& path);
    void modifiedChanged(bool modified);
    void canRestoreChanged(bool canRestore);

private:
    // After a change of the whole layout: the history's mark, the path, the signals.
    void settle(const QString& path, bool fromFile);
    void announceRestore();

    Layout layout_;
    LineEditor editor_;
    QString path_;
    bool fromFile_ = false;
    bool canRestoreShown_ = false;
};
