/*
 * Builds the border and numbering dialogs and the colour list box they use. Each New...Form
 * function lays out and names the widgets, hands the form's descendants to its language component
 * and translates them, then optionally fills *read with a closure that copies the current widget
 * values into a choice struct. The Ask... functions show that form modally and call the closure
 * only when the dialog was accepted, while the form and its widgets still exist; cancelling yields
 * no choice.
 */
#include "document/AnnotationDialogs.h"

#include "app/dialogs/BaseModalForm.h"
#include "app/dialogs/SharedHelpers.h"
#include "document/Annotations.h"

#include <QColorDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

namespace ov::document {

using ov::app::TBaseModalForm;

namespace {

// The range is set before the value, so a start value outside min to max is clamped into the
// range.
QSpinBox *spin(QWidget *parent, const char *name, int min, int max, int value)
{
    auto *s = new QSpinBox(parent);
    s->setObjectName(QLatin1String(name));
    s->setRange(min, max);
    s->setValue(value);
    return s;
}

// Draws a black-outlined square of the colour on a transparent pixmap of side by side pixels,
// leaving a margin; for side 16 the rectangle starts at (2, 2) and is 11 pixels wide plus its
// outline.
QIcon swatch(const QColor &colour, int side)
{
    QPixmap pm(side, side);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setPen(Qt::black);
    p.setBrush(colour);
    p.drawRect(QRect(2, 2, side - 5, side - 5));
    return QIcon(pm);
}

} // namespace

TColComboBox::TColComboBox(QWidget *parent) : QComboBox(parent)
{
    // This icon height is also the swatch side that addColourNames reads back.
    setIconSize(QSize(16, 16));
}

void TColComboBox::addColourNames()
{
    // Items keep the list's order, so an item's index is its position in ColourListNames; the
    // numbering dialog returns these positions, not colours.
    for (const QString &name : ColourListNames())
        addItem(swatch(ColourOfName(name), iconSize().height()), name);
}

std::unique_ptr<TBaseModalForm> NewBorderForm(QWidget *owner, std::function<BorderChoice()> *read)
{
    auto made = std::make_unique<TBaseModalForm>(QStringLiteral("TBorderPropertyBMForm"),
                                                 QStringLiteral("BorderMultiLanguage"),
                                                 QStringLiteral("Set_BorderPropertyForm_Title"), owner);
    TBaseModalForm &form = *made;
    form.setWindowTitle(QStringLiteral("Rahmen-Eigenschaften"));
    auto *layout = new QVBoxLayout(&form);
    auto *colourGroup = new QGroupBox(QStringLiteral("Rahmenfarbe"), &form);
    colourGroup->setObjectName(QStringLiteral("ColorGroupBox"));
    auto *grid = new QGridLayout(colourGroup);
    // The pick is shared by the preview updater, every colour button, the "more" button and the
    // read closure, so it outlives this function and read reports the last pick.
    auto chosen = std::make_shared<QColor>(Qt::black);
    auto *shown = new QLabel(colourGroup);
    shown->setFixedSize(40, 20);
    auto show = [shown, chosen] { shown->setStyleSheet(QStringLiteral("background:%1;border:1px solid black").arg(chosen->name())); };
    show();
    // The sixteen standard colours.
    const QColor standard[] = {Qt::black, QColor(128, 0, 0), QColor(0, 128, 0), QColor(128, 128, 0), QColor(0, 0, 128),
                               QColor(128, 0, 128), QColor(0, 128, 128), QColor(128, 128, 128), QColor(192, 192, 192),
                               Qt::red, Qt::green, Qt::yellow, Qt::blue, Qt::magenta, Qt::cyan, Qt::white};
    for (int i = 0; i < 16; ++i) {
        auto *b = new QToolButton(colourGroup);
        b->setObjectName(QStringLiteral("BorderColorGrid%1").arg(i));
        b->setIcon(swatch(standard[i], 16));
        b->setToolTip(QStringLiteral("Farbauswahl für den Rahmen"));
        const QColor c = standard[i];
        QObject::connect(b, &QToolButton::clicked, &form, [chosen, c, show] {
            *chosen = c;
            show();
        });
        // Sixteen buttons in two rows of eight: index 10 lands in row 1, column 2.
        grid->addWidget(b, i / 8, i % 8);
    }
    auto *more = new QPushButton(QStringLiteral("Mehr &Farben..."), colourGroup);
    more->setObjectName(QStringLiteral("MColrButton"));
    QObject::connect(more, &QPushButton::clicked, &form, [f = &form, chosen, show] {
        // getColor gives an invalid colour when its dialog is cancelled, which keeps the previous
        // pick.
        const QColor c = QColorDialog::getColor(*chosen, f);
        if (c.isValid()) {
            *chosen = c;
            show();
        }
    });
    // Row 2 under the swatches: the button spans columns 0 to 4, the preview columns 6 and 7.
    grid->addWidget(more, 2, 0, 1, 5);
    grid->addWidget(shown, 2, 6, 1, 2);
    layout->addWidget(colourGroup);

    auto *widthGroup = new QGroupBox(QStringLiteral("Rahmenstärke"), &form);
    widthGroup->setObjectName(QStringLiteral("WidthGroupBox"));
    auto *rows = new QFormLayout(widthGroup);
    // Each width runs from 1 to 20 and starts at 3, as BorderChoice's defaults do.
    QSpinBox *top = spin(widthGroup, "BorderEdit", 1, 20, 3);
    QSpinBox *left = spin(widthGroup, "BorderLeftEdit", 1, 20, 3);
    QSpinBox *bottom = spin(widthGroup, "BorderBottomEdit", 1, 20, 3);
    QSpinBox *right = spin(widthGroup, "BorderRightEdit", 1, 20, 3);
    const char *labels[] = {"TopLabel", "LeftLabel", "BottomLabel", "RightLabel"};
    const QString captions[] = {QStringLiteral("Oben:"), QStringLiteral("Links:"), QStringLiteral("Unten:"),
                                QStringLiteral("Rechts:")};
    // Captions, object names and fields line up by index in the order top, left, bottom, right.
    QSpinBox *fields[] = {top, left, bottom, right};
    for (int i = 0; i < 4; ++i) {
        auto *label = new QLabel(captions[i], widthGroup);
        label->setObjectName(QLatin1String(labels[i]));
        fields[i]->setToolTip(QStringLiteral("Die Maße des Rahmens"));
        rows->addRow(label, fields[i]);
    }
    layout->addWidget(widthGroup);
    layout->addWidget(ov::app::OkCancelButtons(&form));
    // Runs once the whole widget tree is built, so every group, label and field above is among the
    // descendants handed over.
    form.Language().components().addDescendants(&form);
    form.TranslateNow();
    if (read)
        *read = [=] { return BorderChoice{left->value(), top->value(), right->value(), bottom->value(), *chosen}; };
    return made;
}

std::optional<BorderChoice> AskBorder(QWidget *owner)
{
    std::function<BorderChoice()> read;
    auto form = NewBorderForm(owner, &read);
    // Any result other than Accepted, such as closing the window, yields no choice.
    if (form->ShowModal() != QDialog::Accepted)
        return std::nullopt;
    return read();
}

std::unique_ptr<TBaseModalForm> NewNumberingForm(QWidget *owner, std::function<NumberingChoice()> *read)
{
    auto made = std::make_unique<TBaseModalForm>(QStringLiteral("TNumKindBMForm"), QStringLiteral("NumKindMultiLanguage"),
                                                 QStringLiteral("Set_NumKindBMForm_Title"), owner);
    TBaseModalForm &form = *made;
    form.setWindowTitle(QStringLiteral("Grafik durchnummerieren"));
    auto *layout = new QVBoxLayout(&form);
    auto *group = new QGroupBox(QStringLiteral("Nummernart"), &form);
    group->setObjectName(QStringLiteral("NumGroupBox"));
    auto *rows = new QFormLayout(group);
    QSpinBox *from = spin(group, "NumVonEdit", 1, 999, 1);
    // "bis" may start at 0 but is raised to "von" as soon as "von" changes.
    QSpinBox *to = spin(group, "NumBisEdit", 0, 999, 1);
    // "bis" never lies before "von": each change of "von" moves both its minimum and value.
    QObject::connect(from, &QSpinBox::valueChanged, to, [to](int v) {
        to->setMinimum(v);
        to->setValue(v);
    });
    auto *fill = new TColComboBox(group);
    fill->setObjectName(QStringLiteral("NumColComboBox"));
    fill->addColourNames();
    // Positions 3 and 2 of the colour list, the same defaults NumberingChoice holds.
    fill->setCurrentIndex(3);
    auto *border = new TColComboBox(group);
    border->setObjectName(QStringLiteral("RandColComboBox"));
    border->addColourNames();
    border->setCurrentIndex(2);
    auto *width = new QComboBox(group);
    width->setObjectName(QStringLiteral("RandWidthComboBox"));
    for (int i = 1; i <= 6; ++i)
        width->addItem(QString::number(i));
    // The items are the texts 1 to 6; index 1 shows 2, and read adds 1 so the choice carries the
    // width as shown.
    width->setCurrentIndex(1);
    const char *labelNames[] = {"NumVonLabel", "NumBisLabel", "NumColLabel", "RandColLabel", "RandWidthLabel"};
    const QString captions[] = {QStringLiteral("Nummerierung &von:"), QStringLiteral("&bis:"), QStringLiteral("Füll&farbe:"),
                                QStringLiteral("&Randfarbe:"), QStringLiteral("Rand&breite:")};
    QWidget *fields[] = {from, to, fill, border, width};
    for (int i = 0; i < 5; ++i) {
        auto *label = new QLabel(captions[i], group);
        label->setObjectName(QLatin1String(labelNames[i]));
        // The buddy lets the caption's & shortcut move focus to its field.
        label->setBuddy(fields[i]);
        rows->addRow(label, fields[i]);
    }
    layout->addWidget(group);
    layout->addWidget(ov::app::OkCancelButtons(&form));
    form.Language().components().addDescendants(&form);
    form.TranslateNow();
    if (read)
        *read = [=] {
            return NumberingChoice{from->value(), to->value(), fill->currentIndex(), border->currentIndex(),
                                   width->currentIndex() + 1};
        };
    return made;
}

std::optional<NumberingChoice> AskNumbering(QWidget *owner)
{
    std::function<NumberingChoice()> read;
    auto form = NewNumberingForm(owner, &read);
    if (form->ShowModal() != QDialog::Accepted)
        return std::nullopt;
    return read();
}

} // namespace ov::document
