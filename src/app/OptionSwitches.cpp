/*
 * Binds the session's drawing switches to checkable commands and the status bar's average boxes,
 * in both directions. Each table row pairs a control with a function that returns a reference to
 * one flag of RenderOptions. The constructor connects every control's toggle to write its flag
 * into a copy of the session's options, handing the copy back only when the value really changed.
 * show copies every flag back into the controls whenever the session reports changed options.
 * Because a toggle that matches the flag sends nothing, show's setChecked calls do not feed back
 * into the session.
 */
#include "app/OptionSwitches.h"

#include "app/Commands.h"
#include "print/PartialPrint.h"
#include "session/SessionModel.h"

#include <QAction>
#include <QCheckBox>

namespace {

using OptionFlag = bool& (*)(RenderOptions&);

const std::pair<Command, OptionFlag> kCommandSwitches[] = {
    {Command::BlankAppearance, [](RenderOptions& o) -> bool& { return o.BlankShown; }},
    {Command::TwoRowsAvg, [](RenderOptions& o) -> bool& { return o.TwoRowsAvg; }},
    {Command::ShowDpaFreeGenderEnding, [](RenderOptions& o) -> bool& { return o.ShowDpaFreeGenderEnding; }},
    {Command::ShowMedalGenderEnding, [](RenderOptions& o) -> bool& { return o.ShowMedalGenderEnding; }},
    {Command::AllowDopBottomRow, [](RenderOptions& o) -> bool& { return o.AllowDopBottomRow; }},
    {Command::AllowDopTopRow, [](RenderOptions& o) -> bool& { return o.AllowDopTopRow; }},
};

const std::pair<QCheckBox * AverageBoxes::*, OptionFlag> kBoxSwitches[] = {
    {&AverageBoxes::avg9, [](RenderOptions& o) -> bool& { return o.ShowAvg9; }},
    {&AverageBoxes::avg12, [](RenderOptions& o) -> bool& { return o.ShowAvg12; }},
    {&AverageBoxes::avg200, [](RenderOptions& o) -> bool& { return o.ShowAvg200; }},
};

} // namespace

OptionSwitches::OptionSwitches(SessionModel& session, const Commands& commands, AverageBoxes boxes,
                               QObject* parent)
    : QObject(parent), session_(session), commands_(commands), boxes_(boxes) {
    // std::exchange writes the new value and returns the old one, so setOptions runs only on a
    // real change. When show's setChecked raises toggled, the flag already matches, and nothing is
    // sent back.
    const auto take = [this](auto flag, bool on) {
        RenderOptions o = session_.options();
        if (std::exchange(flag(o), on) != on)
            session_.setOptions(o);
    };
    for (const auto& entry : kCommandSwitches) {
        const OptionFlag flag = entry.second;
        connect(commands_[entry.first], &QAction::toggled, this, [take, flag](bool on) { take(flag, on); });
    }
    for (const auto& entry : kBoxSwitches) {
        const OptionFlag flag = entry.second;
        connect(boxes_.*entry.first, &QCheckBox::toggled, this, [take, flag](bool on) { take(flag, on); });
    }
    // Print groups follow the same path as the tables, but each flag is a pointer to a bool member
    // of the options' Groups.
    for (const PrintGroupCommand& group : PrintGroupCommands()) {
        const auto flag = [&group](RenderOptions& o) -> bool& { return o.Groups.*(group.Group); };
        connect(commands_.group(group.Group), &QAction::toggled, this,
                [take, flag](bool on) { take(flag, on); });
    }
    connect(&session_, &SessionModel::optionsChanged, this, &OptionSwitches::show);
}

void OptionSwitches::show() {
    RenderOptions o = session_.options();
    for (const auto& [command, flag] : kCommandSwitches)
        commands_[command]->setChecked(flag(o));
    for (const auto& [box, flag] : kBoxSwitches)
        (boxes_.*box)->setChecked(flag(o));
    for (const PrintGroupCommand& group : PrintGroupCommands())
        commands_.group(group.Group)->setChecked(o.Groups.*(group.Group));
    // The side switch is only shown here; nothing in this constructor connects it back to the
    // session.
    commands_[Command::SideSwitch]->setChecked(o.Side == bsBack);
    showOffered();
}

// Visibility follows what the session offers for its class; a hidden box keeps its checked state.
void OptionSwitches::showOffered() {
    boxes_.avg9->setVisible(session_.offersAvg9());
    boxes_.avg12->setVisible(session_.offersAvg12());
    boxes_.avg200->setVisible(session_.offersAvg200());
}
