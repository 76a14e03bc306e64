#pragma once

#include "app/dialogs/BaseModalForm.h"

#include <QImage>
#include <QStringList>

class QAction;
class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace ov::tools {

class ExeToolCommands;

// The icon the desktop shows for files with an extension, in 16 or 32 pixels; a list of
// extensions can be stepped through with the find button.
class TIconLinkExtBMForm : public ov::app::TBaseModalForm
{
    Q_OBJECT
public:
    explicit TIconLinkExtBMForm(ExeToolCommands *commands, QWidget *owner = nullptr);

    // "&Finden": advances a running walk first when `advance`.
    void ILEFindButtonClick(bool advance = true);
    // "...": asks for the list and starts the walk (nothing usable starts none).
    void ListButtonClick();
    void startWalk(const QStringList &extensions);
    void SetSmall(bool small);
    void SaveBitBtnClick();
    // The image's click: the panel's bevel cycles raised, lowered, none.
    void ImageClick();
    void SetTransparent(bool on);
    // "Verschiebbar": while on, pressing the image takes it out of the panel into a small
    // window of its own that can be moved anywhere; closing that window (or switching the
    // option off) puts it back into the panel, which then gets a raised bevel.
    void SetMovable(bool on);
    void FloatImage(const QPoint &globalPos);
    void DockImage();
    bool imageFloating() const { return m_floating != nullptr; }

    QLineEdit *ExtEdit() const { return m_extEdit; }
    QPushButton *FindButton() const { return m_findButton; }
    QFrame *ImgClientPanel() const { return m_panel; }
    QLabel *IcoLinkImage() const { return m_image; }
    const QImage &icon() const { return m_icon; }
    bool walking() const { return m_walking; }
    int clickCounter() const { return m_clicks; }

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showIcon();

    ExeToolCommands *m_commands;
    QStringList m_list;
    int m_position = -1;
    bool m_walking = false;
    bool m_small = false;
    bool m_transparent = true;
    bool m_movable = false;
    QWidget *m_floating = nullptr;
    int m_clicks = 0;
    QImage m_icon;
    QString m_findCaption;

    QLineEdit *m_extEdit = nullptr;
    QPushButton *m_findButton = nullptr;
    QFrame *m_panel = nullptr;
    QLabel *m_image = nullptr;
    QRadioButton *m_small16 = nullptr;
    QRadioButton *m_large32 = nullptr;
    QAction *m_transAction = nullptr;
    QAction *m_moveAction = nullptr;
};

// "Datei-Informationen": folder, name, size, time, type and attributes of a file, with the
// bitmap header dump and the note on temporary bitmap views.
class TFileInfDlgBMForm : public ov::app::TBaseModalForm
{
    Q_OBJECT
public:
    explicit TFileInfDlgBMForm(ExeToolCommands *commands, QWidget *owner = nullptr);

    // Fills the fields from the file; a path not found leaves them empty.
    void ShowFileInfo(const QString &path);
    void SetBmpNoteVisible(bool visible);
    void FIDFBmpHeadButtonClick();
    void FIDFInfoBmpButtonClick();

    QLineEdit *PathEdit() const { return m_path; }
    QLineEdit *NameEdit() const { return m_name; }
    QLineEdit *DimAlignEdit() const { return m_size; }
    QLineEdit *DateAlignEdit() const { return m_date; }
    QLineEdit *FTypAlignEdit() const { return m_type; }
    QLineEdit *PermissionsEdit() const { return m_permissions; }
    QLineEdit *MimeEdit() const { return m_mime; }
    QLineEdit *VersionEdit() const { return m_version; }
    QPushButton *HeaderButton() const { return m_headerButton; }
    QPushButton *BmpNoteButton() const { return m_noteButton; }
    QCheckBox *ReadOnlyBox() const { return m_readOnly; }
    QCheckBox *HiddenBox() const { return m_hidden; }
    QCheckBox *DirBox() const { return m_dir; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    ExeToolCommands *m_commands;
    QString m_shownPath;
    QLineEdit *m_path = nullptr, *m_name = nullptr, *m_size = nullptr, *m_date = nullptr, *m_type = nullptr;
    QLineEdit *m_permissions = nullptr, *m_mime = nullptr, *m_version = nullptr;
    QLabel *m_versionLabel = nullptr;
    QPushButton *m_headerButton = nullptr, *m_noteButton = nullptr;
    QCheckBox *m_readOnly = nullptr, *m_hidden = nullptr, *m_system = nullptr, *m_archive = nullptr, *m_dir = nullptr;
};

} // namespace ov::tools
