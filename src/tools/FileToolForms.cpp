/*
 * Two modal forms for single files. The first shows the desktop icon for an extension in 16 or 32
 * pixels. It can step through a typed list of extensions with the find button, cycle the image
 * panel's bevel on click, or lift the image into a movable tool window and dock it back. The
 * second fills read-only fields and disabled check boxes from readFileFacts and TFileInfo, and
 * offers a header dump through openRegularFile and a fixed note. Both forms register their
 * children with the language components only after the last widget is built.
 */
#include "tools/FileToolForms.h"

#include "app/dialogs/ActiveDialog.h"
#include "app/dialogs/DialogService.h"
#include "platform/DesktopIcons.h"
#include "platform/RegularFile.h"
#include "tools/DialogShadow.h"
#include "tools/ExeToolCommands.h"
#include "tools/ExtensionIcon.h"
#include "tools/FileFacts.h"
#include "tools/FileInfo.h"

#include <QAction>
#include <QCheckBox>
#include <QEvent>
#include <QFile>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace ov::tools {

using ov::app::FileDialogRequest;
using ov::app::MsgButtons;
using ov::app::MsgIcon;

namespace {

// Offered as the prefilled answer of the list prompt; each extension is written without a dot and
// closed by a semicolon, which is the format the prompt asks for.
const char kDefaultList[] =
    "doc;txt;rtf;bmp;jpg;gif;tif;wmf;emf;ovg;ico;htm;html;xls;chm;exe;hlp;url;pas;cpp;h;dll;com;bat;ini;msc;";

// Every field on the information form is display-only; centred fields are used for the short
// values (size, date, type).
QLineEdit *readOnlyField(QWidget *parent, const char *name, bool centred)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setReadOnly(true);
    if (centred)
        e->setAlignment(Qt::AlignCenter);
    return e;
}

} // namespace

// ---- file-extension icon ----

