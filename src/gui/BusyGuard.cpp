#include "gui/BusyGuard.h"

#include <QAction>
#include <QWidget>

BusyGuard::BusyGuard(QWidget& window, QWidget* keepLive, std::function<void()> settled)
    : window_(window), keepLive_(keepLive), settled_(std::move(settled)) {}

void BusyGuard::begin() {
    if (depth_++ > 0)
        return;
    held_.clear();
    // Every state is taken before anything is disabled: a widget that follows a command must not
    // be read after the command already changed.
    const auto actions = window_.findChildren<QAction*>();
    for (QAction* action : actions) {
        auto* owner = qobject_cast<QWidget*>(action->parent());
        if (!(keepLive_ && owner && (owner == keepLive_ || keepLive_->isAncestorOf(owner))))
            held_.append({action, action->isEnabled()});
    }
    // The window's own parts; dialogs and menus are windows of their own and wait modally or
    // through their commands.
    const auto parts = window_.findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    for (QWidget* part : parts)
        if (part != keepLive_ && !part->isWindow())
            held_.append({part, part->isEnabled()});
    for (const auto& [object, enabled] : std::as_const(held_)) {
        if (auto* action = qobject_cast<QAction*>(object))
            action->setEnabled(false);
        else if (auto* widget = qobject_cast<QWidget*>(object))
            widget->setEnabled(false);
    }
}

void BusyGuard::end() {
    if (depth_ == 0 || --depth_ > 0)
        return;
    for (const auto& [object, enabled] : std::as_const(held_)) {
        if (auto* action = qobject_cast<QAction*>(object.data()))
            action->setEnabled(enabled);
        else if (auto* widget = qobject_cast<QWidget*>(object.data()))
            widget->setEnabled(enabled);
    }
    held_.clear();
    if (settled_)
        settled_();
}
