#include "output/GraphEdtForm.h"

#include "app/dialogs/DialogService.h"
#include "document/HistoryCombo.h"
#include "platform/OutsidePrograms.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace ov::output {

TGraphEdtBMForm::TGraphEdtBMForm(ov::platform::Registry *registry, ov::app::IDialogService *dialogs, QWidget *owner)
    : TBaseModalForm(QStringLiteral("TGraphEdtBMForm"), QStringLiteral("GraphEdtMultiLanguage"),
                     QStringLiteral("Set_GraphEdtForm_Title"), owner),
      m_dialogs(dialogs)
{
    setObjectName(QStringLiteral("TGraphEdtBMForm"));
    setWindowTitle(QStringLiteral("Externer Grafikeditor"));
    auto *outer = new QVBoxLayout(this);
    auto *group = new QGroupBox(QString::fromUtf8("Grafikeditor wählen"), this);
    group->setObjectName(QStringLiteral("ExtProgGroupBox"));
    auto *row = new QHBoxLayout(group);
    if (registry) {
        auto *history = new ov::document::THistoryCombo(*registry, group);
        history->setRegistryPath(QStringLiteral("Software\\Velantic\\Orvisto\\5.0"));
        history->setIniSection(QStringLiteral("ExtGrEdtPath"));
        ExtProgHistoryCombo = history;
    } else {
        ExtProgHistoryCombo = new QComboBox(group);
    }
    ExtProgHistoryCombo->setObjectName(QStringLiteral("ExtProgHistoryCombo"));
    ExtProgHistoryCombo->setEditable(true);
    ExtProgHistoryCombo->setMinimumWidth(330);
    ExtProgHistoryCombo->setInsertPolicy(QComboBox::NoInsert);
    row->addWidget(ExtProgHistoryCombo, 1);
    ExtProgBitBtn = new QPushButton(group);
    ExtProgBitBtn->setObjectName(QStringLiteral("ExtProgBitBtn"));
    ExtProgBitBtn->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
    ExtProgBitBtn->setToolTip(QString::fromUtf8("Programm auswählen"));
    row->addWidget(ExtProgBitBtn);
    outer->addWidget(group);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    ExtGrEdtOkButton = new QPushButton(QStringLiteral("&OK"), this);
    ExtGrEdtOkButton->setObjectName(QStringLiteral("ExtGrEdtOkButton"));
    ExtGrEdtOkButton->setDefault(true);
    ExtGrCancButton = new QPushButton(QStringLiteral("&Abbrechen"), this);
    ExtGrCancButton->setObjectName(QStringLiteral("ExtGrCancButton"));
    buttons->addWidget(ExtGrEdtOkButton);
    buttons->addWidget(ExtGrCancButton);
    outer->addLayout(buttons);
    setSizeGripEnabled(false);
    connect(ExtProgBitBtn, &QPushButton::clicked, this, &TGraphEdtBMForm::ExtProgBitBtnClick);
    connect(ExtGrEdtOkButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(ExtGrCancButton, &QPushButton::clicked, this, &QDialog::reject);
    Language().components().addDescendants(this);
    TranslateNow();
}

void TGraphEdtBMForm::setPath(const QString &path)
{
    ExtProgHistoryCombo->setEditText(QDir::toNativeSeparators(path));
}

QString TGraphEdtBMForm::path() const
{
    return ExtProgHistoryCombo->currentText().trimmed();
}

void TGraphEdtBMForm::ExtProgBitBtnClick()
{
    if (!m_dialogs)
        return;
    ov::app::FileDialogRequest request;
    request.title = windowTitle();
    // Programs here carry no extension: every file is offered, the choice is checked later.
    request.filter = QStringLiteral("Alle Dateien (*)|*");
    const QFileInfo current(path());
    request.directory = current.isAbsolute() ? current.absolutePath() : QStringLiteral("/usr/bin");
    const ov::app::FileDialogAnswer answer = m_dialogs->openFiles(this, request);
    if (answer.accepted())
        setPath(answer.file());
}

bool ChooseExternalEditor(QWidget *owner, ov::platform::Registry *registry, ov::app::IDialogService *dialogs,
                          EditorChoice &choice, const std::function<int(TGraphEdtBMForm &)> &showDialog)
{
    int result = QDialog::Rejected;
    {
        TGraphEdtBMForm form(registry, dialogs, owner);
        form.setPath(choice.path);
        result = showDialog ? showDialog(form) : form.ShowModal();
        if (result == QDialog::Accepted) {
            if (auto *history = qobject_cast<ov::document::THistoryCombo *>(form.ExtProgHistoryCombo))
                history->addCurrentText();
            choice.path = form.path();
        }
    }
    if (ov::platform::isExecutableFile(choice.path))
        return true;
    choice.useEditor = false;
    choice.hotkeyEditor = false;
    choice.path.clear();
    return result != QDialog::Accepted;
}

} // namespace ov::output
