#include "app/FontsMenu.h"

#include "render/FieldFonts.h"
#include "session/SessionModel.h"
#include "ui/Prompts.h"

FontsMenu::FontsMenu(SessionModel& session, Prompts& prompts, QWidget* parent) : QMenu(parent) {
    setObjectName(QStringLiteral("FontsMenu"));
    for (const FontsMenuEntry& entry : FontsMenuEntries()) {
        if (entry.kind == FontsMenuEntry::Kind::Separator) {
            addSeparator();
            continue;
        }
        QAction* item = addAction(entry.Caption);
        if (entry.kind == FontsMenuEntry::Kind::Reset) {
            item->setObjectName(QStringLiteral("mResetFonts"));
            connect(item, &QAction::triggered, this, [this, &session, &prompts] {
                if (prompts.ask(parentWidget(), Prompts::Icon::Question, ResetFontsQuestion(),
                                Prompts::Buttons::YesNo) == Prompts::Answer::Yes)
                    session.resetFonts();
            });
            continue;
        }
        item->setObjectName(QStringLiteral("mFont%1").arg(entry.Number));
        connect(item, &QAction::triggered, this, [this, &session, &prompts, n = entry.Number] {
            const QFont* field = session.fonts().byNumber(n);
            if (!field)
                return;
            const auto chosen = prompts.chooseFont(
                parentWidget(), n, *field, [&session, n](const QFont& font) { session.setFont(n, font); });
            if (chosen)
                session.setFont(n, *chosen);
        });
    }
}

void FontsMenu::popUnder(QWidget* button) {
    QWidget* window = parentWidget();
    popup(button && button->isVisible()
              ? button->mapToGlobal(QPoint(0, button->height()))
              : window->mapToGlobal(QPoint(window->width() / 2, window->height() / 2)));
}
