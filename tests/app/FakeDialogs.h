/*
 * Stands in for the dialog service in tests: messageBox logs every call in shown and answers from
 * the answers queue, front first, falling back to Yes for YesNo and YesNoCancel boxes and to Ok
 * for all others.
 */
#pragma once

#include "app/DialogService.h"

#include <QString>

#include <deque>
#include <vector>

namespace ov::test {

// Answers message boxes from a queue (Ok/Yes when empty) and records what was asked.
class FakeDialogs : public ov::app::IDialogService
{
public:
    struct Shown
    {
        QString caption;
        QString text;
        ov::app::MsgIcon icon;
        ov::app::MsgButtons buttons;
    };

    ov::app::MsgResult messageBox(QWidget *, const QString &caption, const QString &text, ov::app::MsgIcon icon,
                                  ov::app::MsgButtons buttons) override
    {
        shown.push_back({caption, text, icon, buttons});
        if (!answers.empty()) {
            auto a = answers.front();
            answers.pop_front();
            return a;
        }
        // With the queue empty any yes/no box counts as confirmed, so a test that queues nothing
        // follows every confirmed path.
        return buttons == ov::app::MsgButtons::YesNo || buttons == ov::app::MsgButtons::YesNoCancel
                   ? ov::app::MsgResult::Yes
                   : ov::app::MsgResult::Ok;
    }

    std::deque<ov::app::MsgResult> answers;
    std::vector<Shown> shown;
};

} // namespace ov::test
