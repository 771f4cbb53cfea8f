#pragma once

#include <QString>
#include <QStringList>

// The notes one file gives rise to, as many as a person reads: past the first few they are only
// counted, and each note names a long text by its start. A crafted file with a hundred thousand
// odd keys under a section name of a hundred thousand characters thus costs a few lines, not
// gigabytes.
class BoundedNotes {
public:
    static constexpr qsizetype kShown = 20;
    static constexpr qsizetype kNameChars = 80;

    // `make` builds the note only when it will be shown.
    template <typename Make> void add(Make&& make) {
        if (shown_.size() < kShown)
            shown_ << make();
        else
            ++more_;
    }

    // The shown notes, then "… та ще N" for the rest.
    QStringList lines() const;
    bool isEmpty() const { return shown_.isEmpty(); }

    // `text` cut to kNameChars with "…" when longer: a name inside a note.
    static QString Cut(const QString& text);

private:
    QStringList shown_;
    qsizetype more_ = 0;
};
