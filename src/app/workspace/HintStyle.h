#pragma once

#include <QProxyStyle>

namespace ov::app {

// The program's hints: they appear after 400 ms on a light blue ground.
class THintStyle : public QProxyStyle
{
    Q_OBJECT
public:
    using QProxyStyle::QProxyStyle;
    static constexpr int kWakeUpMs = 400;
    static constexpr int kShownMs = 3000;

    int styleHint(StyleHint hint, const QStyleOption *option = nullptr, const QWidget *widget = nullptr,
                  QStyleHintReturn *returnData = nullptr) const override;
};

// Installs the hint timing and the hint colour (16763024: red 144, green 200, blue 255).
void ApplyHintSettings();

} // namespace ov::app