TIconLinkExtBMForm::TIconLinkExtBMForm(ExeToolCommands *commands, QWidget *owner)
    : TBaseModalForm(QStringLiteral("TIconLinkExtBMForm"), QStringLiteral("IconLinkExtMultiLanguage"),
                     QStringLiteral("Set_IconLinkExtForm_Title"), owner),
      m_commands(commands)
{
    setObjectName(QStringLiteral("TIconLinkExtBMForm"));
    setWindowTitle(QStringLiteral("IconLinkExtBMForm"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(12, 12, 16, 12);
    auto *inner = new QFrame(this);
    inner->setObjectName(QStringLiteral("IconLinkInnerPanel"));
    inner->setFrameShape(QFrame::StyledPanel);
    inner->setAutoFillBackground(true);
    auto *g = new QGridLayout(inner);
    auto *extLabel = new QLabel(QStringLiteral("Geben Sie die Dateier&weiterung ein:"), inner);
    extLabel->setObjectName(QStringLiteral("ExtLabel"));
    m_extEdit = new QLineEdit(inner);
    m_extEdit->setObjectName(QStringLiteral("ExtEdit"));
    // Six characters at most; a leading dot typed here is stripped later by ILEFindButtonClick.
    m_extEdit->setMaxLength(6);
    extLabel->setBuddy(m_extEdit);
    auto *listButton = new QPushButton(QStringLiteral("..."), inner);
    listButton->setObjectName(QStringLiteral("ListButton"));
    listButton->setToolTip(QStringLiteral("Liste eingeben"));
    listButton->setFixedWidth(32);
    m_findButton = new QPushButton(QStringLiteral("&Finden"), inner);
    m_findButton->setObjectName(QStringLiteral("ILEFindButton"));
    // As the default button, Enter in the edit triggers a find, or the next step of a running
    // walk.
    m_findButton->setDefault(true);
    g->addWidget(extLabel, 0, 0, 1, 3);
    g->addWidget(m_extEdit, 1, 0);
    g->addWidget(listButton, 1, 1);
    g->addWidget(m_findButton, 1, 2);
    auto *iconLabel = new QLabel(QStringLiteral("Dem Dateityp zugeordnetes &Icon:"), inner);
    iconLabel->setObjectName(QStringLiteral("IcoLinkLabel"));
    g->addWidget(iconLabel, 2, 0, 1, 3);
    m_panel = new QFrame(inner);
    m_panel->setObjectName(QStringLiteral("ImgClientPanel"));
    m_panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    m_panel->setFixedSize(36, 36);
    auto *panelLayout = new QVBoxLayout(m_panel);
    panelLayout->setContentsMargins(2, 2, 2, 2);
    m_image = new QLabel(m_panel);
    m_image->setObjectName(QStringLiteral("IcoLinkImage"));
    m_image->setAlignment(Qt::AlignCenter);
    // Presses on the image are handled in eventFilter, which decides between bevel cycling and
    // floating.
    m_image->installEventFilter(this);
    m_image->setContextMenuPolicy(Qt::CustomContextMenu);
    panelLayout->addWidget(m_image);
    // The icon label's mnemonic moves focus to the extension edit, because the image itself takes
    // no focus.
    iconLabel->setBuddy(m_extEdit);
    auto *sizes = new QGroupBox(QStringLiteral("Icon-Format"), inner);
    sizes->setObjectName(QStringLiteral("IcoDimRadioGroup"));
    auto *sizesLayout = new QHBoxLayout(sizes);
    m_small16 = new QRadioButton(QStringLiteral("16 X 16"), sizes);
    m_small16->setObjectName(QStringLiteral("IcoDim16RadioButton"));
    m_large32 = new QRadioButton(QStringLiteral("32 X 32"), sizes);
    m_large32->setObjectName(QStringLiteral("IcoDim32RadioButton"));
    // The 32-pixel button starts checked to match m_small's false default. The radio buttons are
    // auto-exclusive within the group, so every change toggles m_small16 and reaches SetSmall.
    m_large32->setChecked(true);
    sizesLayout->addWidget(m_small16);
    sizesLayout->addWidget(m_large32);
    g->addWidget(m_panel, 3, 0, Qt::AlignLeft | Qt::AlignVCenter);
    g->addWidget(sizes, 3, 1, 1, 2);
    outer->addWidget(inner);
    auto *buttons = new QHBoxLayout;
    auto *save = new QPushButton(QStringLiteral("Speichern..."), this);
    save->setObjectName(QStringLiteral("SaveBitBtn"));
    auto *close = new QPushButton(QStringLiteral("&Schliessen"), this);
    close->setObjectName(QStringLiteral("IconLinkCloseButton"));
    buttons->addWidget(save);
    buttons->addStretch();
    buttons->addWidget(close);
    outer->addLayout(buttons);

    auto *menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("IcoLinkPopupMenu"));
    m_transAction = menu->addAction(QStringLiteral("Transparenz"));
    m_transAction->setObjectName(QStringLiteral("TransMenuItem"));
    m_transAction->setCheckable(true);
    // Checked before the connect, so it starts in step with m_transparent's true default without
    // calling SetTransparent.
    m_transAction->setChecked(true);
    connect(m_transAction, &QAction::toggled, this, &TIconLinkExtBMForm::SetTransparent);
    m_moveAction = menu->addAction(QStringLiteral("Verschiebbar"));
    m_moveAction->setObjectName(QStringLiteral("MoveableMenuItem"));
    m_moveAction->setCheckable(true);
    connect(m_moveAction, &QAction::toggled, this, &TIconLinkExtBMForm::SetMovable);
    connect(m_image, &QWidget::customContextMenuRequested, this,
            [this, menu](const QPoint &p) { menu->popup(m_image->mapToGlobal(p)); });

    connect(m_findButton, &QPushButton::clicked, this, [this] { ILEFindButtonClick(true); });
    connect(listButton, &QPushButton::clicked, this, &TIconLinkExtBMForm::ListButtonClick);
    connect(m_small16, &QRadioButton::toggled, this, [this](bool on) { SetSmall(on); });
    connect(save, &QPushButton::clicked, this, &TIconLinkExtBMForm::SaveBitBtnClick);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);

    Language().components().addDescendants(this);
    TranslateNow();
    // Read after TranslateNow, so the caption restored at the end of a walk is the translated one,
    // not ">>>".
    m_findCaption = m_findButton->text();
}

void TIconLinkExtBMForm::paintEvent(QPaintEvent *event)
{
    TBaseModalForm::paintEvent(event);
    paintChildShadows(this, 5, 3);
}

bool TIconLinkExtBMForm::eventFilter(QObject *watched, QEvent *event)
{
    // Returning true keeps the press from the label. When the image is movable, a press while it
    // already floats does nothing; otherwise the press cycles the bevel.
    if (watched == m_image && event->type() == QEvent::MouseButtonPress
        && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        if (m_movable) {
            if (!m_floating)
                FloatImage(static_cast<QMouseEvent *>(event)->globalPosition().toPoint());
        } else {
            ImageClick();
        }
        return true;
    }
    // The floating window is filtered from FloatImage on. Its close sends the image back to the
    // panel, and DockImage schedules the window for deletion.
    if (watched == m_floating && event->type() == QEvent::Close) {
        DockImage();
        return true;
    }
    return TBaseModalForm::eventFilter(watched, event);
}

