// Create, translate, fill and show the Options dialog and visit its twelve pages, against a
// plain QDialog whose tab widget holds the same number of check boxes, combo boxes and line
// edits, built and shown the same way (offscreen).
#include "app/optiondlg/OptionDlgForm.h"
#include "app/options/Options.h"
#include "i18n/LanguageHub.h"
#include "platform/Registry.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QTabWidget>
#include <QVBoxLayout>

#include <benchmark/benchmark.h>

namespace {

// The number of check boxes, combo boxes and edit fields found in the real Options dialog, so the
// plain dialog can be built with the same count.
struct Counts
{
    int checks = 0, combos = 0, edits = 0;
};

Counts countControls()
{
    // Built only once, on the first call, by making a whole Options dialog; BM_BaselinePlainDialog
    // calls this before its timed loop, so that build is not timed.
    static const Counts counts = [] {
        ov::platform::Registry registry{QString()};
        ov::app::OptionDialogServices s;
        s.registry = &registry;
        ov::app::TOptionDlgBMForm dialog(s);
        Counts c;
        // Every QAbstractButton is counted here, not only check boxes; the baseline makes a
        // QCheckBox for each of them.
        c.checks = int(dialog.findChildren<QAbstractButton *>().size());
        c.combos = int(dialog.findChildren<QComboBox *>().size());
        // Spin boxes count as edit fields, so the baseline makes a QLineEdit for each one too.
        c.edits = int(dialog.findChildren<QLineEdit *>().size()) + int(dialog.findChildren<QAbstractSpinBox *>().size());
        return c;
    }();
    return counts;
}

void visitPages(QTabWidget *tabs)
{
    // Events are processed after each switch, so each page is laid out and painted before the next
    // one is shown.
    for (int i = 0; i < tabs->count(); ++i) {
        tabs->setCurrentIndex(i);
        QApplication::processEvents();
    }
}

void BM_OptionDialog(benchmark::State &state)
{
    // The registry is declared before the loop and outlives every dialog that holds a pointer to
    // it through the services.
    ov::platform::Registry registry{QString()};
    ov::app::OptionDialogServices s;
    s.registry = &registry;
    s.printers = {QStringLiteral("OVTEST")};
    // The options are made once, outside the loop, so their construction is not timed.
    const ov::app::TOrvistoOptions options;
    for (auto _ : state) {
        ov::app::TOptionDlgBMForm dialog(s); // translated in its constructor
        dialog.FillFromOptions(options);
        dialog.show();
        // Processing events here makes the first paint of the shown dialog part of each iteration.
        QApplication::processEvents();
        visitPages(dialog.Pages());
        dialog.hide();
    }
}
BENCHMARK(BM_OptionDialog)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_BaselinePlainDialog(benchmark::State &state)
{
    const Counts c = countControls();
    for (auto _ : state) {
        QDialog dialog;
        auto *layout = new QVBoxLayout(&dialog);
        auto *tabs = new QTabWidget(&dialog);
        layout->addWidget(tabs);
        std::vector<QVBoxLayout *> pages;
        // Twelve pages, as many as the Options dialog has.
        for (int i = 0; i < 12; ++i) {
            auto *page = new QWidget;
            pages.push_back(new QVBoxLayout(page));
            tabs->addTab(page, QStringLiteral("Seite %1").arg(i));
        }
        // Controls are dealt round-robin over the pages; for example, 30 check boxes give pages 0
        // to 5 three each and pages 6 to 11 two each.
        for (int i = 0; i < c.checks; ++i)
            pages[size_t(i % 12)]->addWidget(new QCheckBox(QStringLiteral("Schalter %1").arg(i)));
        for (int i = 0; i < c.combos; ++i) {
            auto *combo = new QComboBox;
            combo->addItems({QStringLiteral("eins"), QStringLiteral("zwei"), QStringLiteral("drei")});
            pages[size_t(i % 12)]->addWidget(combo);
        }
        for (int i = 0; i < c.edits; ++i)
            pages[size_t(i % 12)]->addWidget(new QLineEdit(QStringLiteral("Text %1").arg(i)));
        dialog.show();
        QApplication::processEvents();
        visitPages(tabs);
        dialog.hide();
    }
    // The total control count is reported, so it can be checked that both dialogs hold the same
    // number of controls.
    state.counters["controls"] = c.checks + c.combos + c.edits;
}
BENCHMARK(BM_BaselinePlainDialog)->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace

int main(int argc, char **argv)
{
    // This must be set before the QApplication is made, because that is when the platform is
    // chosen.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The language script is loaded before any benchmark runs, because each dialog is translated
    // in its constructor.
    ov::i18n::LanguageHub::instance().LoadScript(QStringLiteral(OV_SOURCE_DIR) +
                                                 QStringLiteral("/data/Templates/Languages.lng"));
    ov::i18n::LanguageHub::instance().SwitchLanguage(1);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
