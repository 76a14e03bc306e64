/*
 * Implements the dialog service with Qt's standard dialogs. Each dialog gets its owner from
 * ownerOr and its caption and button texts from the optional text source through text(). While it
 * is open, its title is published through SetActiveDialogName by a scope object. Message boxes
 * translate the caller's icon and button set into QMessageBox terms and map the answer back. Both
 * file dialogs share runFileDialog, which converts pipe-separated filters into Qt's form and
 * reports the chosen filter as a 1-based index.
 */
#include "app/dialogs/QtDialogService.h"

#include "app/dialogs/ActiveDialog.h"
#include "i18n/TextSource.h"

#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

namespace ov::app {

namespace {

// Names the open box in ActiveDialogName for as long as it is open.
class ActiveNameScope
{
public:
    // The constructor sets the name and the destructor clears it, so early returns clear it too;
    // when an inner scope ends, the name is cleared rather than the outer scope's name being
    // restored.
    explicit ActiveNameScope(const QString &name) { SetActiveDialogName(name); }
    ~ActiveNameScope() { SetActiveDialogName(QString()); }
};

QWidget *ownerOr(QWidget *parent)
{
    // Without a parent, the active window owns the dialog; when there is none either, the dialog
    // is top-level.
    return parent ? parent : QApplication::activeWindow();
}

QStringList filterList(const QString &pipeFilter)
{
    // Splits Qt's filter string back into one entry per filter, the form setNameFilters takes.
    return qtFileFilter(pipeFilter).split(QStringLiteral(";;"), Qt::SkipEmptyParts);
}

} // namespace

QString qtFileFilter(const QString &pipeFilter)
{
    // Parts alternate between description and patterns; for example "Bitmap
    // (*.bmp)|*.bmp;*.dib|All|*.*" gives "Bitmap (*.bmp *.dib);;All (*.*)". A trailing description
    // without patterns is dropped.
    const QStringList parts = pipeFilter.split(u'|');
    QStringList out;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts[i + 1];
        // Semicolons become spaces, the separator Qt expects between patterns.
        patterns.replace(u';', u' ');
        QString description = parts[i];
        // The description often repeats the patterns already: "Bitmap (*.bmp)".
        if (!description.contains(u'('))
            description += QStringLiteral(" (") + patterns + u')';
        else
            description = description.left(description.indexOf(u'(')).trimmed() + QStringLiteral(" (") + patterns + u')';
        out.append(description);
    }
    return out.join(QStringLiteral(";;"));
}

QString QtDialogService::text(const char *key, const QString &german) const
{
    // A missing text source and an empty translation both fall back to the German text.
    const QString t = m_texts ? m_texts->GetText(QString::fromLatin1(key)) : QString();
    return t.isEmpty() ? german : t;
}

QString QtDialogService::standardCaption(MsgIcon icon) const
{
    switch (icon) {
    case MsgIcon::Confirmation: return text("msgbox_caption_confirmation", QStringLiteral("Bestätigung"));
    case MsgIcon::Information: return text("msgbox_caption_information", QStringLiteral("Information"));
    case MsgIcon::Warning: return text("msgbox_caption_warning", QStringLiteral("Warnung"));
    case MsgIcon::Error: return text("msgbox_caption_error", QStringLiteral("Fehler"));
    case MsgIcon::None: break;
    }
    // Boxes without an icon take the application's display name, or a fixed name when none is set.
    return QApplication::applicationDisplayName().isEmpty() ? QStringLiteral("Orvisto 5.0")
                                                            : QApplication::applicationDisplayName();
}

MsgResult QtDialogService::messageBox(QWidget *parent, const QString &caption, const QString &body, MsgIcon icon,
                                      MsgButtons buttons)
{
    const QString title = caption.isEmpty() ? standardCaption(icon) : caption;
    QMessageBox box(ownerOr(parent));
    box.setWindowTitle(title);
    box.setTextFormat(Qt::PlainText);
    box.setText(body);
    // A short text makes a narrow box whose title the window manager cuts: the text's
    // column is at least as wide as the title plus the frame's buttons.
    const int titleWidth = box.fontMetrics().horizontalAdvance(title) + 90;
    // qt_msgbox_label is the object name of QMessageBox's text label, so the rule widens only that
    // label.
    box.setStyleSheet(QStringLiteral("QLabel#qt_msgbox_label { min-width: %1px; }").arg(titleWidth));
    switch (icon) {
    case MsgIcon::Information: box.setIcon(QMessageBox::Information); break;
    case MsgIcon::Warning: box.setIcon(QMessageBox::Warning); break;
    case MsgIcon::Error: box.setIcon(QMessageBox::Critical); break;
    case MsgIcon::Confirmation: box.setIcon(QMessageBox::Question); break;
    case MsgIcon::None: break;
    }
    // Each standard button keeps its role and its answer but shows the translated text.
    auto add = [&](QMessageBox::StandardButton b, const char *key, const QString &german) {
        box.addButton(b)->setText(text(key, german));
    };
    switch (buttons) {
    case MsgButtons::Ok:
        add(QMessageBox::Ok, "msgbox_button_ok", QStringLiteral("OK"));
        break;
    case MsgButtons::OkCancel:
        add(QMessageBox::Ok, "msgbox_button_ok", QStringLiteral("OK"));
        add(QMessageBox::Cancel, "msgbox_button_cancel", QStringLiteral("Abbrechen"));
        break;
    case MsgButtons::YesNo:
        add(QMessageBox::Yes, "msgbox_button_yes", QStringLiteral("&Ja"));
        add(QMessageBox::No, "msgbox_button_no", QStringLiteral("&Nein"));
        break;
    case MsgButtons::YesNoCancel:
        add(QMessageBox::Yes, "msgbox_button_yes", QStringLiteral("&Ja"));
        add(QMessageBox::No, "msgbox_button_no", QStringLiteral("&Nein"));
        add(QMessageBox::Cancel, "msgbox_button_cancel", QStringLiteral("Abbrechen"));
        break;
    }
    // The scope lasts until the function returns, so the title stays published for the whole of
    // exec().
    const ActiveNameScope scope(title);
    box.exec();
    // When no button was clicked, clickedButton is null and standardButton gives NoButton; that
    // answer and a clicked Cancel both fall to the default case.
    switch (box.standardButton(box.clickedButton())) {
    case QMessageBox::Yes: return MsgResult::Yes;
    case QMessageBox::No: return MsgResult::No;
    case QMessageBox::Ok: return MsgResult::Ok;
    default: break;
    }
    // Closing the box by its title bar answers like its last button.
    switch (buttons) {
    case MsgButtons::Ok: return MsgResult::Ok;
    case MsgButtons::YesNo: return MsgResult::No;
    // OkCancel and YesNoCancel boxes end here as Cancel, whether the user closed the box or
    // clicked Cancel.
    default: return MsgResult::Cancel;
    }
}

