#include "capture/ContrClassForm.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace ov::capture {

TContrClassForm::TContrClassForm(QWidget *mainWindow)
    : QWidget(mainWindow, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                              | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("TContrClassForm"));
    setWindowTitle(QStringLiteral("Control Informationen"));
    auto *outer = new QVBoxLayout(this);
    auto *grid = new QGridLayout;
    const struct
    {
        const char *label, *field, *caption;
    } rows[6] = {{"ClassNameLabel", "ClassNameEdit", "&Klassenname:"},
                 {"WinHandleLabel", "WinHandleEdit", "Fenster&handle:"},
                 {"WinTitleLabel", "WinTitleEdit", "&Fenstertitel:"},
                 {"ModuleLabel", "ModuleEdit", "&Modul:"},
                 {"CurPosLabel", "CurPosAlignEdit", "&Cursorposition:"},
                 {"DimAlignLabel", "DimAlignEdit", "&Abmessungen:"}};
    for (int i = 0; i < 6; ++i) {
        auto *edit = new QLineEdit(this);
        edit->setObjectName(QLatin1String(rows[i].field));
        edit->setReadOnly(true);
        QPalette pal = edit->palette();
        pal.setColor(QPalette::Text, Qt::blue);
        edit->setPalette(pal);
        edit->setMinimumWidth(220);
        auto *label = new QLabel(QString::fromUtf8(rows[i].caption), this);
        label->setObjectName(QLatin1String(rows[i].label));
        label->setBuddy(edit);
        grid->addWidget(label, i, 0);
        grid->addWidget(edit, i, 1);
        m_fields[i] = edit;
    }
    ModuleEdit()->setEnabled(false);
    outer->addLayout(grid);

    auto *panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("ActionPanel"));
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    auto *panelRow = new QHBoxLayout(panel);
    m_pick = new QToolButton(panel);
    m_pick->setObjectName(QStringLiteral("ActionSpeedButton"));
    m_pick->setIcon(QIcon::fromTheme(QStringLiteral("crosshairs")));
    m_pick->setText(QStringLiteral("+"));
    m_pick->setFixedSize(32, 32);
    panelRow->addWidget(m_pick);
    auto *panelText = new QVBoxLayout;
    auto *instruction = new QLabel(QString::fromUtf8("Scan-Werkzeug: Bei gedrückt gehaltener linken Maustaste auf das zu "
                                                     "scannende Element ziehen, ist dieses erreicht Maustaste loslassen."),
                                   panel);
    instruction->setObjectName(QStringLiteral("ActionLabel"));
    instruction->setWordWrap(true);
    instruction->setTextFormat(Qt::PlainText);
    panelText->addWidget(instruction);
    m_invert = new QCheckBox(QString::fromUtf8("Rechteckfläche &invertieren"), panel);
    m_invert->setObjectName(QStringLiteral("InvertCheckBox"));
    panelText->addWidget(m_invert);
    panelRow->addLayout(panelText, 1);
    outer->addWidget(panel);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_copy = new QPushButton(QStringLiteral("In &Zwischenablage"), this);
    m_copy->setObjectName(QStringLiteral("ContrClassCopyButton"));
    m_copy->setDefault(true);
    m_close = new QPushButton(QString::fromUtf8("&Schließen"), this);
    m_close->setObjectName(QStringLiteral("ContrClassCloseButton"));
    buttons->addWidget(m_copy);
    buttons->addWidget(m_close);
    outer->addLayout(buttons);

    for (QLineEdit *field : m_fields)
        field->setFocusPolicy(Qt::ClickFocus);
    connect(m_pick, &QToolButton::pressed, this, &TContrClassForm::pickPressed);
    connect(m_copy, &QPushButton::clicked, this, &TContrClassForm::copyRequested);
    connect(m_close, &QPushButton::clicked, this, &QWidget::close);
    connect(m_invert, &QCheckBox::toggled, this, &TContrClassForm::invertChanged);

    adjustSize();
    setFixedSize(sizeHint());
    if (mainWindow)
        move(mainWindow->geometry().center() - rect().center());
    m_lang.components().addDescendants(this);
    m_lang.ApplyCurrentLanguage();
}

void TContrClassForm::showInfo(const ElementInfo &info)
{
    // Other programs' names and titles: plain text in plain line edits.
    ClassNameEdit()->setText(info.className);
    WinHandleEdit()->setText(info.handle);
    WinTitleEdit()->setText(info.title);
    ModuleEdit()->setText(info.module);
    CurPosAlignEdit()->setText(info.cursor);
    DimAlignEdit()->setText(info.dimensions);
}

ElementInfo TContrClassForm::info() const
{
    return ElementInfo{ClassNameEdit()->text(), WinHandleEdit()->text(),   WinTitleEdit()->text(),
                       ModuleEdit()->text(),    CurPosAlignEdit()->text(), DimAlignEdit()->text()};
}

bool TContrClassForm::invertArea() const
{
    return m_invert->isChecked();
}

void TContrClassForm::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && event->modifiers() == Qt::NoModifier) {
        m_copy->click();
        return;
    }
    QWidget::keyPressEvent(event);
}

void TContrClassForm::closeEvent(QCloseEvent *event)
{
    QWidget::closeEvent(event);
    if (!m_closedReported) {
        m_closedReported = true;
        emit closed();
    }
}

} // namespace ov::capture
