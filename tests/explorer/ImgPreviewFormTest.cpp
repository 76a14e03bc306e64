#include "FakeDialogService.h"
#include "explorer/ImgPreviewForm.h"
#include "explorer/SlideConfigForm.h"
#include "formats/FormatTable.h"
#include "formats/Graphic.h"
#include "platform/Registry.h"

#include <QCheckBox>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

using namespace ov::explorer;
using ov::app::MsgResult;
using ov::test::FakeDialogService;

namespace {

void writePicture(const QString &path, int width, int height, int formatIndex)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor(width % 256, height % 256, 90));
    ov::formats::Bitmap bitmap(image);
    QString error;
    ASSERT_TRUE(ov::formats::saveGraphic(bitmap, path, formatIndex, {}, &error)) << error.toStdString();
}

void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Every file of a folder with its content's digest, to show that nothing changed.
QStringList folderState(const QString &folder)
{
    QStringList state;
    for (const QString &name : QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name)) {
        QFile f(QDir(folder).filePath(name));
        f.open(QIODevice::ReadOnly);
        state << name + QLatin1Char(' ') + QCryptographicHash::hash(f.readAll(), QCryptographicHash::Md5).toHex();
    }
    return state;
}

struct Browser
{
    QTemporaryDir dir;
    FakeDialogService dialogs;
    ov::platform::Registry registry{QString()};
    QString taken;
    QSize takenSize;

    Browser()
    {
        writePicture(dir.filePath(QStringLiteral("a.bmp")), 30, 20, ov::formats::FmtBmp);
        writePicture(dir.filePath(QStringLiteral("b.jpg")), 40, 25, ov::formats::FmtJpg);
        writePicture(dir.filePath(QStringLiteral("c.PNG")), 50, 30, ov::formats::FmtPng);
    }

    std::unique_ptr<TImgPreviewBMForm> open(BrowseMode mode = BrowseMode::ChosenFolder)
    {
        TImgPreviewBMForm::Services s;
        s.dialogs = &dialogs;
        s.registry = &registry;
        s.folders.chosenFolder = dir.path();
        s.takeIntoDocument = [this](const QString &path, const ov::formats::Graphic &g) {
            taken = path;
            takenSize = QSize(g.width(), g.height());
        };
        return std::make_unique<TImgPreviewBMForm>(mode, s);
    }
};

} // namespace

TEST(ImgPreviewForm, ChosenFolderStartsAtTheFirstPictureAndSteps)
{
    Browser b;
    b.dialogs.folderAnswers.push_back(b.dir.path());
    auto form = b.open();
    ASSERT_TRUE(form->Start());
    EXPECT_EQ(form->shownPicture().size(), QSize(30, 20));
    EXPECT_FALSE(form->FirstBitBtn->isEnabled());
    EXPECT_FALSE(form->RetBitBtn->isEnabled());
    EXPECT_TRUE(form->NextBitBtn->isEnabled());
    EXPECT_TRUE(form->LastBitBtn->isEnabled());
    EXPECT_FALSE(form->NewChoiceBitBtn->isHidden());
    EXPECT_EQ(form->TopPanel->text(), QStringLiteral("Datei 1 von 3 : a.bmp"));

    form->NextBitBtnClick();
    EXPECT_EQ(form->shownPicture().size(), QSize(40, 25));
    EXPECT_TRUE(form->RetBitBtn->isEnabled());
    form->LastBitBtnClick();
    EXPECT_EQ(form->shownPicture().size(), QSize(50, 30));
    EXPECT_FALSE(form->NextBitBtn->isEnabled());
    EXPECT_EQ(form->TopPanel->text(), QStringLiteral("Datei 3 von 3 : c.PNG"));

    for (const char *bad : {"0", "4", ""}) {
        form->GoToEdit->setText(QLatin1String(bad));
        form->GoToEditEnter();
        EXPECT_TRUE(form->GoToEdit->text().isEmpty());
        ASSERT_FALSE(b.dialogs.boxes.empty());
        EXPECT_EQ(b.dialogs.boxes.back().text, QStringLiteral("Bitte geben Sie eine gültige Nummer ein.")) << bad;
    }
    const size_t boxes = b.dialogs.boxes.size();
    form->GoToEdit->setText(QStringLiteral("2"));
    form->GoToEditEnter();
    EXPECT_EQ(b.dialogs.boxes.size(), boxes);
    EXPECT_EQ(form->navigation().index(), 1);
    form->GoToEdit->setText(QStringLiteral("123456"));
    EXPECT_LE(form->GoToEdit->text().size(), 5);
}

TEST(ImgPreviewForm, CancelledFolderChoiceAndEmptyFolderClose)
{
    Browser b;
    auto form = b.open();
    EXPECT_FALSE(form->Start());

    QTemporaryDir empty;
    writeBytes(empty.filePath(QStringLiteral("note.txt")), "x");
    b.dialogs.folderAnswers.push_back(empty.path());
    auto second = b.open();
    EXPECT_FALSE(second->Start());
    ASSERT_FALSE(b.dialogs.boxes.empty());
    EXPECT_EQ(b.dialogs.boxes.back().text, QStringLiteral("In diesem Verzeichnis gibt es keine Grafikdateien."));
}

