/*
 * Builds the modal dialogs the pixel commands take their values from. Each New...Form function
 * creates a TBaseModalForm with its form name, language section and title key, lays out the
 * widgets, registers them for translation and translates once. When read is given, it also stores
 * there a closure that reads the current widget values. Each Ask function builds its form, shows
 * it modally, and calls that closure only when the dialog was accepted; otherwise it returns
 * nullopt. The closures hold plain widget pointers, so each Ask function reads before its form
 * goes out of scope.
 */
#include "document/PixelDialogs.h"

#include "app/dialogs/BaseModalForm.h"
#include "app/dialogs/SharedHelpers.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

namespace ov::document {

using ov::app::TBaseModalForm;

namespace {

// Starts at 0 when the range includes negatives, so the -4..4 scale track starts in the middle,
// and at the minimum otherwise.
QSlider *slider(QWidget *parent, const char *name, int min, int max, int tick)
{
    auto *s = new QSlider(Qt::Horizontal, parent);
    s->setObjectName(QLatin1String(name));
    s->setRange(min, max);
    s->setTickInterval(tick);
    s->setTickPosition(QSlider::TicksBelow);
    s->setValue(min < 0 ? 0 : min);
    return s;
}

// Called last in each builder, so every widget created before it is among the descendants
// registered for translation.
void finish(TBaseModalForm &form)
{
    form.Language().components().addDescendants(&form);
    form.TranslateNow();
}

// Digits only, within the range: a spin box takes nothing else.
QSpinBox *sizeField(QWidget *parent, const char *name, int max, int value)
{
    auto *s = new QSpinBox(parent);
    s->setObjectName(QLatin1String(name));
    // The lower bound is 1, and a maximum below 1 still gives the range 1..1. QSpinBox clamps the
    // preset into the range, so a 2500-pixel side with a 1920 limit shows 1920.
    s->setRange(1, std::max(1, max));
    s->setValue(value);
    return s;
}

// A named row label whose mnemonic reaches its field.
QLabel *rowLabel(QWidget *parent, const char *name, const QString &caption, QWidget *buddy)
{
    auto *label = new QLabel(caption, parent);
    label->setObjectName(QLatin1String(name));
    // setBuddy makes the label's &-mnemonic move the focus to the field.
    label->setBuddy(buddy);
    return label;
}

} // namespace

// Lays out three coloured labels above three sliders 0..255, one column per channel in the order
// red, green, blue; each label echoes its slider's value in white text.
std::unique_ptr<TBaseModalForm> NewChannelShiftForm(QWidget *owner, std::function<std::array<int, 3>()> *read)
{
    auto made = std::make_unique<TBaseModalForm>(QStringLiteral("TRGBChannelsBMForm"), QStringLiteral("RGBMultiLanguage"),
                                                 QStringLiteral("Set_RGBChannelsForm_Title"), owner);
    TBaseModalForm &form = *made;
    form.setWindowTitle(QStringLiteral("Rot, Grün, Blau Kanäle modifizieren"));
    auto *grid = new QGridLayout(&form);
    const char *panels[] = {"RotPanel", "GruenPanel", "BlauPanel"};
    const char *tracks[] = {"RotTrackBar", "GreenTrackBar", "BlauTrackBar"};
    const QColor colours[] = {Qt::red, QColor(0, 128, 0), Qt::blue};
    QSlider *bars[3];
    for (int i = 0; i < 3; ++i) {
        auto *panel = new QLabel(QStringLiteral("0"), &form);
        panel->setObjectName(QLatin1String(panels[i]));
        panel->setAlignment(Qt::AlignCenter);
        panel->setAutoFillBackground(true);
        QPalette pal = panel->palette();
        pal.setColor(QPalette::Window, colours[i]);
        pal.setColor(QPalette::WindowText, Qt::white);
        panel->setPalette(pal);
        bars[i] = slider(&form, tracks[i], 0, 255, 5);
        // The label is the receiver, so the connection ends when the label is destroyed.
        QObject::connect(bars[i], &QSlider::valueChanged, panel, [panel](int v) { panel->setNum(v); });
        grid->addWidget(panel, 0, i);
        grid->addWidget(bars[i], 1, i);
    }
    // The buttons span all three columns of the row below the sliders.
    grid->addWidget(ov::app::OkCancelButtons(&form), 2, 0, 1, 3);
    finish(form);
    if (read) {
        // The closure copies the three slider pointers, not the local array, so it stays usable
        // after this function returns for as long as the form lives.
        QSlider *r = bars[0], *g = bars[1], *b = bars[2];
        *read = [r, g, b] { return std::array<int, 3>{r->value(), g->value(), b->value()}; };
    }
    return made;
}

std::optional<std::array<int, 3>> AskChannelShift(QWidget *owner)
{
    std::function<std::array<int, 3>()> read;
    auto form = NewChannelShiftForm(owner, &read);
    // Any result other than Accepted, including closing the window, counts as cancel and returns
    // nullopt.
    if (form->ShowModal() != QDialog::Accepted)
        return std::nullopt;
    return read();
}

std::unique_ptr<TBaseModalForm> NewSmoothStrengthForm(QWidget *owner, std::function<int()> *read)
{
    auto made = std::make_unique<TBaseModalForm>(QStringLiteral("TAntialiasing2BMForm"), QStringLiteral("AntiaMultiLanguage"),
                                                 QStringLiteral("Set_Antialiasing2Form_Title"), owner);
    TBaseModalForm &form = *made;
    form.setWindowTitle(QStringLiteral("Benutzerdefiniertes Antialiasing"));
    auto *layout = new QVBoxLayout(&form);
    auto *text = new QLabel(QStringLiteral(
        "Bitte geben Sie einen ganzzahligen Wert zwischen 0 und 100 ein. Nach diesem Wert richtet sich die stärke "
        "des Antialiasing (glättens). Da diese Funktion sehr rechenintensiv ist, seien Sie nicht verwundert, wenn "
        "der Vorgang etwas Zeit beansprucht."), &form);
    text->setObjectName(QStringLiteral("InfoLabel"));
    text->setWordWrap(true);
    // The range is 0..100 with ticks every 2. The echo label starts at "0", matching the slider's
    // start, and then follows each change.
    QSlider *bar = slider(&form, "AntiaTrackBar", 0, 100, 2);
    auto *echo = new QLabel(QStringLiteral("0"), &form);
    echo->setObjectName(QStringLiteral("ValueLabel"));
    QObject::connect(bar, &QSlider::valueChanged, echo, [echo](int v) { echo->setNum(v); });
    layout->addWidget(text);
    auto *row = new QHBoxLayout;
    row->addWidget(bar, 1);
    row->addWidget(echo);
    layout->addLayout(row);
    layout->addWidget(ov::app::OkCancelButtons(&form));
    finish(form);
    // The slider is read at call time, so the answer is its position when the dialog closed.
    if (read)
        *read = [bar] { return bar->value(); };
    return made;
}

std::optional<int> AskSmoothStrength(QWidget *owner)
{
    std::function<int()> read;
    auto form = NewSmoothStrengthForm(owner, &read);
    if (form->ShowModal() != QDialog::Accepted)
        return std::nullopt;
    return read();
}

std::unique_ptr<TBaseModalForm> NewPictureSizeForm(QWidget *owner, QSize preset, QSize maximum,
                                                    std::function<QSize()> *read)
{
    auto made = std::make_unique<TBaseModalForm>(QStringLiteral("TNewDimPicBMForm"), QStringLiteral("NewDimMultiLanguage"),
                                                 QStringLiteral("Set_NewDimPicForm_Title"), owner);
    TBaseModalForm &form = *made;
    form.setWindowTitle(QStringLiteral("Neue Grafikgröße"));
    auto *layout = new QFormLayout(&form);
    // Each side takes its own limit from maximum, and the preset is shown as the start value.
    QSpinBox *w = sizeField(&form, "WidthEdit", maximum.width(), preset.width());
    QSpinBox *h = sizeField(&form, "HeightEdit", maximum.height(), preset.height());
    layout->addRow(rowLabel(&form, "WidthLabel", QStringLiteral("&Breite:"), w), w);
    layout->addRow(rowLabel(&form, "HeightLabel", QStringLiteral("&Höhe:"), h), h);
    layout->addRow(ov::app::OkCancelButtons(&form));
    finish(form);
    if (read)
        *read = [w, h] { return QSize(w->value(), h->value()); };
    return made;
}

std::optional<QSize> AskNewPictureSize(QWidget *owner, QSize preset, QSize maximum)
{
    std::function<QSize()> read;
    auto form = NewPictureSizeForm(owner, preset, maximum, &read);
    if (form->ShowModal() != QDialog::Accepted)
        return std::nullopt;
    return read();
}

std::unique_ptr<TBaseModalForm> NewPersistentScaleForm(QWidget *owner, std::function<int()> *read)
{
    auto made = std::make_unique<TBaseModalForm>(QStringLiteral("TScaleBMForm"), QStringLiteral("ScaleMultiLanguage"),
                                                 QStringLiteral("Set_ScaleForm_Title"), owner);
    TBaseModalForm &form = *made;
    form.setWindowTitle(QStringLiteral("Grafik skalieren"));
    // The scale form stays above other windows while it is open.
    form.setWindowFlag(Qt::WindowStaysOnTopHint);
    auto *layout = new QVBoxLayout(&form);
    auto *row = new QHBoxLayout;
    auto *minus = new QToolButton(&form);
    minus->setObjectName(QStringLiteral("MinusSpeedButton"));
    minus->setText(QStringLiteral("−"));
    auto *plus = new QToolButton(&form);
    plus->setObjectName(QStringLiteral("PlusSpeedButton"));
    plus->setText(QStringLiteral("+"));
    QSlider *bar = slider(&form, "ScaleTrackBar", -4, 4, 1);
    row->addWidget(minus);
    row->addWidget(bar, 1);
    row->addWidget(plus);
    auto *text = new QLabel(QStringLiteral("Links = verkleinern - Rechts = vergrößern"), &form);
    text->setObjectName(QStringLiteral("ScaleLabel"));
    // The buttons step the track by one. QSlider clamps to its range, so pressing minus at -4
    // changes nothing.
    QObject::connect(minus, &QToolButton::clicked, bar, [bar] { bar->setValue(bar->value() - 1); });
    QObject::connect(plus, &QToolButton::clicked, bar, [bar] { bar->setValue(bar->value() + 1); });
    // Looks up a translated caption for the current position, e.g. caption_set_-2 at -2. An empty
    // lookup keeps the previous text, so the initial label stays when no translation exists.
    auto showText = [form = &form, text, bar] {
        const QString t = form->Language().GetText(QStringLiteral("caption_set_%1").arg(bar->value()));
        if (!t.isEmpty())
            text->setText(t);
    };
    QObject::connect(bar, &QSlider::valueChanged, text, showText);
    layout->addLayout(row);
    layout->addWidget(text);
    layout->addWidget(ov::app::OkCancelButtons(&form));
    // The text follows the window's language as well as the track.
    form.Language().AfterApply = showText;
    finish(form);
    if (read)
        *read = [bar] { return bar->value(); };
    return made;
}

std::optional<int> AskPersistentScale(QWidget *owner)
{
    std::function<int()> read;
    auto form = NewPersistentScaleForm(owner, &read);
    if (form->ShowModal() != QDialog::Accepted)
        return std::nullopt;
    return read();
}

std::unique_ptr<TBaseModalForm> NewViewSizeForm(QWidget *owner, QSize preset, std::function<QSize()> *read)
{
    auto made = std::make_unique<TBaseModalForm>(QStringLiteral("TGraphDimBMForm"),
                                                 QStringLiteral("GraphDimMultiLanguage"),
                                                 QStringLiteral("Set_GraphDimBMForm_Title"), owner);
    TBaseModalForm &form = *made;
    form.setWindowTitle(QStringLiteral("Ansicht skalieren"));
    auto *layout = new QFormLayout(&form);
    auto *pixels = new QRadioButton(QStringLiteral("Angaben in Pixel:"), &form);
    pixels->setObjectName(QStringLiteral("PixelRadioButton"));
    // Pixels is the only unit in use: the read closure returns the spin box values as pixels
    // regardless of which button is checked.
    pixels->setChecked(true);
    auto *percent = new QRadioButton(QStringLiteral("Angaben in Prozent:"), &form);
    percent->setObjectName(QStringLiteral("PercentRadioButton"));
    percent->setEnabled(false); // offered, never built
    // The limits are fixed at 1600 x 1200 rather than taken from the screen. std::min trims the
    // preset first, and a picture side of 0 ends at 1 through the spin box range.
    QSpinBox *w = sizeField(&form, "WidthEdit", 1600, std::min(preset.width(), 1600));
    QSpinBox *h = sizeField(&form, "HeightEdit", 1200, std::min(preset.height(), 1200));
    layout->addRow(pixels);
    layout->addRow(rowLabel(&form, "WidthLabel", QStringLiteral("&Breite:"), w), w);
    layout->addRow(rowLabel(&form, "HeightLabel", QStringLiteral("&Höhe:"), h), h);
    layout->addRow(percent);
    layout->addRow(ov::app::OkCancelButtons(&form));
    finish(form);
    if (read)
        *read = [w, h] { return QSize(w->value(), h->value()); };
    return made;
}

std::optional<QSize> AskViewSize(QWidget *owner, QSize preset)
{
    std::function<QSize()> read;
    auto form = NewViewSizeForm(owner, preset, &read);
    if (form->ShowModal() != QDialog::Accepted)
        return std::nullopt;
    return read();
}

} // namespace ov::document
