#include "layout/LayoutDocument.h"

#include "layout/LayoutFile.h"

#include <QFileInfo>

LayoutDocument::LayoutDocument(QObject* parent) : QObject(parent), editor_(layout_) {
    connect(&editor_, &LineEditor::modifiedChanged, this, [this](bool modified) {
        Q_EMIT modifiedChanged(modified);
        announceRestore();
    });
}

LayoutDocument::~LayoutDocument() = default;

LayoutFileResult LayoutDocument::open(const QString& path) {
    // Read into a copy: a file that cannot be read leaves the current layout as it is.
    Layout read = layout_;
    LayoutFileResult result;
    QStringList bad;
    if (!LoadSettings(path, read, &result.error, &bad))
        return result;
    if (!bad.isEmpty())
        result.notice = LayoutFile::BadValuesNotice(path, bad);
    layout_.AssignValues(read);
    settle(QFileInfo(path).absoluteFilePath(), true);
    result.ok = true;
    return result;
}

LayoutFileResult LayoutDocument::save(const QString& path) {
    const QString target = path.isEmpty() ? path_ : path;
    LayoutFileResult result;
    if (!SaveSettings(target, layout_, &result.error))
        return result;
    settle(target, true);
    result.ok = true;
    return result;
}

LayoutFileResult LayoutDocument::saveTyped(const QHash<QString, QString>& texts, const QString& path) {
    const Layout before = layout_;
    for (auto it = texts.cbegin(); it != texts.cend(); ++it)
        layout_.Fields.SetText(it.key(), it.value());
    const LayoutFileResult result = save(path);
    if (!result.ok)
        layout_.AssignValues(before);
    return result;
}

void LayoutDocument::restoreDefaults() {
    LoadSettings(QString(), layout_);
    settle(QString(), false);
}

void LayoutDocument::adopt(const Layout& layout, const QString& path, bool fromFile) {
    layout_.AssignValues(layout);
    settle(path, fromFile);
}

void LayoutDocument::settle(const QString& path, bool fromFile) {
    fromFile_ = fromFile;
    editor_.MarkSaved(); // the layout now equals its file, or the defaults
    if (path != path_) {
        path_ = path;
        Q_EMIT pathChanged(path_);
    }
    announceRestore();
    Q_EMIT replaced();
}

void LayoutDocument::announceRestore() {
    if (canRestore() == canRestoreShown_)
        return;
    canRestoreShown_ = canRestore();
    Q_EMIT canRestoreChanged(canRestoreShown_);
}
