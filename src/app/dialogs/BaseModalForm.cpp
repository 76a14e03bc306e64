/*
 * The modal dialog base publishes its active name while shown and clears it on hide or when
 * destroyed while visible. Plain F1 opens its help topic.
 */
#include "app/dialogs/BaseModalForm.h"

#include "app/dialogs/HelpTopics.h"

#include <QKeyEvent>

#include "app/dialogs/ActiveDialog.h"

#include <QApplication>

namespace ov::app {

// Without an owner, the application's active window becomes the parent, which is null when no
// window is active.
TBaseModalForm::TBaseModalForm(const QString &className, const QString &translatorName, const QString &titleKey,
                               QWidget *owner)
    : QDialog(owner ? owner : QApplication::activeWindow())
    , m_className(className)
    , m_activeName(className)
    , m_language(this, translatorName, titleKey)
{
    m_helpTopic = DialogHelpTopic(className);
    setObjectName(className);
    setModal(true);
}

TBaseModalForm::~TBaseModalForm()
{
    // Clears the name only if it is still this dialog's, so a later dialog's name survives.
    if (isVisible() && ActiveDialogName() == m_activeName)
        SetActiveDialogName(QString());
}

void TBaseModalForm::showEvent(QShowEvent *event)
{
    SetActiveDialogName(m_activeName);
    QDialog::showEvent(event);
}

void TBaseModalForm::hideEvent(QHideEvent *event)
{
    // Not a stack: closing any dialog empties the name.
    SetActiveDialogName(QString());
    QDialog::hideEvent(event);
}

void TBaseModalForm::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F1 && event->modifiers() == Qt::NoModifier) {
        ShowHelpTopic(m_helpTopic);
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace ov::app
