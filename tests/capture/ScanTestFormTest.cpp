// The test area: a drag draws on the dialog's own area, letting go closes it with the sound
// chosen in the Options dialog; nothing is captured.
#include "capture/ScanTestForm.h"

#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

using namespace ov::capture;

TEST(ScanTestForm, ADragEndsTheTestWithTheSound)
{
    for (const bool sound : {true, false}) {
        OverlaySettings settings;
        settings.shape = ScanShape::Ellipse;
        int played = 0;
        TScanBTestBMForm form(settings, sound, [&] { ++played; });
        form.show();
        auto *first = form.findChild<QLabel *>(QStringLiteral("ScanTestHintLabel"));
        const QString before = first->text();
        QTest::mousePress(&form, Qt::LeftButton, {}, QPoint(40, 50));
        EXPECT_TRUE(form.selecting());
        EXPECT_NE(first->text(), before); // the press changes the first hint
        QTest::mouseMove(&form, QPoint(200, 180));
        QTest::mouseRelease(&form, Qt::LeftButton, {}, QPoint(200, 180));
        EXPECT_EQ(form.result(), QDialog::Accepted);
        EXPECT_FALSE(form.isVisible());
        EXPECT_EQ(played, sound ? 1 : 0);
    }
}

TEST(ScanTestForm, TheLoupeMagnifiesTheAreaUnderThePointer)
{
    OverlaySettings settings;
    settings.loupe = true;
    settings.loupeFactor = 2;
    settings.crossLines = true;
    TScanBTestBMForm form(settings, false, [] {});
    form.show();
    QTest::mouseMove(&form, QPoint(120, 140));
    // A paint with the pointer on the area draws the loupe from the area as it was shown.
    const QImage shown = form.grab().toImage();
    const QPoint loupeCentre(form.width() - 178 + 85, 8 + 85);
    EXPECT_NE(shown.pixel(loupeCentre), 0u);
    EXPECT_EQ(QColor(shown.pixel(form.width() - 178, 8)), QColor(Qt::blue)); // its frame
}
