#pragma once

#include <QColor>
#include <QComboBox>

#include <functional>
#include <memory>
#include <optional>

class QWidget;

namespace ov::app {
class TBaseModalForm;
}

namespace ov::document {

// The colour list box: each entry shows a swatch of the colour its text names.
class TColComboBox : public QComboBox
{
    Q_OBJECT
public:
    explicit TColComboBox(QWidget *parent = nullptr);
    // Fills the list with the twelve colour names.
    void addColourNames();
};

struct BorderChoice
{
    int left = 3, top = 3, right = 3, bottom = 3;
    QColor colour = Qt::black;
};

struct NumberingChoice
{
    int from = 1, to = 1;
    int fill = 3, border = 2; // colour list positions
    int width = 2;            // the line width shown in the list (1 to 6)
};

// "Rahmen-Eigenschaften": colour and the four widths (1 to 20).
std::optional<BorderChoice> AskBorder(QWidget *owner);
// "Grafik durchnummerieren": the range, fill, border colour and border width.
std::optional<NumberingChoice> AskNumbering(QWidget *owner);

// The two dialogs built and translated but not shown; *read gives the current choice.
std::unique_ptr<ov::app::TBaseModalForm> NewBorderForm(QWidget *owner, std::function<BorderChoice()> *read);
std::unique_ptr<ov::app::TBaseModalForm> NewNumberingForm(QWidget *owner, std::function<NumberingChoice()> *read);

} // namespace ov::document
