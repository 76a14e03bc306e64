#include "document/PixelDialogs.h"

#include "app/dialogs/BaseModalForm.h"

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

QDialogButtonBox *okCancel(QDialog *dialog)
{
    auto *box = new QDialogButtonBox(dialog);
    QPushButton *ok = box->addButton(QStringLiteral("&OK"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("OKBitBtn"));
    ok->setDefault(true);
    box->addButton(QStringLiteral("&Abbrechen"), QDialogButtonBox::RejectRole)->setObjectName(QStringLiteral("CancelBitBtn"));
    QObject::connect(box, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(box, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return box;
}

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
    s->setRange(1, std::max(1, max));
    s->setValue(value);
    return s;
}

} // namespace

std::optional<std::array<int, 3>> AskChannelShift(QWidget *owner)
{
    TBaseModalForm form(QStringLiteral("TRGBChannelsBMForm"), QStringLiteral("RGBMultiLanguage"),
                        QStringLiteral("Set_RGBChannelsForm_Title"), owner);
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
        QObject::connect(bars[i], &QSlider::valueChanged, panel, [panel](int v) { panel->setNum(v); });
        grid->addWidget(panel, 0, i);
        grid->addWidget(bars[i], 1, i);
    }
    grid->addWidget(okCancel(&form), 2, 0, 1, 3);
    finish(form);
    if (form.ShowModal() != QDialog::Accepted)
        return std::nullopt;
    return std::array<int, 3>{bars[0]->value(), bars[1]->value(), bars[2]->value()};
}

std::optional<int> AskSmoothStrength(QWidget *owner)
{
    TBaseModalForm form(QStringLiteral("TAntialiasing2BMForm"), QStringLiteral("AntiaMultiLanguage"),
                        QStringLiteral("Set_Antialiasing2Form_Title"), owner);
    form.setWindowTitle(QStringLiteral("Benutzerdefiniertes Antialiasing"));
    auto *layout = new QVBoxLayout(&form);
    auto *text = new QLabel(QStringLiteral(
        "Bitte geben Sie einen ganzzahligen Wert zwischen 0 und 100 ein. Nach diesem Wert richtet sich die stärke "
        "des Antialiasing (glättens). Da diese Funktion sehr rechenintensiv ist, seien Sie nicht verwundert, wenn "
        "der Vorgang etwas Zeit beansprucht."), &form);
    text->setObjectName(QStringLiteral("InfoLabel"));
    text->setWordWrap(true);
    QSlider *bar = slider(&form, "AntiaTrackBar", 0, 100, 2);
    auto *echo = new QLabel(QStringLiteral("0"), &form);
    echo->setObjectName(QStringLiteral("ValueLabel"));
    QObject::connect(bar, &QSlider::valueChanged, echo, [echo](int v) { echo->setNum(v); });
    layout->addWidget(text);
    auto *row = new QHBoxLayout;
    row->addWidget(bar, 1);
    row->addWidget(echo);
    layout->addLayout(row);
    layout->addWidget(okCancel(&form));
    finish(form);
    if (form.ShowModal() != QDialog::Accepted)
        return std::nullopt;
    return echo->text().toInt();
}

std::optional<QSize> AskNewPictureSize(QWidget *owner, QSize preset, QSize maximum)
{
    TBaseModalForm form(QStringLiteral("TNewDimPicBMForm"), QStringLiteral("NewDimMultiLanguage"),
                        QStringLiteral("Set_NewDimPicForm_Title"), owner);
    form.setWindowTitle(QStringLiteral("Neue Grafikgröße"));
    auto *layout = new QFormLayout(&form);
    QSpinBox *w = sizeField(&form, "WidthEdit", maximum.width(), preset.width());
    QSpinBox *h = sizeField(&form, "HeightEdit", maximum.height(), preset.height());
    layout->addRow(QStringLiteral("&Breite:"), w);
    layout->addRow(QStringLiteral("&Höhe:"), h);
    layout->addRow(okCancel(&form));
    finish(form);
    if (form.ShowModal() != QDialog::Accepted)
        return std::nullopt;
    return QSize(w->value(), h->value());
}

std::optional<int> AskPersistentScale(QWidget *owner)
{
    TBaseModalForm form(QStringLiteral("TScaleBMForm"), QStringLiteral("ScaleMultiLanguage"),
                        QStringLiteral("Set_ScaleForm_Title"), owner);
    form.setWindowTitle(QStringLiteral("Grafik skalieren"));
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
    QObject::connect(minus, &QToolButton::clicked, bar, [bar] { bar->setValue(bar->value() - 1); });
    QObject::connect(plus, &QToolButton::clicked, bar, [bar] { bar->setValue(bar->value() + 1); });
    auto showText = [&form, text, bar] {
        const QString t = form.Language().GetText(QStringLiteral("caption_set_%1").arg(bar->value()));
        if (!t.isEmpty())
            text->setText(t);
    };
    QObject::connect(bar, &QSlider::valueChanged, text, showText);
    layout->addLayout(row);
    layout->addWidget(text);
    layout->addWidget(okCancel(&form));
    finish(form);
    showText();
    if (form.ShowModal() != QDialog::Accepted)
        return std::nullopt;
    return bar->value();
}

std::optional<QSize> AskViewSize(QWidget *owner, QSize preset)
{
    TBaseModalForm form(QStringLiteral("TGraphDimBMForm"), QStringLiteral("GraphDimMultiLanguage"), QString(), owner);
    form.setWindowTitle(QStringLiteral("Ansicht skalieren"));
    auto *layout = new QFormLayout(&form);
    auto *pixels = new QRadioButton(QStringLiteral("Angaben in Pixel:"), &form);
    pixels->setObjectName(QStringLiteral("PixelRadioButton"));
    pixels->setChecked(true);
    auto *percent = new QRadioButton(QStringLiteral("Angaben in Prozent:"), &form);
    percent->setObjectName(QStringLiteral("PercentRadioButton"));
    percent->setEnabled(false); // offered, never built
    QSpinBox *w = sizeField(&form, "WidthEdit", 1600, std::min(preset.width(), 1600));
    QSpinBox *h = sizeField(&form, "HeightEdit", 1200, std::min(preset.height(), 1200));
    layout->addRow(pixels);
    layout->addRow(QStringLiteral("&Breite:"), w);
    layout->addRow(QStringLiteral("&Höhe:"), h);
    layout->addRow(percent);
    layout->addRow(okCancel(&form));
    finish(form);
    if (form.ShowModal() != QDialog::Accepted)
        return std::nullopt;
    return QSize(w->value(), h->value());
}

} // namespace ov::document
