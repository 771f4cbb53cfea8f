#include "app/OptionSwitches.h"

#include "print/PartialPrint.h"
#include "session/SessionModel.h"

#include <QAction>
#include <QCheckBox>

namespace {

using OptionFlag = bool& (*)(RenderOptions&);

// By the command's or the box's name.
const std::pair<const char*, OptionFlag> kSwitches[] = {
    {"acBlankAppearance", [](RenderOptions& o) -> bool& { return o.BlankShown; }},
    {"ac2RowsAvg", [](RenderOptions& o) -> bool& { return o.TwoRowsAvg; }},
    {"acShowDpaFreeGenderEnding", [](RenderOptions& o) -> bool& { return o.ShowDpaFreeGenderEnding; }},
    {"acShowMedalGenderEnding", [](RenderOptions& o) -> bool& { return o.ShowMedalGenderEnding; }},
    {"mAllowDopBottomRow", [](RenderOptions& o) -> bool& { return o.AllowDopBottomRow; }},
    {"mAllowDopTopRow", [](RenderOptions& o) -> bool& { return o.AllowDopTopRow; }},
    {"cbShowAvg9", [](RenderOptions& o) -> bool& { return o.ShowAvg9; }},
    {"cbShowAvg12", [](RenderOptions& o) -> bool& { return o.ShowAvg12; }},
    {"cbShowAvg200", [](RenderOptions& o) -> bool& { return o.ShowAvg200; }},
};

} // namespace

OptionSwitches::OptionSwitches(SessionModel& session, const QHash<QString, QAction*>& commands,
                               QWidget& boxes)
    : QObject(&boxes), session_(session), commands_(commands), boxes_(boxes) {
    const auto take = [this](auto flag, bool on) {
        RenderOptions o = session_.options();
        if (std::exchange(flag(o), on) != on)
            session_.setOptions(o);
    };
    for (const auto& entry : kSwitches) {
        const char* name = entry.first;
        const auto flag = entry.second;
        const auto changed = [take, flag](bool on) { take(flag, on); };
        if (QAction* action = commands_.value(QString::fromLatin1(name)))
            connect(action, &QAction::toggled, this, changed);
        else if (auto* box = boxes_.findChild<QCheckBox*>(QString::fromLatin1(name)))
            connect(box, &QCheckBox::toggled, this, changed);
    }
    for (const PrintGroupCommand& group : PrintGroupCommands()) {
        const auto flag = [&group](RenderOptions& o) -> bool& { return o.Groups.*(group.Group); };
        connect(commands_.value(QString::fromLatin1(group.Name)), &QAction::toggled, this,
                [take, flag](bool on) { take(flag, on); });
    }
    connect(&session_, &SessionModel::optionsChanged, this, &OptionSwitches::show);
}

void OptionSwitches::show() {
    RenderOptions o = session_.options();
    for (const auto& [name, flag] : kSwitches) {
        if (QAction* action = commands_.value(QString::fromLatin1(name)))
            action->setChecked(flag(o));
        else if (auto* box = boxes_.findChild<QCheckBox*>(QString::fromLatin1(name)))
            box->setChecked(flag(o));
    }
    for (const PrintGroupCommand& group : PrintGroupCommands())
        commands_.value(QString::fromLatin1(group.Name))->setChecked(o.Groups.*(group.Group));
    commands_.value(QStringLiteral("acSideSwitch"))->setChecked(o.Side == bsBack);
    showOffered();
}

void OptionSwitches::showOffered() {
    const std::pair<const char*, bool> offered[] = {
        {"cbShowAvg9", session_.offersAvg9()},
        {"cbShowAvg12", session_.offersAvg12()},
        {"cbShowAvg200", session_.offersAvg200()},
    };
    for (const auto& [name, shown] : offered)
        if (auto* box = boxes_.findChild<QCheckBox*>(QString::fromLatin1(name)))
            box->setVisible(shown);
}
