#pragma once

#include <QString>

class Prompts;
class QWidget;

// The file a save dialog's answer names: `suffix` added when the user typed none. The dialog asked
// about an existing file of the name it returned, not about the one with the suffix added, so that
// one's replacement is asked here. Empty when the dialog was cancelled or the user said No.
QString WithSuffixAsked(Prompts& prompts, QWidget* parent, const QString& path, const QString& suffix);

// The folder the save dialogs open in: the one the last saved file went to, so that the register,
// the act and the test sheet land together without the user finding the folder each time.
class SaveFolder {
public:
    // The name a dialog opens on: a bare `suggested` name in the remembered folder; a name with a
    // folder of its own (the file being saved again) as it is.
    QString suggestedIn(const QString& suggested) const;
    // The file the user chose; an empty one (cancelled) changes nothing.
    void remember(const QString& chosen);

private:
    QString folder_;
};

namespace SaveTexts {
QString Saved(const QString& path);
}

// The word after a file the user asked for was written, naming where it is.
void SayFileSaved(Prompts& prompts, QWidget* parent, const QString& path);
