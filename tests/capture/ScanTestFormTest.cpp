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
