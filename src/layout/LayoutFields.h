#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <vector>

// The texts of the layout dialog's fields, by field name. The dialog shows and edits these
// texts; the layout lines read and write them (Layout::ApplySettings / DisplaySettings), so the
// layout works the same with the dialog open, closed, or not built at all.
class LayoutFields {
public:
    enum class Kind { Page, X, Y };

    struct Field {
        QString Name;
        Kind FieldKind;
        QString Initial;
        // What a line takes when the text is not a number; for some fields it is not the initial
        // value.
        double Fallback;
    };

    // Every field at its initial text.
    LayoutFields();

    // All fields in the dialog's order: the page size, then the spread's and the back side's.
    const std::vector<Field>& All() const { return fields_; }
    QStringList Names() const;

    bool Has(const QString& name) const { return index_.contains(name); }
    // The field's description; the name must be one of All().
    const Field& Describe(const QString& name) const;

    QString Text(const QString& name) const;
    void SetText(const QString& name, const QString& text);

    void ResetToInitial();

private:
    int indexOf(const QString& name) const;

    std::vector<Field> fields_;
    QHash<QString, int> index_;
    std::vector<QString> texts_;
};