void TIconLinkExtBMForm::ILEFindButtonClick(bool advance)
{
    // A walk is advanced only by real button presses; internal calls pass false and just redisplay
    // the current entry. With three entries, startWalk shows entry 0, the next two presses show 1
    // and 2, and the third press ends the walk with entry 2 still shown.
    if (m_walking && advance) {
        ++m_position;
        if (m_position >= m_list.size()) {
            // The walk is over: the last icon stays, the button takes its caption back.
            m_list.clear();
            m_position = -1;
            m_walking = false;
            m_findButton->setText(m_findCaption);
            return;
        }
        m_extEdit->setText(m_list[m_position]);
    }
    // Only one leading dot is removed after the message: "..ico" becomes ".ico", and that text is
    // still looked up as it is.
    if (m_extEdit->text().startsWith(QLatin1Char('.'))) {
        m_commands->services().dialogs->messageBox(
            this, {}, m_commands->text("showmsg_no_ext_point", QStringLiteral("Bitte geben Sie die Dateierweiterung ohne führenden Punkt ein.")),
            MsgIcon::Information, MsgButtons::Ok);
        m_extEdit->setText(m_extEdit->text().mid(1));
    }
    showIcon();
}

void TIconLinkExtBMForm::showIcon()
{
    const QString ext = m_extEdit->text().trimmed();
    // m_icon keeps the image as fetched; the flattened copy below is only for display, so saving
    // and switching transparency back on both work from the original.
    m_icon = platform::ShellFileIcon(ext, m_small);
    QImage shown = m_icon;
    if (!m_transparent) {
        // Without transparency the icon sits on the panel's own colour, as a plain picture.
        QImage flat(shown.size(), QImage::Format_RGB32);
        flat.fill(palette().window().color());
        QPainter p(&flat);
        p.drawImage(0, 0, shown);
        p.end();
        shown = flat;
    }
    m_image->setPixmap(QPixmap::fromImage(shown));
}

void TIconLinkExtBMForm::ListButtonClick()
{
    const auto answer = m_commands->services().dialogs->inputText(
        this, m_commands->text("inputdlg_ext_list_title", QStringLiteral("Dateierweiterungen eingeben")),
        m_commands->text("inputdlg_ext_list_prompt", QStringLiteral("Erweiterung durch Semikolon abschliessen (Bsp.):")),
        QString::fromLatin1(kDefaultList));
    // A cancelled prompt or an answer of only blanks starts no walk and leaves a running walk
    // alone.
    if (!answer || answer->trimmed().isEmpty())
        return;
    startWalk(parseExtensionList(*answer));
}

void TIconLinkExtBMForm::startWalk(const QStringList &extensions)
{
    if (extensions.isEmpty())
        return; // nothing usable: no walk
    m_list = extensions;
    m_position = 0;
    // The walk flag is set before the first lookup. The caption is changed after it, so the button
    // reads ">>>" only once the first icon is shown.
    m_walking = true;
    m_extEdit->setText(m_list.first());
    ILEFindButtonClick(false);
    m_findButton->setText(QStringLiteral(">>>"));
}

void TIconLinkExtBMForm::SetSmall(bool small)
{
    m_small = small;
    // The panel leaves a 2-pixel margin on each side: 16 + 4 = 20 and 32 + 4 = 36.
    m_panel->setFixedSize(small ? 20 : 36, small ? 20 : 36);
    // With an empty edit there is nothing to look up, so only the panel size changes.
    if (!m_extEdit->text().isEmpty())
        ILEFindButtonClick(false);
}

void TIconLinkExtBMForm::SetTransparent(bool on)
{
    m_transparent = on;
    // Before the first lookup there is nothing to redraw; the flag is still kept for later
    // lookups.
    if (!m_icon.isNull())
        showIcon();
}

void TIconLinkExtBMForm::SetMovable(bool on)
{
    m_movable = on;
    // Keeps the menu check in step when this is called directly. The check guards against
    // re-entry, since toggled is emitted only on a real change.
    if (m_moveAction->isChecked() != on)
        m_moveAction->setChecked(on);
    if (!on)
        DockImage();
}

