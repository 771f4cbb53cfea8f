#pragma once

#include "ui/Prompts.h"
#include "ui/SaveTarget.h"

class QApplication;

// The real dialogs: Qt's message boxes and file dialogs with the program's caption.
class QtPrompts : public Prompts {
public:
    void message(QWidget* parent, Icon icon, const QString& text) override;
    Answer ask(QWidget* parent, Icon icon, const QString& text, Buttons buttons) override;
    QString openFileName(QWidget* parent, const QString& caption, const QString& filter) override;
    QString saveFileName(QWidget* parent, const QString& caption, const QString& filter,
                         const QString& suggested) override;
    QString saveFileNameWithOption(QWidget* parent, const QString& caption, const QString& filter,
                                   const QString& suggested, const QString& option, bool& checked) override;
    std::optional<QString> askText(QWidget* parent, const QString& label, const QString& text) override;
    std::optional<int> choose(QWidget* parent, Icon icon, const QString& text,
                              const QStringList& choices) override;
    std::optional<QFont> chooseFont(QWidget* parent, int number, const QFont& current,
                                    const std::function<void(const QFont&)>& applied) override;

private:
    // Every save dialog of the run opens where the last one saved.
    SaveFolder saveFolder_;
};

// Loads Qt's own Ukrainian translation so that standard buttons read "Так", "Ні", "Скасувати".
// Returns false when the translation is not installed.
bool InstallUkrainianTranslation(QApplication& app);

// The "\r" line breaks of the program's texts, as a message box shows them.
QString ToDisplayLines(const QString& text);