TEST(ImgPreviewForm, DamagedPictureIsRenamedAndTheListRestarts)
{
    Browser b;
    writeBytes(b.dir.filePath(QStringLiteral("b.jpg")), QByteArray("\xFF\xD8\xFF\xE0 broken", 12));
    b.dialogs.folderAnswers.push_back(b.dir.path());
    auto form = b.open();
    ASSERT_TRUE(form->Start());
    form->NextBitBtnClick();
    EXPECT_TRUE(QFile::exists(b.dir.filePath(QStringLiteral("b.Defect_jpg"))));
    EXPECT_FALSE(QFile::exists(b.dir.filePath(QStringLiteral("b.jpg"))));
    EXPECT_EQ(form->navigation().index(), 0);
    EXPECT_EQ(form->list().names(), (QStringList{"a.bmp", "c.PNG"}));
    EXPECT_EQ(form->shownPicture().size(), QSize(30, 20));
    EXPECT_EQ(b.dialogs.folderCaptions.size(), 1); // the folder is not asked for again
}

TEST(ImgPreviewForm, DamagedPictureWithATakenDefectNameIsLeftOutNotReplaced)
{
    Browser b;
    writeBytes(b.dir.filePath(QStringLiteral("a.bmp")), QByteArray("BM\x10\0\0\0", 6));
    writeBytes(b.dir.filePath(QStringLiteral("a.Defect_bmp")), "the user's file");
    const QStringList before = folderState(b.dir.path());
    b.dialogs.folderAnswers.push_back(b.dir.path());
    auto form = b.open();
    ASSERT_TRUE(form->Start());
    EXPECT_EQ(folderState(b.dir.path()), before);
    EXPECT_EQ(form->list().names(), (QStringList{"b.jpg", "c.PNG"}));
    bool told = false;
    for (const auto &box : b.dialogs.boxes)
        told = told || box.text == QStringLiteral("Die defekte Datei konnte nicht umbenannt werden.");
    EXPECT_TRUE(told);
}

TEST(ImgPreviewForm, TakingAPictureWritesNothingBesideIt)
{
    Browser b;
    b.dialogs.folderAnswers.push_back(b.dir.path());
    auto form = b.open();
    ASSERT_TRUE(form->Start());
    form->NextBitBtnClick();
    const QStringList before = folderState(b.dir.path());
    b.dialogs.boxAnswers.push_back(MsgResult::Cancel);
    form->EditBitBtnClick();
    EXPECT_TRUE(b.taken.isEmpty());
    b.dialogs.boxAnswers.push_back(MsgResult::No);
    form->EditBitBtnClick();
    EXPECT_EQ(b.taken, b.dir.filePath(QStringLiteral("b.jpg")));
    EXPECT_EQ(b.takenSize, QSize(40, 25));
    EXPECT_EQ(folderState(b.dir.path()), before);
}

TEST(ImgPreviewForm, SlideshowRunsOnItsTimerAndStoresItsSettingsOnClose)
{
    Browser b;
    b.dialogs.folderAnswers.push_back(b.dir.path());
    auto form = b.open();
    ASSERT_TRUE(form->Start());
    // The configuration dialog itself: "&Start" follows "Slideshow &aktiv".
    {
        TSlideConfigBMForm config(form->slideSettings(), false);
        EXPECT_FALSE(config.StartBitBtn->isEnabled());
        config.ActiveCheckBox->setChecked(true);
        EXPECT_TRUE(config.StartBitBtn->isEnabled());
        EXPECT_EQ(config.SecondsSpinEdit->minimum(), 1);
        EXPECT_EQ(config.SecondsSpinEdit->maximum(), 100);
        EXPECT_EQ(config.SecondsSpinEdit->value(), 2);
    }
    EXPECT_FALSE(form->slideshowRunning());

    TImgPreviewBMForm::Services s;
    s.dialogs = &b.dialogs;
    s.registry = &b.registry;
    s.folders.chosenFolder = b.dir.path();
    s.configureSlideshow = [](const TImgPreviewBMForm::SlideChoice &) {
        return std::optional<TImgPreviewBMForm::SlideChoice>({{1000, true, 1}, true});
    };
    b.dialogs.folderAnswers.push_back(b.dir.path());
    TImgPreviewBMForm show(BrowseMode::ChosenFolder, s);
    ASSERT_TRUE(show.Start());
    show.SlideShowButtonClick();
    EXPECT_TRUE(show.slideshowRunning());
    EXPECT_TRUE(show.SlideShowTimer->isActive());
    EXPECT_EQ(show.SlideShowTimer->interval(), 1000);
    EXPECT_EQ(show.SlideShowButton->text(), QStringLiteral("Slideshow stoppen"));
    std::vector<int> seen;
    for (int i = 0; i < 5; ++i) {
        show.SlideShowTimerTimer();
        seen.push_back(show.navigation().index());
    }
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 1, 0, 1}));
    show.reject();
    EXPECT_FALSE(show.SlideShowTimer->isActive());
    const SlideSettings stored = SlideSettings::load(b.registry);
    EXPECT_EQ(stored.intervalMs, 1000);
    EXPECT_TRUE(stored.repeat);
}

TEST(ImgPreviewForm, SinglePicturePreviewShowsTheFileFitted)
{
    Browser b;
    auto form = b.open(BrowseMode::SinglePicture);
    form->ShowPicture(b.dir.filePath(QStringLiteral("c.PNG")));
    EXPECT_EQ(form->shownPicture().size(), QSize(50, 30));
    EXPECT_TRUE(form->WinDimCheckBox->isChecked());
    EXPECT_EQ(form->TopPanel->text(), QStringLiteral("Datei c.PNG"));
    EXPECT_TRUE(form->FirstBitBtn->isHidden());
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Vorschau"));

    writeBytes(b.dir.filePath(QStringLiteral("bad.png")), "not a png");
    form->ShowPicture(b.dir.filePath(QStringLiteral("bad.png")));
    EXPECT_TRUE(QFile::exists(b.dir.filePath(QStringLiteral("bad.png")))); // a preview never renames
}
