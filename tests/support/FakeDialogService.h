#pragma once

#include "app/dialogs/DialogService.h"

#include <QString>
#include <QStringList>

#include <deque>
#include <optional>
#include <vector>

namespace ov::test {

// A scripted stand-in for the program's dialogs: tests queue the answers, the code under test
// asks, and the questions are recorded. Nothing modal ever opens. A question without a queued
// answer gets the cautious answer (Cancel / No / Ok for a box with only OK; nothing chosen).
class FakeDialogService : public ov::app::IDialogService
{
public:
    struct Box
    {
        QString caption;
        QString text;
        ov::app::MsgIcon icon;
        ov::app::MsgButtons buttons;
    };

    std::deque<ov::app::MsgResult> boxAnswers;
    std::deque<QString> folderAnswers;
    std::deque<ov::app::FileDialogAnswer> fileAnswers;
    std::deque<std::optional<QString>> inputAnswers;
    std::deque<std::optional<QColor>> colorAnswers;

    std::vector<Box> boxes;
    QStringList folderCaptions;
    std::vector<ov::app::FileDialogRequest> fileRequests;
    QStringList inputPrompts;

    ov::app::MsgResult messageBox(QWidget *, const QString &caption, const QString &text, ov::app::MsgIcon icon,
                                  ov::app::MsgButtons buttons) override
    {
        boxes.push_back({caption, text, icon, buttons});
        if (!boxAnswers.empty()) {
            const auto answer = boxAnswers.front();
            boxAnswers.pop_front();
            return answer;
        }
        switch (buttons) {
        case ov::app::MsgButtons::Ok: return ov::app::MsgResult::Ok;
        case ov::app::MsgButtons::YesNo: return ov::app::MsgResult::No;
        default: return ov::app::MsgResult::Cancel;
        }
    }

    QString chooseFolder(QWidget *, const QString &caption, const QString &) override
    {
        folderCaptions.append(caption);
        return pop(folderAnswers, QString());
    }

    ov::app::FileDialogAnswer openFiles(QWidget *, const ov::app::FileDialogRequest &request) override
    {
        fileRequests.push_back(request);
        return pop(fileAnswers, ov::app::FileDialogAnswer{});
    }

    ov::app::FileDialogAnswer saveFile(QWidget *, const ov::app::FileDialogRequest &request) override
    {
        fileRequests.push_back(request);
        return pop(fileAnswers, ov::app::FileDialogAnswer{});
    }

    std::optional<QString> inputText(QWidget *, const QString &caption, const QString &prompt,
                                     const QString &) override
    {
        inputPrompts.append(caption + QLatin1Char('|') + prompt);
        return pop(inputAnswers, std::optional<QString>());
    }

private:
    template <typename T>
    static T pop(std::deque<T> &queue, T fallback)
    {
        if (queue.empty())
            return fallback;
        T v = std::move(queue.front());
        queue.pop_front();
        return v;
    }
    std::optional<QColor> chooseColor(QWidget *, const QColor &) override { return pop(colorAnswers, std::optional<QColor>()); }
};

} // namespace ov::test