void TIconLinkExtBMForm::FloatImage(const QPoint &globalPos)
{
    if (m_floating)
        return;
    // A Qt::Tool child of the form, so it stays with the form while being movable on its own.
    m_floating = new QWidget(this, Qt::Tool);
    m_floating->setObjectName(QStringLiteral("IcoLinkFloatWindow"));
    m_floating->setWindowTitle(m_extEdit->text());
    m_floating->installEventFilter(this);
    auto *layout = new QVBoxLayout(m_floating);
    layout->setContentsMargins(4, 4, 4, 4);
    m_panel->layout()->removeWidget(m_image);
    m_image->setParent(m_floating);
    // The image leaves the panel's layout and is reparented, so the panel is left empty while it
    // floats.
    layout->addWidget(m_image);
    m_image->show();
    m_floating->adjustSize();
    // Centres the new window on the point that was pressed.
    m_floating->move(globalPos - QPoint(m_floating->width() / 2, m_floating->height() / 2));
    m_floating->show();
}

void TIconLinkExtBMForm::DockImage()
{
    if (!m_floating)
        return;
    QWidget *window = m_floating;
    // Cleared first, so a nested call returns early and eventFilter no longer matches the window
    // being dismantled.
    m_floating = nullptr;
    window->layout()->removeWidget(m_image);
    m_image->setParent(m_panel);
    m_panel->layout()->addWidget(m_image);
    m_image->show();
    // Back in the panel: a raised bevel, the image filling it.
    m_clicks = 0;
    m_panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    window->removeEventFilter(this);
    // Deleted later, not at once, because this can run from inside the window's own close event.
    window->deleteLater();
}

void TIconLinkExtBMForm::ImageClick()
{
    // The counter runs 0, 1, 2, 0, giving raised, sunken, no frame. The first click after
    // construction or docking therefore gives sunken.
    m_clicks = (m_clicks + 1) % 3;
    static const int bevels[] = {QFrame::Panel | QFrame::Raised, QFrame::Panel | QFrame::Sunken, QFrame::NoFrame};
    m_panel->setFrameStyle(bevels[m_clicks]);
}

void TIconLinkExtBMForm::SaveBitBtnClick()
{
    // Saving before any find fetches the icon for the current text first, so the save has an image
    // to write.
    if (m_icon.isNull())
        ILEFindButtonClick(false);
    FileDialogRequest request;
    request.title = m_commands->text("savedlg_ext_icon_title", QStringLiteral("Icon speichern unter"));
    request.filter = QStringLiteral("Windows-Icon (*.ico)|*.ico|PNG (*.png)|*.png|Windows Bitmap (*.bmp)|*.bmp");
    request.defaultSuffix = QStringLiteral("ico");
    // The extension is offered as the file name; the dialog adds ".ico" when no suffix is given.
    request.fileName = m_extEdit->text();
    const auto answer = m_commands->services().dialogs->saveFile(this, request);
    if (!answer.accepted())
        return;
    QString error;
    // Saves m_icon, the unflattened image, whatever the transparency setting; a failure shows
    // saveIconPicture's message and keeps the form open.
    if (!saveIconPicture(m_icon, answer.file(), &error))
        m_commands->services().dialogs->messageBox(this, {}, error, MsgIcon::Error, MsgButtons::Ok);
}

// ---- file information ----

