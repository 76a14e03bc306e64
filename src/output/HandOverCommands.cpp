#include "output/HandOverCommands.h"

#include "app/commands/CommandSet.h"
#include "app/dialogs/DialogService.h"
#include "app/options/Options.h"
#include "formats/BmpCodec.h"
#include "output/ExternalEditor.h"
#include "output/WordHandOver.h"
#include "platform/AtomicFile.h"
#include "platform/OutsidePrograms.h"

#include <QAction>
#include <QApplication>
#include <QIcon>
#include <QStyle>
#include <QDir>
#include <QMenu>

namespace ov::output {

using ov::app::CommandGroup;

HandOverCommands::HandOverCommands(Services services, QObject *parent)
    : QObject(parent), m_s(std::move(services)), m_commands(std::make_unique<ov::app::CommandSet>(m_s.parent))
{
    auto &c = *m_commands;
    QAction *word = c.add("WordToolButton", QStringLiteral("WinWord"), CommandGroup::File);
    ov::app::CommandSet::setHint(word, QStringLiteral("Aktuelle Grafik an WinWord senden"));
    const auto icon = [](const char *theme, QStyle::StandardPixmap fallback) {
        return QIcon::fromTheme(QLatin1String(theme), QApplication::style()->standardIcon(fallback));
    };
    word->setIcon(icon("x-office-document", QStyle::SP_FileIcon));
    connect(word, &QAction::triggered, this, &HandOverCommands::WordClick);

    // The desktop's way to set its background is looked up once; without one the entry says
    // what is missing and stays off.
    m_wallpaper = m_s.wallpaperSetter ? m_s.wallpaperSetter() : ov::platform::sessionWallpaperSetter();
    const bool canSet = m_wallpaper.setter != ov::platform::WallpaperSetter::None;
    QMenu *background = c.addSubmenu("DTBackgrMenuItem", QStringLiteral("Desktop-&Hintergrund"),
                                     canSet ? CommandGroup::File : CommandGroup::Always);
    QString hint = QStringLiteral("Aktuelle Grafik als Desktop-Hintergrund");
    if (!canSet) {
        background->menuAction()->setEnabled(false);
        QString missing = m_s.text ? m_s.text(QStringLiteral("hint_wallpaper_tool_missing")) : QString();
        if (missing.isEmpty())
            missing = QString::fromUtf8("nicht möglich: %1 fehlt");
        hint += QStringLiteral(" (") + missing.arg(m_wallpaper.missing) + QLatin1Char(')');
    }
    ov::app::CommandSet::setHint(background->menuAction(), hint);
    QAction *tiled = c.add("ClonedMenuItem", QStringLiteral("&Gekachelt"), CommandGroup::File);
    QAction *centred = c.add("CentreMenuItem", QStringLiteral("&Zentrieren"), CommandGroup::File);
    background->addAction(tiled);
    background->addAction(centred);
    connect(tiled, &QAction::triggered, this, [this] { DTBackgrMenuItemClick(true); });
    connect(centred, &QAction::triggered, this, [this] { DTBackgrMenuItemClick(false); });

    ov::app::TOrvistoOptions *o = m_s.options;
    QAction *ext = c.addSwitch("ExtGraphMenuItem", QStringLiteral("Ext. &Grafikeditor verwenden"), [o] {
        return o && o->ExtGrafikEditor && ov::platform::isExecutableFile(o->ExtGrEdtPath);
    });
    ov::app::CommandSet::setHint(ext, QString::fromUtf8("Grafiken im Datei-Explorer mit Orvisto öffnen (Extern-Register)"));
    ext->setIcon(icon("applications-graphics", QStyle::SP_DesktopIcon));
    connect(ext, &QAction::triggered, this, &HandOverCommands::ExtGraphMenuItemClick);
    QAction *extHk = c.addSwitch("ExtGraphHKMenuItem", QString::fromUtf8("Ext. Grafikeditor für Hotkeys"), [o] {
        return o && o->HotkeyOutputExtern && ov::platform::isExecutableFile(o->ExtGrEdtPath);
    });
    ov::app::CommandSet::setHint(extHk, QString::fromUtf8("Wird per Hotkey ein Scan-Vorgang ausgeführt sendet Orvisto "
                                                          "die Grafik an den definierten externen Grafikeditor"));
    extHk->setIcon(icon("input-keyboard", QStyle::SP_ComputerIcon));
    connect(extHk, &QAction::triggered, this, &HandOverCommands::ExtGraphHKMenuItemClick);
}

HandOverCommands::~HandOverCommands() = default;

void HandOverCommands::showMessage(const QString &key, const QString &detail)
{
    if (!m_s.dialogs)
        return;
    QString text = m_s.text ? m_s.text(key) : QString();
    if (text.isEmpty())
        text = key;
    if (!detail.isEmpty())
        text += QLatin1Char('\n') + detail;
    m_s.dialogs->messageBox(m_s.parent, QString(), text, ov::app::MsgIcon::Warning, ov::app::MsgButtons::Ok);
}

void HandOverCommands::WordClick()
{
    QString error;
    switch (ov::output::WordClick(m_s.picture ? m_s.picture() : QImage(), &error)) {
    case WordHandOverResult::Started:
    case WordHandOverResult::NoPicture:
        break;
    case WordHandOverResult::NoWordProcessor:
        showMessage(QStringLiteral("showmsg_word_no_starts"));
        break;
    case WordHandOverResult::NotWritten:
        showMessage(QStringLiteral("showmsg_handover_not_written"), error);
        break;
    }
}

bool HandOverCommands::DTBackgrMenuItemClick(bool tiled)
{
    const QImage picture = m_s.picture ? m_s.picture() : QImage();
    if (picture.isNull() || m_wallpaper.setter == ov::platform::WallpaperSetter::None)
        return false;
    // Always a real bitmap, whatever the picture was opened from.
    const QString file = m_s.wallpaperFile ? m_s.wallpaperFile() : ov::platform::wallpaperFile();
    QString error;
    if (!ov::platform::writeFileAtomically(file, ov::formats::encodeBmp(picture, ov::formats::PixelFormat::Bit24), &error)) {
        showMessage(QStringLiteral("showmsg_handover_not_written"), error);
        return false;
    }
    if (!ov::platform::setWallpaper(m_wallpaper, file, tiled, &error)) {
        showMessage(QStringLiteral("showmsg_wallpaper_not_set"), error);
        return false;
    }
    return true;
}

void HandOverCommands::ExtGraphMenuItemClick(bool checked)
{
    ov::app::TOrvistoOptions &o = *m_s.options;
    EditorSwitchClick(checked, o.ExtGrafikEditor, o.ExtGrEdtPath, [this] {
        if (m_s.openOptions)
            m_s.openOptions(1);
    });
    m_commands->syncChecks();
}

void HandOverCommands::ExtGraphHKMenuItemClick(bool checked)
{
    ov::app::TOrvistoOptions &o = *m_s.options;
    EditorSwitchClick(checked, o.HotkeyOutputExtern, o.ExtGrEdtPath, [this] {
        if (m_s.openOptions)
            m_s.openOptions(4);
    });
    m_commands->syncChecks();
}

bool HandOverCommands::SendToExternalEditor(const QImage &picture)
{
    // A missing editor is no error here: its switches stay off while it is missing.
    if (!ov::platform::isExecutableFile(m_s.options->ExtGrEdtPath))
        return false;
    QString error;
    if (ov::output::SendToExternalEditor(picture, m_s.options->ExtGrEdtPath, &error))
        return true;
    showMessage(QStringLiteral("showmsg_handover_not_written"), error);
    return false;
}

} // namespace ov::output
