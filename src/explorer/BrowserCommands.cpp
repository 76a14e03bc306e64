/*
 * Registers the three entries of the "Grafik-&Browser" submenu and opens the browser form for
 * them, either modally as a stack object or as a single-picture preview that frees itself. Each
 * entry carries its position as a tag that becomes the BrowseMode. Both paths build the form's
 * services afresh, so the folders reflect the options at that moment.
 */
#include "explorer/BrowserCommands.h"

#include "app/commands/CommandSet.h"

#include <QAction>
#include <QMenu>

namespace ov::explorer {

BrowserCommands::BrowserCommands(Services services, QWidget *window, QObject *parent)
    : QObject(parent), m_s(std::move(services)), m_window(window), m_commands(std::make_unique<ov::app::CommandSet>(window))
{
    auto &c = *m_commands;
    QMenu *browser = c.addSubmenu("BrowserMenuItem", QStringLiteral("Grafik-&Browser"));
    struct Item
    {
        const char *name;
        const char *caption;
        QKeySequence key;
    };
    const Item items[] = {
        {"ACFileMenuItem", "&Automatisch erzeugte Dateien", {}},
        {"FastFileMenuItem", "Schne&llgespeicherte Dateien", {}},
        {"ChoiceDirMenuItem", "&Wählbares Verzeichnis...", QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_B)},
    };
    // The tag is the entry's index, so the order of items must match BrowseMode 0, 1 and 2.
    int tag = 0;
    for (const Item &item : items) {
        QAction *a = c.add(item.name, QString::fromUtf8(item.caption), ov::app::CommandGroup::Always, item.key);
        browser->addAction(a);
        connect(a, &QAction::triggered, this, [this, tag] { BrowseMenuItemClick(tag); });
        ++tag;
    }
}

BrowserCommands::~BrowserCommands() = default;

TImgPreviewBMForm::Services BrowserCommands::formServices() const
{
    TImgPreviewBMForm::Services s;
    s.dialogs = m_s.dialogs;
    s.texts = m_s.texts;
    s.registry = m_s.registry;
    // Without a folders callback the form gets default, empty folders.
    if (m_s.folders)
        s.folders = m_s.folders();
    s.takeIntoDocument = m_s.takeIntoDocument;
    return s;
}

void BrowserCommands::BrowseMenuItemClick(int tag)
{
    // qBound keeps any other tag within the three folder modes, so SinglePicture is never opened
    // from the menu.
    TImgPreviewBMForm form(static_cast<BrowseMode>(qBound(0, tag, 2)), formServices(), m_window);
    // A refused start has posted its close already; the modal loop then ends at once.
    form.Start();
    form.ShowModal();
}

TImgPreviewBMForm *BrowserCommands::ShowPreview(const QString &file, QWidget *owner)
{
    TImgPreviewBMForm::Services s = formServices();
    s.registry = nullptr; // the preview has no slideshow to keep
    auto *form = new TImgPreviewBMForm(BrowseMode::SinglePicture, s, owner ? owner : m_window);
    form->setAttribute(Qt::WA_DeleteOnClose);
    form->setModal(false);
    form->ShowPicture(file);
    form->show();
    return form;
}

} // namespace ov::explorer