TFileInfDlgBMForm::TFileInfDlgBMForm(ExeToolCommands *commands, QWidget *owner)
    : TBaseModalForm(QStringLiteral("TFileInfDlgBMForm"), QStringLiteral("FileInfDlgMultiLanguage"),
                     QStringLiteral("Set_FileInfDlgForm_Title"), owner),
      m_commands(commands)
{
    setObjectName(QStringLiteral("TFileInfDlgBMForm"));
    setWindowTitle(QStringLiteral("Datei-Informationen"));
    setToolTip(QString());
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(12, 12, 16, 12);
    outer->setSpacing(12);
    auto *basics = new QGroupBox(QStringLiteral("Basisdaten"), this);
    basics->setObjectName(QStringLiteral("FIDFBaseGroupBox"));
    basics->setAutoFillBackground(true);
    auto *g = new QGridLayout(basics);
    // Each row puts a caption with a mnemonic, bound to its field, in column 0 and the field in
    // column 1.
    auto row = [&](int r, const char *labelName, const char *caption, QLineEdit *field) {
        auto *label = new QLabel(QString::fromUtf8(caption), basics);
        label->setObjectName(QLatin1String(labelName));
        label->setBuddy(field);
        g->addWidget(label, r, 0);
        g->addWidget(field, r, 1);
    };
    m_path = readOnlyField(basics, "PathEdit", false);
    m_name = readOnlyField(basics, "NameEdit", false);
    m_size = readOnlyField(basics, "DimAlignEdit", true);
    m_date = readOnlyField(basics, "DateAlignEdit", true);
    m_type = readOnlyField(basics, "FTypAlignEdit", true);
    m_permissions = readOnlyField(basics, "FIDFPermissionsEdit", false);
    m_mime = readOnlyField(basics, "FIDFMimeEdit", false);
    m_version = readOnlyField(basics, "FIDFVersionEdit", false);
    row(0, "FIDFPathLabel", "&Verzeichnis:", m_path);
    m_headerButton = new QPushButton(QStringLiteral("&Header..."), basics);
    m_headerButton->setObjectName(QStringLiteral("FIDFBmpHeadButton"));
    // The header button shares row 0 with the folder field, in a third column.
    g->addWidget(m_headerButton, 0, 2);
    row(1, "FIDFNameLabel", "&Name:", m_name);
    row(2, "FIDFDimLabel", "&Grösse:", m_size);
    row(3, "FIDFDateLabel", "&Erstelldatum und Zeit:", m_date);
    row(4, "FIDFTypLabel", "&Typ:", m_type);
    row(5, "FIDFPermissionsLabel", "&Rechte:", m_permissions);
    row(6, "FIDFMimeLabel", "&MIME-Typ:", m_mime);
    row(7, "FIDFVersionLabel", "Datei&version:", m_version);
    // The row helper returns nothing, so the version caption is fetched back from its grid cell to
    // be shown or hidden with its field.
    m_versionLabel = qobject_cast<QLabel *>(g->itemAtPosition(7, 0)->widget());
    m_path->setMinimumWidth(260);
    outer->addWidget(basics);

    auto *attributes = new QGroupBox(QStringLiteral("&Datei-Attribute"), this);
    attributes->setObjectName(QStringLiteral("FIDFAttrGroupBox"));
    attributes->setAutoFillBackground(true);
    auto *a = new QHBoxLayout(attributes);
    auto box = [&](const char *name, const char *caption) {
        auto *c = new QCheckBox(QString::fromUtf8(caption), attributes);
        c->setObjectName(QLatin1String(name));
        // Disabled, so the boxes only report attributes and cannot be changed.
        c->setEnabled(false);
        a->addWidget(c);
        return c;
    };
    m_readOnly = box("FIDFReadOnlyCheckBox", "Schreibgeschützt");
    m_hidden = box("FIDFHiddenCheckBox", "Versteckt");
    m_system = box("FIDFSysCheckBox", "System");
    m_archive = box("FIDFArchivCheckBox", "Archiv");
    m_dir = box("FIDFDirCheckBox", "Verzeichnis");
    outer->addWidget(attributes);

    auto *buttons = new QHBoxLayout;
    m_noteButton = new QPushButton(QStringLiteral("Hinweis zu |bmp|-Dateien..."), this);
    m_noteButton->setObjectName(QStringLiteral("FIDFInfoBmpButton"));
    // Hidden until a caller turns it on through SetBmpNoteVisible.
    m_noteButton->setVisible(false);
    auto *ok = new QPushButton(QStringLiteral("&OK"), this);
    ok->setObjectName(QStringLiteral("FIDFOkButton"));
    ok->setDefault(true);
    buttons->addWidget(m_noteButton);
    buttons->addStretch();
    buttons->addWidget(ok);
    outer->addLayout(buttons);

    outer->setSizeConstraint(QLayout::SetFixedSize); // a dialog border: not resizable

    connect(m_headerButton, &QPushButton::clicked, this, &TFileInfDlgBMForm::FIDFBmpHeadButtonClick);
    connect(m_noteButton, &QPushButton::clicked, this, &TFileInfDlgBMForm::FIDFInfoBmpButtonClick);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    Language().components().addDescendants(this);
    TranslateNow();
}

void TFileInfDlgBMForm::paintEvent(QPaintEvent *event)
{
    TBaseModalForm::paintEvent(event);
    paintChildShadows(this, 4, 7);
}

void TFileInfDlgBMForm::showEvent(QShowEvent *event)
{
    TBaseModalForm::showEvent(event);
    const QString hint = m_commands->text("Set_FileInfDlgForm_Hint", QStringLiteral("Informationen über die gewählte Datei"));
    // The status tip is looked up again on every show.
    setStatusTip(hint);
}