QString QtDialogService::chooseFolder(QWidget *parent, const QString &caption, const QString &startFolder)
{
    const ActiveNameScope scope(caption);
    // Returns an empty string on cancel; a symbolic link comes back as chosen, not resolved.
    return QFileDialog::getExistingDirectory(ownerOr(parent), caption, startFolder,
                                             QFileDialog::ShowDirsOnly | QFileDialog::DontResolveSymlinks);
}

namespace {

// Both file dialogs: title, folder, filters, suffix and preset name; the answer with the
// 1-based index of the filter in use.
FileDialogAnswer runFileDialog(QWidget *owner, const FileDialogRequest &request, QFileDialog::AcceptMode mode,
                               QFileDialog::FileMode fileMode)
{
    QFileDialog dialog(owner, request.title, request.directory);
    dialog.setAcceptMode(mode);
    if (!request.acceptLabel.isEmpty())
        dialog.setLabelText(QFileDialog::Accept, request.acceptLabel);
    dialog.setFileMode(fileMode);
    // An empty or unpaired filter string sets no filters and leaves Qt's default.
    const QStringList filters = filterList(request.filter);
    if (!filters.isEmpty()) {
        dialog.setNameFilters(filters);
        // filterIndex is 1-based; 0 or an index past the end selects the first filter, and for
        // example index 2 with three filters selects the second.
        dialog.selectNameFilter(filters.value(request.filterIndex - 1, filters.first()));
    }
    if (!request.defaultSuffix.isEmpty())
        dialog.setDefaultSuffix(request.defaultSuffix);
    if (!request.fileName.isEmpty())
        dialog.selectFile(request.fileName);
    if (!request.acceptLabel.isEmpty())
        dialog.setLabelText(QFileDialog::Accept, request.acceptLabel);
    const ActiveNameScope scope(request.title);
    // A cancelled dialog gives a default-constructed answer.
    if (dialog.exec() != QDialog::Accepted)
        return {};
    QStringList files = dialog.selectedFiles();
    if (fileMode != QFileDialog::ExistingFiles)
        files = files.mid(0, 1);
    // The filter in use maps back to its 1-based index, or to 0 when indexOf gives -1.
    return {files, int(filters.indexOf(dialog.selectedNameFilter())) + 1};
}

} // namespace

FileDialogAnswer QtDialogService::openFiles(QWidget *parent, const FileDialogRequest &request)
{
    return runFileDialog(ownerOr(parent), request, QFileDialog::AcceptOpen,
                         request.multiple ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
}

FileDialogAnswer QtDialogService::saveFile(QWidget *parent, const FileDialogRequest &request)
{
    return runFileDialog(ownerOr(parent), request, QFileDialog::AcceptSave, QFileDialog::AnyFile);
}

std::optional<QString> QtDialogService::inputText(QWidget *parent, const QString &caption, const QString &prompt,
                                                  const QString &value)
{
    QInputDialog dialog(ownerOr(parent));
    dialog.setWindowTitle(caption);
    dialog.setLabelText(prompt);
    dialog.setTextValue(value);
    // Every label is made plain text, so markup in a caption or prompt shows literally.
    for (QLabel *label : dialog.findChildren<QLabel *>())
        label->setTextFormat(Qt::PlainText);
    dialog.setOkButtonText(text("msgbox_button_ok", QStringLiteral("OK")));
    dialog.setCancelButtonText(text("msgbox_button_cancel", QStringLiteral("Abbrechen")));
    const ActiveNameScope scope(caption);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.textValue();
}

std::optional<int> QtDialogService::chooseItem(QWidget *parent, const QString &caption, const QStringList &items)
{
    // An empty list returns without showing anything.
    if (items.isEmpty())
        return std::nullopt;
    SetActiveDialogName(caption);
    bool ok = false;
    const QString chosen = QInputDialog::getItem(parent, caption, QString(), items, 0, false, &ok);
    SetActiveDialogName(QString());
    if (!ok)
        return std::nullopt;
    // The index of the chosen text; with duplicate items, the index of the first match is
    // returned.
    return static_cast<int>(items.indexOf(chosen));
}

std::optional<QColor> QtDialogService::chooseColor(QWidget *parent, const QColor &initial)
{
    const QColor chosen = QColorDialog::getColor(initial, parent);
    // An invalid colour means the user cancelled.
    if (!chosen.isValid())
        return std::nullopt;
    return QColor(chosen.rgb()); // solid: no transparency
}

} // namespace ov::app
