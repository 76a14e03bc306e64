/*
 * Builds the modal question shown after an AVI video has been written. It holds a word-wrapped
 * label, a "don't show again" check box, and a right-aligned row with a Play button and a Cancel
 * button. Play accepts the dialog and Cancel rejects it. The base form is given this form's name,
 * a language section and a title key, and the widgets are registered for translation once they all
 * exist.
 */
#include "video/AskAviViewForm.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace ov::video {

TAskAviViewBMForm::TAskAviViewBMForm(QWidget *owner)
    : TBaseModalForm(QStringLiteral("TAskAviViewBMForm"), QStringLiteral("AskAviViewMultiLanguage"),
                     QStringLiteral("Set_AskAviViewForm_Title"), owner)
{
    setObjectName(QStringLiteral("TAskAviViewBMForm"));
    setWindowTitle(QStringLiteral("AVI-Video abspielen?"));
    auto *outer = new QVBoxLayout(this);
    auto *text = new QLabel(QString::fromUtf8(
        "Wollen Sie das soeben erstellte AVI-Video abspielen? Das Video wird dann im AVI-Fenster geöffnet und "
        "abgespielt. Alternativ können Sie das Video auch im Media-Player von Windows abspielen."), this);
    text->setObjectName(QStringLiteral("AskAviViewLabel"));
    text->setWordWrap(true);
    // Plain text stops Qt from reading the message as rich text.
    text->setTextFormat(Qt::PlainText);
    text->setMinimumWidth(380);
    outer->addWidget(text);
    NotViewDlgCheckBox = new QCheckBox(QStringLiteral("Diesen Dialog zukünftig nicht mehr anzeigen"), this);
    NotViewDlgCheckBox->setObjectName(QStringLiteral("NotViewDlgCheckBox"));
    outer->addWidget(NotViewDlgCheckBox);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    PlayButton = new QPushButton(QStringLiteral("AVI abspielen"), this);
    PlayButton->setObjectName(QStringLiteral("AviPlayButton"));
    // As the default button, Play is what Enter presses.
    PlayButton->setDefault(true);
    CancelButton = new QPushButton(QStringLiteral("&Abbrechen"), this);
    CancelButton->setObjectName(QStringLiteral("AviAskCancelButton"));
    buttons->addWidget(PlayButton);
    buttons->addWidget(CancelButton);
    outer->addLayout(buttons);
    connect(PlayButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
    // This comes after every child is created, so that the label, check box and buttons are among
    // the descendants registered before the translation is applied.
    Language().components().addDescendants(this);
    TranslateNow();
}

} // namespace ov::video