void TFileInfDlgBMForm::SetBmpNoteVisible(bool visible)
{
    m_noteButton->setVisible(visible);
}

void TFileInfDlgBMForm::ShowFileInfo(const QString &path)
{
    // Kept for the header button, which reopens this path.
    m_shownPath = path;
    const FileFacts f = readFileFacts(path);
    // Every field and box is cleared first, so a path not found leaves nothing from the file shown
    // before.
    for (QLineEdit *e : {m_path, m_name, m_size, m_date, m_type, m_permissions, m_mime, m_version})
        e->clear();
    for (QCheckBox *c : {m_readOnly, m_hidden, m_system, m_archive, m_dir})
        c->setChecked(false);
    // The header button's state comes from the facts even for a path not found.
    m_headerButton->setEnabled(f.headerAllowed);
    // The version row stays hidden unless a non-folder entry carries version information.
    m_version->setVisible(false);
    m_versionLabel->setVisible(false);
    if (!f.found)
        return;
    m_path->setText(f.folder);
    m_name->setText(f.name);
    m_size->setText(fileSizeText(f.size));
    m_date->setText(fileTimeText(f.modified));
    m_type->setText(f.extension);
    m_permissions->setText(f.permissions);
    m_mime->setText(f.mimeType);
    m_readOnly->setChecked(f.readOnly);
    m_hidden->setChecked(f.hidden);
    m_dir->setChecked(f.folderEntry);
    if (!f.folderEntry) {
        TFileInfo info;
        info.setFileName(path);
        if (info.IsVersionInfo()) {
            m_version->setText(info.fileVersionText());
            m_version->setVisible(true);
            m_versionLabel->setVisible(true);
        }
    }
}

void TFileInfDlgBMForm::FIDFBmpHeadButtonClick()
{
    QFile file;
    qint64 size = 0;
    QString error;
    auto *dialogs = m_commands->services().dialogs;
    // The size bound passed is 2^62 bytes. On failure the form stays open and shows the error text
    // the call filled in.
    if (!platform::openRegularFile(m_shownPath, std::int64_t(1) << 62, &file, &size, &error)) {
        // The dialog stays open; the message carries the system's own text.
        dialogs->messageBox(this, {}, error, MsgIcon::Error, MsgButtons::Ok);
        return;
    }
    // Reads at most the first 54 bytes; a shorter file passes fewer bytes to bitmapHeaderText.
    dialogs->messageBox(this, {}, bitmapHeaderText(file.read(54)), MsgIcon::None, MsgButtons::Ok);
}

void TFileInfDlgBMForm::FIDFInfoBmpButtonClick()
{
    // The note is not translated.
    static const char *const lines[] = {
        "Hinweis:",
        "",
        "Bei einer \"|bmp|\" oder z. B. \"|bmp| - jpg\" Datei (Statusleiste) handelt es sich",
        "lediglich um eine temporäre Ansicht in Orvisto. Der Dialog \"Datei-Informationen\"",
        "enthält die Informationen der physikalisch auf der Festplatte vorhandenen Datei.",
        "Sie können selbstverständlich die \"|bmp|\" Datei dauerhaft speichern. Klicken Sie",
        "hierzu auf \"|bmp|\" oder \"Speichern unter...\" bzw. auf das entsprechende Symbol in",
        "der Mauspalette.",
        "Des öftern ergibt sich auch eine Ansicht die z. B. so \"|bmp| - jpg\" ausschaut.",
        "Hierbei handelt es sich um eine temporäre Ansicht im Bitmap-Format und einer JPG",
        "Datei die auf der Festplatte gespeichert ist. Diese Kombination ergibt sich i. d. R",
        "wenn unter \"Optionen\" der Punkt \"Dateien als Bitmap öffnen\" aktiviert ist (Standard). Dies",
        "hat den Vorteil, das die Ansicht im Bitmap-Format beliebig bearbeitbar ist.",
    };
    QStringList text;
    for (const char *l : lines)
        text << QString::fromUtf8(l);
    // The active dialog name is set only while the message box is open and is cleared as soon as
    // it returns.
    ov::app::SetActiveDialogName(QStringLiteral("Orvisto 5.0"));
    m_commands->services().dialogs->messageBox(this, {}, text.join(QStringLiteral("\r\n")), MsgIcon::None, MsgButtons::Ok);
    ov::app::SetActiveDialogName(QString());
}

} // namespace ov::tools
