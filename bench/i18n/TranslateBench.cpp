// One translation pass over a window the size of the main window (about 250 menu entries,
// tool buttons, panels and labels) with a script the size of the shipped one, against the
// baseline of setting the same texts straight through the widgets' own setters.
#include "i18n/ComponentTable.h"
#include "i18n/LanguageScript.h"
#include "i18n/MultiLanguage.h"

#include <QAction>
#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

using namespace ov::i18n;

namespace {

constexpr int kMenus = 12;
constexpr int kEntriesPerMenu = 21; // 252 menu entries
constexpr int kToolButtons = 60;
constexpr int kPanels = 20;
constexpr int kLabels = 20;
constexpr int kMessageKeys = 300;
constexpr int kOtherWindowLines = 400; // lines for components this window does not have

struct BigWindow
{
    QMainWindow window;
    std::vector<QAction *> actions;
    std::vector<QMenu *> menus;
    std::vector<QToolButton *> buttons;
    std::vector<QLabel *> labels;
    ComponentTable table{&window};

    BigWindow()
    {
        for (int m = 0; m < kMenus; ++m) {
            QMenu *menu = window.menuBar()->addMenu(QStringLiteral("Menü %1").arg(m));
            menu->setObjectName(QStringLiteral("Menu%1MenuItem").arg(m));
            menus.push_back(menu);
            for (int e = 0; e < kEntriesPerMenu; ++e) {
                QAction *a = menu->addAction(QStringLiteral("Eintrag %1.%2").arg(m).arg(e));
                a->setObjectName(QStringLiteral("Entry%1x%2MenuItem").arg(m).arg(e));
                actions.push_back(a);
            }
        }
        for (int t = 0; t < 3; ++t) {
            QToolBar *bar = window.addToolBar(QStringLiteral("Palette %1").arg(t));
            bar->setObjectName(QStringLiteral("Palette%1ToolBar").arg(t));
            for (int b = 0; b < kToolButtons / 3; ++b) {
                auto *button = new QToolButton(bar);
                button->setObjectName(QStringLiteral("Tool%1x%2ToolButton").arg(t).arg(b));
                bar->addWidget(button);
                buttons.push_back(button);
            }
        }
        auto *central = new QFrame;
        window.setCentralWidget(central);
        for (int p = 0; p < kPanels; ++p) {
            auto *panel = new QFrame(central);
            panel->setObjectName(QStringLiteral("Area%1Panel").arg(p));
        }
        for (int l = 0; l < kLabels; ++l) {
            auto *label = new QLabel(QStringLiteral("Bezeichnung %1").arg(l), central);
            label->setObjectName(QStringLiteral("Info%1Label").arg(l));
            labels.push_back(label);
        }
        window.statusBar()->setObjectName(QStringLiteral("OVStatusBar"));
        table.addDescendants(&window);
    }
};

ScriptPtr bigScript()
{
    QStringList lines;
    for (const char *language : {"german", "english"}) {
        lines.append(QStringLiteral("[%1]").arg(QLatin1String(language)));
        const QString tag = QLatin1String(language).left(2);
        for (int k = 0; k < kMessageKeys; ++k)
            lines.append(QStringLiteral("showmsg_key_%1=Meldung %1 (%2)").arg(k).arg(tag));
        if (QLatin1String(language) == QLatin1String("german"))
            continue; // the German texts are the design texts
        for (int m = 0; m < kMenus; ++m) {
            lines.append(QStringLiteral("Menu%1MenuItem.Caption=&Menu %1").arg(m));
            for (int e = 0; e < kEntriesPerMenu; ++e) {
                lines.append(QStringLiteral("Entry%1x%2MenuItem.Caption=Entry %1.%2").arg(m).arg(e));
                lines.append(QStringLiteral("Entry%1x%2MenuItem.Hint=Does thing %1.%2|Does thing %1.%2 to the picture").arg(m).arg(e));
            }
        }
        for (int t = 0; t < 3; ++t) {
            lines.append(QStringLiteral("Palette%1ToolBar.Caption=Palette %1").arg(t));
            for (int b = 0; b < kToolButtons / 3; ++b)
                lines.append(QStringLiteral("Tool%1x%2ToolButton.Hint=Tool %1.%2").arg(t).arg(b));
        }
        for (int l = 0; l < kLabels; ++l) {
            lines.append(QStringLiteral("Info%1Label.Caption=Label %1").arg(l));
            lines.append(QStringLiteral("Info%1Label.Font.Color=clNavy").arg(l));
        }
        for (int o = 0; o < kOtherWindowLines; ++o)
            lines.append(QStringLiteral("Other%1Button.Caption=Other %1").arg(o));
    }
    return LanguageScript::fromLines(lines);
}

void BM_TranslationPass(benchmark::State &state)
{
    BigWindow w;
    TMultiLanguage ml(w.table, QStringLiteral("OVMultiLanguage"));
    ml.SetScript(bigScript());
    bool english = false;
    for (auto _ : state) {
        english = !english;
        ml.SetLanguage(english ? QStringLiteral("english") : QStringLiteral("german"));
    }
    benchmark::DoNotOptimize(w.actions.front()->text());
}
BENCHMARK(BM_TranslationPass)->Unit(benchmark::kMillisecond);

// The least a pass can cost: the same texts written straight through the setters.
void BM_BaselineDirectSetters(benchmark::State &state)
{
    BigWindow w;
    QStringList englishCaptions, germanCaptions, hints;
    for (QAction *a : w.actions) {
        germanCaptions.append(a->text());
        englishCaptions.append(a->text() + QStringLiteral(" (en)"));
        hints.append(a->objectName());
    }
    bool english = false;
    for (auto _ : state) {
        english = !english;
        const QStringList &captions = english ? englishCaptions : germanCaptions;
        for (size_t i = 0; i < w.actions.size(); ++i) {
            w.actions[i]->setText(captions[qsizetype(i)]);
            w.actions[i]->setToolTip(english ? hints[qsizetype(i)] : QString());
            w.actions[i]->setStatusTip(english ? hints[qsizetype(i)] : QString());
        }
        for (QMenu *m : w.menus)
            m->setTitle(english ? QStringLiteral("Menu") : QStringLiteral("Menü"));
        for (QToolButton *b : w.buttons)
            b->setToolTip(english ? QStringLiteral("Tool") : QString());
        for (QLabel *l : w.labels)
            l->setText(english ? QStringLiteral("Label") : QStringLiteral("Bezeichnung"));
    }
}
BENCHMARK(BM_BaselineDirectSetters)->Unit(benchmark::kMillisecond);

void BM_ParseScript(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(bigScript());
}
BENCHMARK(BM_ParseScript)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
