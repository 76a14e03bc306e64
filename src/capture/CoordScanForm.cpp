/*
 * Builds a modal dialog of four spin boxes for a screen rectangle, each bounded by the screen size
 * passed in. On OK it first commits any typed text, then refuses a zero width or height by calling
 * the invalid callback instead of closing. rect() reads the four values in the same order the
 * constructor stored them: X, Y, width, height.
 */
#include "capture/CoordScanForm.h"

#include "app/dialogs/SharedHelpers.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>

namespace ov::capture {

TCoordScanBMForm::TCoordScanBMForm(QSize screen, std::function<void()> invalid, QWidget *owner)
    : TBaseModalForm(QStringLiteral("TCoordScanBMForm"), QStringLiteral("CoordScanMultiLanguage"),
                     QStringLiteral("Set_CoordScanForm_Title"), owner),
      m_invalid(std::move(invalid))
{
    setObjectName(QStringLiteral("TCoordScanBMForm"));
    setWindowTitle(QStringLiteral("Koordinaten eingeben"));
    auto *outer = new QVBoxLayout(this);
    auto *group = new QGroupBox(QStringLiteral("Scan-Koordinaten"), this);
    group->setObjectName(QStringLiteral("CoordGroupBox"));
    auto *rows = new QFormLayout(group);
    auto *origin = new QLabel(QStringLiteral("Urpsrung = links oben"), group);
    origin->setObjectName(QStringLiteral("OriginLabel"));
    rows->addRow(origin);
    // 16-bit values within the root window: X and width by its width, Y and height by its height.
    const int maxX = std::clamp(screen.width(), 0, 65535), maxY = std::clamp(screen.height(), 0, 65535);
    // The table's order fixes m_fields' order (0 X, 1 Y, 2 width, 3 height), which rect() and
    // accept() read by index.
    const struct
    {
        const char *label, *field, *caption;
        int max;
    } fields[4] = {{"XLabel", "XEdit", "&X-Wert:", maxX},
                   {"YLabel", "YEdit", "&Y-Wert:", maxY},
                   {"WidthLabel", "WidthEdit", "&Breite:", maxX},
                   {"HeightLabel", "HeightEdit", "&Höhe:", maxY}};
    for (int i = 0; i < 4; ++i) {
        auto *spin = new QSpinBox(group);
        spin->setObjectName(QLatin1String(fields[i].field));
        // Each field runs from 0 to its axis limit; a 1920x1080 screen lets X and width reach 1920
        // and Y and height reach 1080, while a negative screen size clamps to 0 and leaves the
        // field at 0.
        spin->setRange(0, fields[i].max);
        spin->setSingleStep(10);
        // Captions go through UTF-8 because "&Höhe:" is not ASCII; the "&" makes a mnemonic, and
        // setBuddy sends it to the spin box.
        auto *label = new QLabel(QString::fromUtf8(fields[i].caption), group);
        label->setObjectName(QLatin1String(fields[i].label));
        label->setBuddy(spin);
        rows->addRow(label, spin);
        m_fields[i] = spin;
    }
    outer->addWidget(group);
    // accept() is virtual: OK runs this dialog's check.
    outer->addWidget(ov::app::OkCancelButtons(this));
    m_fields[0]->setFocus();
    // Every child built above is registered before TranslateNow, so the translation can replace
    // the German texts set here.
    Language().components().addDescendants(this);
    TranslateNow();
}

QRect TCoordScanBMForm::rect() const
{
    // The rectangle is not clipped to the screen; X 1900 with width 100 on a 1920-wide screen
    // reaches past its right edge.
    return QRect(m_fields[0]->value(), m_fields[1]->value(), m_fields[2]->value(), m_fields[3]->value());
}

void TCoordScanBMForm::accept()
{
    // Typed digits count even before the field is left.
    for (QSpinBox *field : m_fields)
        field->interpretText();
    // A zero width or height returns before the base accept, so the dialog stays open; without a
    // callback nothing is shown and it still stays open.
    if (m_fields[2]->value() == 0 || m_fields[3]->value() == 0) {
        if (m_invalid)
            m_invalid();
        return;
    }
    TBaseModalForm::accept();
}

} // namespace ov::capture
