#pragma once

#include "i18n/WindowTranslator.h"

#include <QDialog>

namespace ov::app {

// Base of every modal dialog. Its owner is the window active when it is created, so a dialog
// opened from another dialog or from an explorer window stays in front of that window. While
// it is shown, ActiveDialogName names it (its class name unless the caller names it
// otherwise). Each dialog is translated right after it has built its controls:
//
//   TScaleBMForm::TScaleBMForm()
//       : TBaseModalForm("TScaleBMForm", "ScaleMultiLanguage", "Set_ScaleForm_Title")
//   { ...build controls with objectNames...; Language().components().addDescendants(this);
//     TranslateNow(); }
class TBaseModalForm : public QDialog
{
    Q_OBJECT

public:
    TBaseModalForm(const QString &className, const QString &translatorName, const QString &titleKey,
                   QWidget *owner = nullptr);
    ~TBaseModalForm() override;

    const QString &ClassName() const { return m_className; }
    // The name ActiveDialogName takes while the dialog is shown (default: the class name).
    void SetActiveName(const QString &name) { m_activeName = name; }

    i18n::WindowTranslator &Language() { return m_language; }
    // ApplyLanguage with the main window's script and language index.
    void TranslateNow() { m_language.ApplyCurrentLanguage(); }

    // The manual's page of this dialog, opened by F1 (the main page when none is set).
    void SetHelpTopic(const QString &topic) { m_helpTopic = topic; }

    // Shows the dialog modally; QDialog::Accepted or QDialog::Rejected.
    int ShowModal() { return exec(); }

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QString m_className;
    QString m_activeName;
    QString m_helpTopic;
    i18n::WindowTranslator m_language;
};

} // namespace ov::app
