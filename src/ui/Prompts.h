#pragma once

#include <QFont>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QWidget;

// Every message box, question and file dialog of the program goes through this interface, so
// tests answer them without a modal dialog ever showing.
class Prompts {
public:
    enum class Icon { Error, Warning, Question, Information };
    enum class Answer { Yes, No, Cancel, Ok };
    enum class Buttons { Ok, YesNo, YesNoCancel, OkCancel };

    virtual ~Prompts() = default;

    virtual void message(QWidget* parent, Icon icon, const QString& text) = 0;
    virtual Answer ask(QWidget* parent, Icon icon, const QString& text, Buttons buttons) = 0;
    // Empty when the user cancelled.
    virtual QString openFileName(QWidget* parent, const QString& caption, const QString& filter) = 0;
    virtual QString saveFileName(QWidget* parent, const QString& caption, const QString& filter,
                                 const QString& suggested) = 0;
    // The same with one check box `option` under the dialog; `checked` is its state in and out.
    virtual QString saveFileNameWithOption(QWidget* parent, const QString& caption, const QString& filter,
                                           const QString& suggested, const QString& option, bool& checked) {
        Q_UNUSED(option);
        Q_UNUSED(checked);
        return saveFileName(parent, caption, filter, suggested);
    }

    // The font chooser for field font `number`, opened on `current`; `applied` hears each
    // "Застосувати" while it stays open. The chosen font, or nothing when cancelled.
    virtual std::optional<QFont> chooseFont(QWidget* parent, int number, const QFont& current,
                                            const std::function<void(const QFont&)>& applied) = 0;

    // A line the user types under `label`, offered with `text`; nullopt when cancelled.
    virtual std::optional<QString> askText(QWidget* parent, const QString& label, const QString& text) = 0;

    // One of `choices`, each a button captioned with its text, for `text`; nullopt when the user closed
    // the box instead. A prompt that cannot show one closes it.
    virtual std::optional<int> choose(QWidget* parent, Icon icon, const QString& text,
                                      const QStringList& choices) {
        Q_UNUSED(parent);
        Q_UNUSED(icon);
        Q_UNUSED(text);
        Q_UNUSED(choices);
        return std::nullopt;
    }

    static QString Caption() { return QStringLiteral("Марвута 2023"); }
};
