/*
 * Builds the batch menu commands into a CommandSet owned by this object and wires each one to a
 * modal dialog. The four conversion items share one handler and are told apart by a tag that
 * counts up in array order, so the conversion dialog opens on the matching page. The gallery item
 * opens the gallery dialog. Each click builds a fresh dialog on the stack, which lives only while
 * it is shown modally.
 */
#include "batch/BatchCommands.h"

#include "app/commands/CommandSet.h"
#include "batch/AllKonvForm.h"
#include "batch/ImgGalForm.h"

#include <QAction>
#include <QMenu>

namespace ov::batch {

BatchCommands::BatchCommands(BatchServices services, QWidget *window, QObject *parent)
    : QObject(parent), m_services(std::move(services)), m_window(window),
      m_commands(std::make_unique<app::CommandSet>(window))
{
    auto &c = *m_commands;
    QMenu *konvert = c.addSubmenu("KonvertMenuItem", QStringLiteral("Kon&vertieren"));
    struct Item
    {
        const char *name;
        const char *caption;
        const char *hint;
        QKeySequence key;
    };
    // The position in this array becomes the page index given to AllKonvertMenuItemClick, so
    // "D&atei..." opens page 0 and "Thumb&nails..." page 3; only the first item carries a
    // shortcut, the others pass an empty key sequence.
    const Item items[] = {
        {"EinzelnMenuItem", "D&atei...", "Konvertiert eine Datei in ein anderes Format", QKeySequence(Qt::Key_F2)},
        {"MoreMenuItem", "&Ordner...", "Konvertiert alle Dateien eines Typs in einem Verzeichnis", {}},
        {"ChoiceMenuItem", "Aus&wahl...", "Konvertiert ausgewählte Dateien in ein Format", {}},
        {"ThumbMenuItem", "Thumb&nails...", "Erstellt Thumbnails von JPEG- und Bitmap-Dateien", {}},
    };
    int tag = 0;
    for (const Item &item : items) {
        QAction *a = c.add(item.name, QString::fromUtf8(item.caption), app::CommandGroup::Always, item.key);
        app::CommandSet::setHint(a, QString::fromUtf8(item.hint));
        konvert->addAction(a);
        // tag is captured by value, so each lambda keeps the index it had when connected (0 to 3)
        // rather than the count after the loop.
        connect(a, &QAction::triggered, this, [this, tag] { AllKonvertMenuItemClick(tag); });
        ++tag;
    }
    QMenu *gallery = c.addSubmenu("GalerieMenuItem", QStringLiteral("Bilder-&Galerien (HTML)"));
    QAction *onePage = c.add("OnePageMenuItem", QStringLiteral("&Einseitig..."));
    app::CommandSet::setHint(onePage, QStringLiteral("Erstellt eine HTML-Seite mit Thumbnails der gewählten Bilder"));
    gallery->addAction(onePage);
    connect(onePage, &QAction::triggered, this, [this] { OnePageMenuItemClick(); });
}

BatchCommands::~BatchCommands() = default;

void BatchCommands::AllKonvertMenuItemClick(int tag)
{
    TAllKonvBMForm form(m_services, m_window);
    // The page is chosen before ShowModal so the dialog already shows the requested page when it
    // appears.
    form.SetPage(tag);
    form.ShowModal();
}

void BatchCommands::OnePageMenuItemClick()
{
    TImgGalBMForm form(m_services, m_window);
    form.ShowModal();
}

} // namespace ov::batch
