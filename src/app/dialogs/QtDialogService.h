#pragma once

#include "app/dialogs/DialogService.h"

namespace ov::i18n {
class ITextSource;
}

namespace ov::app {

// The real dialogs. Box captions and button texts come from the language script when a text
// source is set ("msgbox_caption_confirmation", "msgbox_button_yes", ...), else the German
// ones. Texts are always shown as plain text.
class QtDialogService : public IDialogService
{
public:
    explicit QtDialogService(const i18n::ITextSource *texts = nullptr)
        : m_texts(texts)
    {
    }
    void setTextSource(const i18n::ITextSource *texts) { m_texts = texts; }

    MsgResult messageBox(QWidget *parent, const QString &caption, const QString &text, MsgIcon icon,
                         MsgButtons buttons) override;
    QString chooseFolder(QWidget *parent, const QString &caption, const QString &startFolder = {}) override;
    FileDialogAnswer openFiles(QWidget *parent, const FileDialogRequest &request) override;
    FileDialogAnswer saveFile(QWidget *parent, const FileDialogRequest &request) override;
    std::optional<int> chooseItem(QWidget *parent, const QString &caption, const QStringList &items) override;
    std::optional<QColor> chooseColor(QWidget *parent, const QColor &initial) override;
    std::optional<QString> inputText(QWidget *parent, const QString &caption, const QString &prompt,
                                     const QString &value) override;

    // The caption a box with this icon gets when the caller gives none.
    QString standardCaption(MsgIcon icon) const;

private:
    QString text(const char *key, const QString &german) const;

    const i18n::ITextSource *m_texts = nullptr;
};

} // namespace ov::app
