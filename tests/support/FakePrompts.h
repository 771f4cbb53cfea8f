#pragma once

#include "ui/Prompts.h"

#include <QString>

#include <deque>
#include <vector>

// Records every prompt and answers from a script; an unscripted question is answered Cancel and
// an unscripted file dialog is cancelled.
class FakePrompts : public Prompts {
public:
    struct Asked {
        enum class Kind { Message, Question, OpenFile, SaveFile, Text, Font, Choice } kind;
        Icon icon = Icon::Information;
        QString text;
        QString filter;
        QWidget* parent = nullptr; // the window it opened over
    };

    std::vector<Asked> asked;
    std::deque<Answer> answers;
    std::deque<QString> fileNames;
    // Typed lines; nullopt or none left: the dialog is cancelled.
    std::deque<std::optional<QString>> texts;
    // The check box under a save dialog, as the user leaves it; the text it carried.
    std::deque<bool> options;
    QString lastOption;

    void message(QWidget* parent, Icon icon, const QString& text) override {
        asked.push_back({Asked::Kind::Message, icon, text, {}, parent});
    }
    Answer ask(QWidget* parent, Icon icon, const QString& text, Buttons) override {
        asked.push_back({Asked::Kind::Question, icon, text, {}, parent});
        return pop(answers, Answer::Cancel);
    }
    QString openFileName(QWidget* parent, const QString& caption, const QString& filter) override {
        asked.push_back({Asked::Kind::OpenFile, Icon::Information, caption, filter, parent});
        return pop(fileNames, QString());
    }
    QString saveFileName(QWidget* parent, const QString& caption, const QString& filter,
                         const QString&) override {
        asked.push_back({Asked::Kind::SaveFile, Icon::Information, caption, filter, parent});
        return pop(fileNames, QString());
    }

    QString saveFileNameWithOption(QWidget* parent, const QString& caption, const QString& filter,
                                   const QString& suggested, const QString& option, bool& checked) override {
        lastOption = option;
        checked = pop(options, checked);
        return saveFileName(parent, caption, filter, suggested);
    }

    // A text question keeps the text it offered in `filter`.
    std::optional<QString> askText(QWidget*, const QString& label, const QString& offered) override {
        asked.push_back({Asked::Kind::Text, Icon::Question, label, offered});
        if (texts.empty())
            return std::nullopt;
        const std::optional<QString> typed = texts.front();
        texts.pop_front();
        return typed;
    }

    // The button pressed in a box of choices, by its place; nullopt or none left: the box is closed.
    std::deque<std::optional<int>> choices;
    std::optional<int> choose(QWidget*, Icon icon, const QString& text, const QStringList& buttons) override {
        asked.push_back({Asked::Kind::Choice, icon, text, buttons.join(QLatin1Char('|'))});
        if (choices.empty())
            return std::nullopt;
        const std::optional<int> pressed = choices.front();
        choices.pop_front();
        return pressed;
    }

    // The font a chooser returns, as the user leaves it; none: cancelled.
    std::deque<std::optional<QFont>> fonts;
    std::optional<QFont> chooseFont(QWidget*, int number, const QFont&,
                                    const std::function<void(const QFont&)>&) override {
        asked.push_back({Asked::Kind::Font, Icon::Information, QString::number(number), {}});
        return pop(fonts, std::optional<QFont>());
    }

    std::vector<QString> messages() const {
        std::vector<QString> said;
        for (const auto& a : asked)
            if (a.kind == Asked::Kind::Message)
                said.push_back(a.text);
        return said;
    }
    QString lastMessage() const {
        const auto said = messages();
        return said.empty() ? QString() : said.back();
    }

private:
    template <typename T> static T pop(std::deque<T>& queue, T fallback) {
        if (queue.empty())
            return fallback;
        T value = queue.front();
        queue.pop_front();
        return value;
    }
};
